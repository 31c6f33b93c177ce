// The backlog as the frame loop and the interpreter use it. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

class CButton;
class CScrollBar;
struct VOICELIST;

// The open backlog view: the open flag, the view's button group and its scroll bar (whose value
// is the distance from the newest entry). Cleared, not freed, when the script starts.
struct BACKLOGVIEWSTATE {
  int32_t open;
  CButton* view;
  CScrollBar* scrollBar;
};
extern BACKLOGVIEWSTATE BacklogView;

// Records a new message: its name box (-1 none), the speaker's image file record (0 none), its
// message box (-1 none) and its voice (null none); continuous 1 for a message printed on in
// the same box. The entry stays uncommitted until Backlog_CommitLast.
void Backlog_Add(int32_t nameBoxId, int32_t speakerImage, int32_t messageBoxId, const char* voice,
                 int32_t continuous);
// Text and a voice appended to the newest entry.
void Backlog_AppendToLast(int32_t nameBoxId, int32_t messageBoxId, const char* voice, int32_t continuous);
// Commits a pending snapshot and the newest entry (a click wait or a reveal ended).
void Backlog_CommitLast();
// Closes the open view and continues the script where it was opened.
void Backlog_CloseView();
// Lays out the entries visible at scroll position value into the view's button group.
void Backlog_LayoutView(int32_t value, CButton* view);
// Commits the newest jump-back snapshot (a choice or a group-0 button decided); false when
// there is none.
bool Backlog_CommitSnapshot();
// Pushes a copy of the current saved state as a jump-back snapshot (a choice or a button wait).
void Backlog_PushSnapshot();
// A voice button of the view was decided: finds the view slot that holds button, records its
// entry and the button's script offset; false when no slot holds it.
bool Backlog_HitVoiceButton(int32_t button);
// The script offset recorded by the last Backlog_HitVoiceButton.
int32_t Backlog_SelectedButton();
// Copies the voice names of entry into list; false when no entry has that index.
bool Backlog_EntryVoiceNames(int32_t entry, VOICELIST* list);
// The voice the next entry records becomes name (none for null); the backlog's answer.
int32_t Backlog_ResetPendingVoice(const char* name);
// Fills list with the pending voice names; false when there are none.
bool Backlog_PendingVoiceNames(VOICELIST* list);
// Recreates the backlog lists with the default layout (engine initialisation).
void Backlog_Reset();
// Frees every backlog list (shutdown).
void Backlog_Destroy();

// ---- the backlog in saved games ----
// The backlog-view state and the layout settings as the saved game keeps them: word 0 of the
// view state is 0 for a button group, 1 or 2 for a scroll bar; word 3 the slot.
extern int32_t BacklogViewSaved[8];
extern int32_t BacklogLayoutSettings[32];
// The backlog block of a numbered save; without a buffer only its size.
uint32_t Backlog_Serialize(uint8_t* buffer);
// Rebuilds the backlog's messages from a block; a count of 0 leaves the backlog as it is. The
// bytes used, 0 when the block is damaged (nothing changed then).
uint32_t Backlog_Deserialize(const uint8_t* data, uint32_t size);
// The size of a backlog block without touching the backlog; 0 when it is damaged.
uint32_t Backlog_SavedSize(const uint8_t* data, uint32_t size);
