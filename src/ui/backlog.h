// The backlog: the story's past messages, kept so the player can read them again, replay their
// voices and jump back to them. Every recorded message is an entry holding snapshots of its
// name and message boxes (text/text_save.h), the voices played with it and a copy of the saved
// game state taken at that moment. A second list keeps state copies taken when a choice or a
// button wait begins, for returning to the previous choice. The view shows committed entries
// as text labels stacked up from the bottom of the screen, scrolled by a scroll bar, with
// per-entry buttons for voice replay and jump-back. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class CButton;
class CScrollBar;
struct VOICELIST;

inline constexpr int32_t kBacklogCapacity = 512;
inline constexpr int32_t kBacklogVoices = 16;
inline constexpr int32_t kBacklogVoiceNameBytes = 64;
inline constexpr int32_t kBacklogSavedEntries = 10;
inline constexpr uint32_t kBacklogSavedHeader = 1080;
inline constexpr int32_t kBacklogViewSlots = 32;
inline constexpr int32_t kBacklogVoiceButtonDefs = 4;
inline constexpr uint32_t kBacklogVoiceButtonCode = 0xFF010000u;  // the code of every view button

// The open backlog view: the open flag, the view's button group and its scroll bar (whose value
// is the distance from the newest entry). Cleared, not freed, when the script starts.
struct BACKLOGVIEWSTATE {
  int32_t open;
  CButton* view;
  CScrollBar* scrollBar;
};
extern BACKLOGVIEWSTATE BacklogView;

// ---- settings kept in every saved game ----
// The view configuration (words 0-5; 6 and 7 stay 0): mode (0 and 1 plain, 2 fixed entry height
// and line mode), a word kept for the script, the darkness percentage of the scene behind,
// the scroll-bar slot, the background and the overlay image file numbers (-1 none).
extern int32_t BacklogViewSaved[8];
enum : int32_t {
  kBacklogCfgMode = 0,
  kBacklogCfgScriptWord = 1,
  kBacklogCfgDarkness = 2,
  kBacklogCfgScrollSlot = 3,
  kBacklogCfgBackground = 4,
  kBacklogCfgOverlay = 5,
};
// The layout: words 0-19 the twenty layout values L0-L15 and M0-M3, 20-25 the six label
// values F0-F5 (F1 the entry height in mode 2), 26-28 the ruby header (font type, ruby size,
// ruby offset; size 0: no ruby), 29-31 zero.
extern int32_t BacklogLayoutSettings[32];
enum : int32_t {
  kBacklogLeftMargin = 0,    // L0
  kBacklogViewWidth = 1,     // L1
  kBacklogMsgPitchX = 2,     // L2
  kBacklogMsgPitchY = 3,     // L3
  kBacklogMsgSize = 4,       // L4
  kBacklogMsgFont = 5,       // L5
  kBacklogMsgColour = 6,     // L6
  kBacklogMsgHover = 7,      // L7
  kBacklogNamePitchX = 8,    // L8
  kBacklogNamePitchY = 9,    // L9
  kBacklogNameSize = 10,     // L10
  kBacklogNameFont = 11,     // L11
  kBacklogNameColour = 12,   // L12
  kBacklogNameHover = 13,    // L13
  kBacklogLabelX = 14,       // L14
  kBacklogLabelY = 15,       // L15
  kBacklogRightMargin = 16,  // M0
  kBacklogBottomMargin = 17, // M1
  kBacklogNameFlags = 18,    // M2
  kBacklogMsgFlags = 19,     // M3
  kBacklogLabelExtra = 20,   // F0-F5
  kBacklogRubyFont = 26,
  kBacklogRubySize = 27,
  kBacklogRubyOffset = 28,
};
inline constexpr int32_t kBacklogLayoutValues = 20;

// ---- recording (the interpreter's message commands) ----
// Records a new message: its name box (-1 none), the speaker's image file record (0 none), its
// message box (-1 none) and its voice (null none); continuous 1 for a message printed on in
// the same box (the snapshot then starts at the box's page mark). The entry stays uncommitted
// until Backlog_CommitLast. 1, or 0 without a message box, a backlog or memory.
int32_t Backlog_Add(int32_t nameBoxId, int32_t speakerImage, int32_t messageBoxId, const char* voice,
                    int32_t continuous);
// Text and a voice appended to the newest entry: its snapshots are taken again.
void Backlog_AppendToLast(int32_t nameBoxId, int32_t messageBoxId, const char* voice, int32_t continuous);
// Commits a pending snapshot and the newest entry (a click wait or a reveal ended).
void Backlog_CommitLast();
// The voices played since the last recorded message: reset to name (none for null), or one
// more. The answer is 1, 0 without a backlog (or, when adding, with 16 names already).
int32_t Backlog_ResetPendingVoice(const char* name);
int32_t Backlog_AddPendingVoice(const char* name);
// Fills list with the pending voice names; false without a backlog.
bool Backlog_PendingVoiceNames(VOICELIST* list);

