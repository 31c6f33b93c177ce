// Stand-ins for the user interface until it exists: no mark, no window, no backlog, no touch;
// button groups and scroll bars are empty shells whose press has always finished. The tables
// here (flags, widget slots, the backlog view) are the real ones and stay when the stand-in
// functions are replaced. Each stand-in reports itself (core/seam_trace.h).
#include "core/seam_trace.h"
#include "storage/sys_settings.h"
#include "sound/sound.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui/touch.h"

CButton* ButtonGroups[kButtonGroupSlots] = {};
CTextBrunch* ChoiceList = nullptr;
BACKLOGVIEWSTATE BacklogView = {};

CButton::CButton(int32_t id, int32_t ownerLevel, const char* name) : id_(id), ownerLevel_(ownerLevel) {
  (void)name;
}
CButton::~CButton() { Seam_Call("CButton::~CButton", {Seam_Ptr(this), id_}); }
int32_t CButton::AddButton(int32_t entry, const BUTTONDESC& desc) {
  const int32_t index = entry >= kButtonEntries ? 0 : entry;
  return static_cast<int32_t>(Seam_Call("CButton::AddButton", {Seam_Ptr(this), entry, Seam_Ptr(&desc)}, index));
}
void CButton::Remove(int32_t entry) { Seam_Call("CButton::Remove", {Seam_Ptr(this), entry}); }
void CButton::Enable(int32_t entry) { Seam_Call("CButton::Enable", {Seam_Ptr(this), entry}); }
void CButton::Disable(int32_t entry) { Seam_Call("CButton::Disable", {Seam_Ptr(this), entry}); }
void CButton::MoveTo(int32_t entry, int32_t x, int32_t y) {
  Seam_Call("CButton::MoveTo", {Seam_Ptr(this), entry, x, y});
}
void CButton::MoveBy(int32_t entry, int32_t dx, int32_t dy) {
  Seam_Call("CButton::MoveBy", {Seam_Ptr(this), entry, dx, dy});
}
CDisplayObject* CButton::GetObject(int32_t entry) {
  return reinterpret_cast<CDisplayObject*>(Seam_Call("CButton::GetObject", {Seam_Ptr(this), entry}, 0));
}
bool CButton::GetCentre(int32_t entry, int32_t* x, int32_t* y) {
  // The answer packs the centre as x << 16 | y; 0 means no entry.
  const int64_t a = Seam_Call("CButton::GetCentre", {Seam_Ptr(this), entry}, 0);
  if (a == 0) return false;
  *x = static_cast<int32_t>(a >> 16);
  *y = static_cast<int32_t>(a & 0xFFFF);
  return true;
}
void CButton::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  Seam_Call("CButton::SetClipRect", {Seam_Ptr(this), left, top, right, bottom});
}
void CButton::Show(int32_t closeMode) {
  closeMode_ = closeMode;
  Seam_Call("CButton::Show", {Seam_Ptr(this), closeMode});
}
int32_t CButton::SetState(int32_t index, int32_t state, int32_t apply) {
  return static_cast<int32_t>(Seam_Call("CButton::SetState", {Seam_Ptr(this), index, state, apply}, index));
}
void CButton::Hide() { Seam_Call("CButton::Hide", {Seam_Ptr(this)}); }
void CButton::BeginClose() { Seam_Call("CButton::BeginClose", {Seam_Ptr(this)}); }
bool CButton::IsPressDone() { return Seam_Call("CButton::IsPressDone", {Seam_Ptr(this)}, 1) != 0; }
void CButton::RemoveByObject(CDisplayObject* obj) {
  Seam_Call("CButton::RemoveByObject", {Seam_Ptr(this), Seam_Ptr(obj)});
}
void CButton::Select(int32_t entry) { Seam_Call("CButton::Select", {Seam_Ptr(this), entry}); }
int32_t CButton::IsShown() { return static_cast<int32_t>(Seam_Call("CButton::IsShown", {Seam_Ptr(this)}, 0)); }
int32_t CButton::OnKey(int32_t key, int32_t* pressed) {
  return static_cast<int32_t>(Seam_Call("CButton::OnKey", {Seam_Ptr(this), key, Seam_Ptr(pressed)}, -1));
}


