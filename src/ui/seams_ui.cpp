// Stand-ins for the user interface until it exists: no mark, no window, no backlog, no touch. The tables
// here (flags, widget slots, the backlog view) are the real ones and stay when the stand-in
// functions are replaced. Each stand-in reports itself (core/seam_trace.h).
#include "core/seam_trace.h"
#include "storage/sys_settings.h"
#include "sound/sound.h"
#include "ui/backlog.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui/touch.h"

uint32_t ReadControl = 0;
uint32_t AutoWait = 0;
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



