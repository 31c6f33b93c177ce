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
#include "ui/key_layers.h"
#include "ui/menu_panel.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"
#include "ui/touch.h"

uint32_t ReadControl = 0;
uint32_t AutoWait = 0;
CButton* ButtonGroups[kButtonGroupSlots] = {};
CScrollBar* ScrollBars[kScrollBarSlots] = {};
CTextBrunch* ChoiceList = nullptr;
BACKLOGVIEWSTATE BacklogView = {};
int32_t MsgWinNameBoxIds[kMsgWinBoxes] = {-1, -1, -1, -1, -1};
int32_t MsgWinMessageBoxIds[kMsgWinBoxes] = {-1, -1, -1, -1, -1};

void ReadCtl_Skip(int32_t operation, int32_t value) { Seam_Call("ReadCtl_Skip", {operation, value}); }
void ReadCtl_Auto(int32_t operation, int32_t value) {
  Seam_Call("ReadCtl_Auto", {operation, value});
  // Operation 4 keeps the auto-wait kind, as the settings screen reads it back.
  if (operation == 4) ConfigFlags = (ConfigFlags & ~0x0F000000) | (value & 15) << 24;
}
void ReadCtl_AutoWait(int32_t kind, int32_t a, int32_t b) { Seam_Call("ReadCtl_AutoWait", {kind, a, b}); }
void ReadCtl_ShowClickMark(int32_t show) { Seam_Call("ReadCtl_ShowClickMark", {show}); }
uint32_t ReadCtl_DefaultAutoWait() {
  return static_cast<uint32_t>(Seam_Call("ReadCtl_DefaultAutoWait", {}, 3000));
}

void MsgWin_Fade(int32_t mode, int32_t duration) { Seam_Call("MsgWin_Fade", {mode, duration}); }
int32_t MsgWin_Show(int32_t show, int32_t remember, int32_t query) {
  return static_cast<int32_t>(Seam_Call("MsgWin_Show", {show, remember, query}, 0));
}
bool MsgWin_LayersIdle() { return Seam_Call("MsgWin_LayersIdle", {}, 1) != 0; }
void MsgWin_Advance() { Seam_Call("MsgWin_Advance"); }

CButton::CButton(int32_t id, int32_t ownerLevel, const char* name) : id_(id), ownerLevel_(ownerLevel) {
  (void)name;
}
CButton::~CButton() { Seam_Call("CButton::~CButton", {Seam_Ptr(this), id_}); }
void CButton::Show(int32_t closeMode) {
  closeMode_ = closeMode;
  Seam_Call("CButton::Show", {Seam_Ptr(this), closeMode});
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

CScrollBar::CScrollBar(int32_t id, int32_t depth) : id_(id), depth_(depth) {}
CScrollBar::~CScrollBar() { Seam_Call("CScrollBar::~CScrollBar", {Seam_Ptr(this), id_, depth_}); }
bool CScrollBar::GetSteps(int32_t* line, int32_t* page) {
  (void)line;
  (void)page;
  return Seam_Call("CScrollBar::GetSteps", {Seam_Ptr(this)}, 0) != 0;
}
void CScrollBar::SetValue(int32_t value) {
  const int32_t maximum = Maximum();
  value_ = value < 0 ? 0 : (value > maximum ? maximum : value);
  Seam_Call("CScrollBar::SetValue", {Seam_Ptr(this), value});
}
int32_t CScrollBar::Maximum() const {
  return static_cast<int32_t>(Seam_Call("CScrollBar::Maximum", {Seam_Ptr(this)}, 0));
}
int32_t CScrollBar::ApplyValue() {
  return static_cast<int32_t>(Seam_Call("CScrollBar::ApplyValue", {Seam_Ptr(this), value_}, 1));
}
int32_t CScrollBar::OnWheel(uintptr_t wParam) {
  return static_cast<int32_t>(Seam_Call("CScrollBar::OnWheel", {Seam_Ptr(this), static_cast<int64_t>(wParam)}, value_));
}
int32_t CScrollBar::OnKey(int32_t key) {
  return static_cast<int32_t>(Seam_Call("CScrollBar::OnKey", {Seam_Ptr(this), key}, -1));
}
bool CScrollBar::TakesKeys() { return Seam_Call("CScrollBar::TakesKeys", {Seam_Ptr(this)}, 0) != 0; }

CTextBrunch::CTextBrunch() = default;
CTextBrunch::~CTextBrunch() { Seam_Call("CTextBrunch::~CTextBrunch", {Seam_Ptr(this)}); }
int32_t CTextBrunch::OnKey(int32_t key) {
  return static_cast<int32_t>(Seam_Call("CTextBrunch::OnKey", {Seam_Ptr(this), key}, -1));
}

void Backlog_CommitLast() { Seam_Call("Backlog_CommitLast"); }
void Backlog_CloseView() { Seam_Call("Backlog_CloseView"); }
void Backlog_LayoutView(int32_t value, CButton* view) {
  Seam_Call("Backlog_LayoutView", {value, Seam_Ptr(view)});
}

bool Backlog_CommitSnapshot() { return Seam_Call("Backlog_CommitSnapshot", {}, 0) != 0; }
bool Backlog_HitVoiceButton(int32_t button) { return Seam_Call("Backlog_HitVoiceButton", {button}, 0) != 0; }
int32_t Backlog_SelectedButton() { return static_cast<int32_t>(Seam_Call("Backlog_SelectedButton", {}, 0)); }
bool Backlog_EntryVoiceNames(int32_t entry, VOICELIST* list) {
  if (list) *list = VOICELIST{};
  return Seam_Call("Backlog_EntryVoiceNames", {entry, Seam_Ptr(list)}, 0) != 0;
}
void Backlog_Reset() { Seam_Call("Backlog_Reset"); }
void Backlog_Destroy() { Seam_Call("Backlog_Destroy"); }

void Touch_Frame() { Seam_Call("Touch_Frame"); }
void Touch_OnClick(int32_t item) { Seam_Call("Touch_OnClick", {item}); }
void Touch_End() { Seam_Call("Touch_End"); }

void MenuPanels_DismissOpen() { Seam_Call("MenuPanels_DismissOpen"); }
void MenuPanels_StepSlides() { Seam_Call("MenuPanels_StepSlides"); }
void MenuPanels_DrawAll() { Seam_Call("MenuPanels_DrawAll"); }
void MenuPanels_Init() { Seam_Call("MenuPanels_Init"); }
void MenuPanels_DestroyAll() { Seam_Call("MenuPanels_DestroyAll"); }
void MenuPanels_SetAutoHide(int32_t on) { Seam_Call("MenuPanels_SetAutoHide", {on}); }

int32_t KeyLayers_Dispatch(int32_t key, int32_t level) {
  return static_cast<int32_t>(Seam_Call("KeyLayers_Dispatch", {key, level}, -1));
}
void KeyLayers_Clear() { Seam_Call("KeyLayers_Clear"); }
void KeyLayers_FreeAll() { Seam_Call("KeyLayers_FreeAll"); }
