// Stand-ins for the user interface until it exists: no mark, no window, no backlog, no touch;
// button groups and scroll bars are empty shells whose press has always finished. The tables
// here (flags, widget slots, the backlog view) are the real ones and stay when the stand-in
// functions are replaced. Each stand-in reports itself (core/seam_trace.h).
#include "core/seam_trace.h"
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
CTextBrunch* ChoiceList = nullptr;
BACKLOGVIEWSTATE BacklogView = {};

void ReadCtl_Skip(int32_t operation, int32_t value) { Seam_Call("ReadCtl_Skip", {operation, value}); }
void ReadCtl_Auto(int32_t operation, int32_t value) { Seam_Call("ReadCtl_Auto", {operation, value}); }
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

CTextBrunch::CTextBrunch() = default;
CTextBrunch::~CTextBrunch() { Seam_Call("CTextBrunch::~CTextBrunch", {Seam_Ptr(this)}); }

void Backlog_CommitLast() { Seam_Call("Backlog_CommitLast"); }
void Backlog_CloseView() { Seam_Call("Backlog_CloseView"); }
void Backlog_LayoutView(int32_t value, CButton* view) {
  Seam_Call("Backlog_LayoutView", {value, Seam_Ptr(view)});
}

void Backlog_Reset() { Seam_Call("Backlog_Reset"); }
void Backlog_Destroy() { Seam_Call("Backlog_Destroy"); }

void Touch_Frame() { Seam_Call("Touch_Frame"); }
void Touch_End() { Seam_Call("Touch_End"); }

void MenuPanels_Init() { Seam_Call("MenuPanels_Init"); }
void MenuPanels_DestroyAll() { Seam_Call("MenuPanels_DestroyAll"); }
void MenuPanels_SetAutoHide(int32_t on) { Seam_Call("MenuPanels_SetAutoHide", {on}); }

void KeyLayers_Clear() { Seam_Call("KeyLayers_Clear"); }
void KeyLayers_FreeAll() { Seam_Call("KeyLayers_FreeAll"); }