CTextBrunch::CTextBrunch() = default;
void CTextBrunch::SetStyles(const CHOICESTYLEDESC& normal, const CHOICESTYLEDESC& chosen) {
  Seam_Call("CTextBrunch::SetStyles", {Seam_Ptr(this), Seam_Ptr(&normal), Seam_Ptr(&chosen)});
}
int32_t CTextBrunch::AddChoice(const char* text, int32_t target, int32_t choiceId) {
  const int32_t index = choices_;
  const int32_t r = static_cast<int32_t>(
      Seam_Call("CTextBrunch::AddChoice", {Seam_Ptr(this), Seam_Ptr(text), target, choiceId}, index));
  ++choices_;
  return r;
}
void CTextBrunch::Show() { Seam_Call("CTextBrunch::Show", {Seam_Ptr(this)}); }
void TextBrunch_AddChoice(const char* text, int32_t target) {
  if (ChoiceList) ChoiceList->AddChoice(text, target, 0);
}
CTextBrunch::~CTextBrunch() { Seam_Call("CTextBrunch::~CTextBrunch", {Seam_Ptr(this)}); }
int32_t CTextBrunch::OnKey(int32_t key) {
  return static_cast<int32_t>(Seam_Call("CTextBrunch::OnKey", {Seam_Ptr(this), key}, -1));
}

void Backlog_Add(int32_t nameBoxId, int32_t speakerImage, int32_t messageBoxId, const char* voice,
                 int32_t continuous) {
  Seam_Call("Backlog_Add", {nameBoxId, speakerImage, messageBoxId, Seam_Ptr(voice), continuous});
}
void Backlog_AppendToLast(int32_t nameBoxId, int32_t messageBoxId, const char* voice, int32_t continuous) {
  Seam_Call("Backlog_AppendToLast", {nameBoxId, messageBoxId, Seam_Ptr(voice), continuous});
}
void Backlog_CommitLast() { Seam_Call("Backlog_CommitLast"); }
void Backlog_CloseView() { Seam_Call("Backlog_CloseView"); }
void Backlog_LayoutView(int32_t value, CButton* view) {
  Seam_Call("Backlog_LayoutView", {value, Seam_Ptr(view)});
}

void Backlog_PushSnapshot() { Seam_Call("Backlog_PushSnapshot"); }
bool Backlog_CommitSnapshot() { return Seam_Call("Backlog_CommitSnapshot", {}, 0) != 0; }
bool Backlog_HitVoiceButton(int32_t button) { return Seam_Call("Backlog_HitVoiceButton", {button}, 0) != 0; }
int32_t Backlog_SelectedButton() { return static_cast<int32_t>(Seam_Call("Backlog_SelectedButton", {}, 0)); }
int32_t Backlog_ResetPendingVoice(const char* name) {
  return static_cast<int32_t>(Seam_Call("Backlog_ResetPendingVoice", {Seam_Ptr(name)}, 0));
}
bool Backlog_PendingVoiceNames(VOICELIST* list) {
  return Seam_Call("Backlog_PendingVoiceNames", {Seam_Ptr(list)}, 0) != 0;
}
bool Backlog_EntryVoiceNames(int32_t entry, VOICELIST* list) {
  if (list) *list = VOICELIST{};
  return Seam_Call("Backlog_EntryVoiceNames", {entry, Seam_Ptr(list)}, 0) != 0;
}
void Backlog_Reset() { Seam_Call("Backlog_Reset"); }
void Backlog_Destroy() { Seam_Call("Backlog_Destroy"); }

void Touch_Frame() { Seam_Call("Touch_Frame"); }
void Touch_OnClick(int32_t item) { Seam_Call("Touch_OnClick", {item}); }
void Touch_End() { Seam_Call("Touch_End"); }



