// Stand-ins for the backlog and the touch interaction until they exist. The backlog view's
// table here is the real one and stays when the stand-in functions are replaced. Each stand-in
// reports itself (core/seam_trace.h).
#include "core/seam_trace.h"
#include "storage/sys_settings.h"
#include "sound/sound.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/message_window.h"
#include "ui/read_control.h"

BACKLOGVIEWSTATE BacklogView = {};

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