// ---- jump-back snapshots of choices and button waits ----
// Pushes a copy of the current saved state (recycling the oldest at 512).
void Backlog_PushSnapshot();
// The newest snapshot is committed with the next message.
void Backlog_SetSnapshotPending();
// Clears the pending flag and commits the newest snapshot; false when there is none.
bool Backlog_CommitSnapshot();
// The newest committed snapshot's state (the cursor moves to it) and its size; null when none.
const uint8_t* Backlog_NewestSnapshot(size_t* size);
bool Backlog_HasSnapshot();
// Removes the snapshot at the cursor and every newer one.
void Backlog_DropSnapshot();

// ---- the view ----
// Opens the view one interpreter level up over the current instruction (InterpreterState.ip),
// which the view's close returns after. True when open (or already open); false, with nothing
// changed, without a committed entry or a free level.
bool Backlog_OpenView();
// Closes the open view and continues the script where it was opened. When no frame of wait
// state 108 is on the call stack, the script stays where it is.
void Backlog_CloseView();
// Drops the view and its objects without touching the script (before a saved state replaces
// everything).
void Backlog_AbandonView();
// Fills the 32 view slots and makes the background; the sum of the committed entries' heights
// + 90, or 0 (nothing made) without a committed entry.
int32_t Backlog_BuildView(CButton* group, int32_t level);
// Lays out the entries visible at value (pixels up from the newest end) into the view group.
void Backlog_LayoutView(int32_t value, CButton* view);
// Releases the slots, the background and the overlay.
void Backlog_ReleaseView();
// The height of an entry of these texts (byte strings; a null name: no name box) from a box
// of columns half cells.
int32_t Backlog_MeasureEntry(const uint8_t* name, int32_t nameLength, const uint8_t* text, int32_t textLength,
                             int32_t columns);
// Adds the voice buttons of the definitions that share a bit with mask for view slot slot;
// the number added.
int32_t Backlog_PlaceVoiceButtons(CButton* group, int32_t mask, int32_t slot, const char* speakerName);
// A voice button of the view was decided: finds the view slot that holds button, records its
// entry and the button's script offset; false when no slot holds it.
bool Backlog_HitVoiceButton(int32_t button);
// The selected entry's index (-1 none), the script offset of the hit button, and the selected
// entry's state copy (null none; *size its bytes).
int32_t Backlog_SelectedEntry();
int32_t Backlog_SelectedButton();
const uint8_t* Backlog_SelectedSnapshot(size_t* size);
// Voice names of the selected entry, of entry (1 = the newest committed) and of the entry
// under the cursor; false when there is no such entry.
bool Backlog_SelectedVoiceNames(VOICELIST* list);
bool Backlog_EntryVoiceNames(int32_t entry, VOICELIST* list);
bool Backlog_CursorVoiceNames(VOICELIST* list);
// Removes the entry of that index and every newer one.
void Backlog_TruncateAfter(int32_t index);
int32_t Backlog_CommittedCount();
// Numbers the committed entries from the newest (1) and puts the cursor on the newest.
void Backlog_Prepare();

// ---- settings ----
void Backlog_DefaultLayout();
// The twenty layout values, or the first n of them.
void Backlog_SetLayout(const int32_t* values, int32_t n);
// The ruby header from a text box; false (header cleared) when the box has no ruby.
bool Backlog_SetRubyFont(int32_t textBoxId);
// The entry background: image name (null none), placement (0 from the entry's top, 1 from its
// bottom, other none), offsets.
void Backlog_SetViewOverlay(const char* image, int32_t mode, int32_t x, int32_t y);
void Backlog_ClearVoiceButtons();
// One of the four voice-button definitions; false when all four are used.
bool Backlog_AddVoiceButton(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags, const char* image,
                            const char* fallback, int32_t target);
// The view configuration (count words from word 0; the rest of the six get -1).
void Backlog_SetViewConfig(const int32_t* values, int32_t count);
// The clip rectangle of the view's buttons.
void Backlog_SetViewClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The six label values F0-F5.
void Backlog_SetLabelExtra(const int32_t values[6]);

// ---- life ----
// New empty lists (the old ones freed).
void Backlog_Create();
// The same, plus the default layout and settings (engine initialisation).
void Backlog_Reset();
// Frees every backlog list (shutdown).
void Backlog_Destroy();

// ---- the backlog in saved games ----
// The block of a numbered save (the newest committed entries, at most 10, oldest first);
// without a buffer only its size.
uint32_t Backlog_Serialize(uint8_t* buffer);
// Rebuilds the backlog's messages from a block of size bytes; a count of 0 leaves the backlog
// as it is. The bytes used, 0 when the block is damaged (nothing changed then).
uint32_t Backlog_Deserialize(const uint8_t* data, uint32_t size);
// The size of a backlog block without touching the backlog; 0 when it is damaged.
uint32_t Backlog_SavedSize(const uint8_t* data, uint32_t size);
