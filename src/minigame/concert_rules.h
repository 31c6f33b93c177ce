// The concert game's rules: the chart of a stage in "mg05_ini.txt", the note record with its
// timing windows and judging steps, the grade table, the score with its pending long-note
// points and the combo, the flight path of a note, the stage table with its unlocking and the
// result rules. No board and no sound here except the held look a note switches to on its own
// sprites (concert_sprites.cpp).
#pragma once

#include <cstdint>

inline constexpr uint32_t kConcertOwner = 3;
inline constexpr int32_t kConcertType = 5;
inline constexpr int kConcertMaxNotes = 256;
inline constexpr int kConcertStages = 20;
inline constexpr int kConcertDirections = 24;
inline constexpr int32_t kConcertScoreCap = 99999999;
inline constexpr int kConcertNameBytes = 32;
inline constexpr const char* kConcertDataFile = "mg05_ini.txt";

// Note flag bits.
enum : uint32_t {
  CONCERTNOTE_INPLAY = 0x1,
  CONCERTNOTE_PRESSED = 0x100,
  CONCERTNOTE_RELEASED = 0x200,
  CONCERTNOTE_SHOWN = 0x10000,
  CONCERTNOTE_MISSED = 0x100000,
  CONCERTNOTE_PRESSABLE = 0x1000000,
  CONCERTNOTE_HOLDING = 0x2000000,
  CONCERTNOTE_FINISHED = 0x10000000,
};

// What one judging step of a note asks of the game.
enum : int32_t {
  CONCERTJUDGE_NOT_DUE = 0,
  CONCERTJUDGE_APPEAR = 1,
  CONCERTJUDGE_FLYING = 2,
  CONCERTJUDGE_TAKEN = 3,
  CONCERTJUDGE_LEFT = 4,
  CONCERTJUDGE_FINISHED = 5,
  CONCERTJUDGE_MISSED = 6,
  CONCERTJUDGE_HOLD_TICK = 7,
};

// Roles of a note's sprite slots (0 = none).
inline constexpr int32_t CONCERTSPRITE_RING = 0;
inline constexpr int32_t CONCERTSPRITE_FLASH = 1;
inline constexpr int32_t CONCERTSPRITE_HEAD = 2;
inline constexpr int32_t CONCERTSPRITE_TAIL = 3;
inline constexpr int32_t CONCERTSPRITE_BODY = 4;  // 4, 5, 6
inline constexpr int32_t CONCERTSPRITE_DIRECTION = 7;
inline constexpr int32_t CONCERTSPRITE_MASK_A = 8;
inline constexpr int32_t CONCERTSPRITE_MASK_B = 9;
inline constexpr int32_t CONCERTSPRITE_COUNT = 10;

class CConcertNote {
 public:
  uint32_t flags = 0;
  int32_t slots[CONCERTSPRITE_COUNT] = {};
  int32_t appearFrame = 0;
  int32_t noteFrame = 0;
  int32_t releaseFrame = 0;
  int32_t windowOpen = 0;
  int32_t pressClose = 0;
  int32_t releaseClose = 0;
  int32_t leaveFrame = 0;
  int32_t hold = 0;
  int32_t direction = 0;
  int32_t time = 0;
  int32_t pressFrame = 0;
  int32_t releaseSeen = 0;
  int32_t tickCount = 0;

  // The frames of a note at timeMs held for holdMs (0: a tap note).
  void SetTiming(int32_t timeMs, int32_t holdMs, int32_t dir);
  // A note whose line could not be read: it never becomes due.
  void SetNeverDue(int32_t dir);
  bool IsLong() const { return hold != 0; }

  // One step of the note's state machine at music frame (CONCERTJUDGE_*).
  int32_t Judge(int32_t frame);
  bool Press();
  bool Release();
  // 5 to 0 for a tap note or a long note's release; -5 to -1 (or 0) for a long note's press.
  int32_t Grade() const;

  // The note's sprites (concert_sprites.cpp).
  void Show();
  void Move(int32_t frame);
  void ShowGrade(int32_t grade);
  void FreeSlots();
  void HeldLook();

 private:
  void DropLatePress();
};

// Takes the note's sprite slots (ring, flash, and a head or a long note's block); false, with
// nothing taken, when a group has no free slot.
bool Concert_AssignNoteSlots(CConcertNote* note);

// A stage's chart: its music, lead-in and notes in chart order.
struct CONCERTCHART {
  char bgm[kConcertNameBytes];
  int32_t leadIn;
  int32_t clearScore;
  int32_t noteCount;
  CConcertNote notes[kConcertMaxNotes];
};

// Fills the chart from a section body (NUL-terminated; null gives an empty chart). Lines
// beyond 256 notes are ignored.
void Concert_ParseChart(const char* body, CONCERTCHART* chart);
// "STAGE01" ... "STAGE20" of the data text; false (an empty chart) when the section is missing.
bool Concert_ReadChart(int32_t stage, CONCERTCHART* chart);
// The stage header alone: music name and clear score. False when the section is missing.
bool Concert_ReadStageHeader(int32_t stage, char* bgm, int32_t* clearScore);

// The pivot of a note of direction that appeared frames ago.
void Concert_NoteArcPosition(int32_t direction, int32_t frames, float* x, float* y);

// Points (or pending points of a long note's press) of a grade -5 to 5.
int32_t Concert_GradePoints(int32_t grade);

// The score state of a round.
struct CConcertScore {
  int32_t score = 0;
  int32_t shown = 0;
  int32_t pending = 0;
  int32_t pendingNote = -1;
  int32_t combo = 0;
  int32_t longestCombo = 0;
  int32_t counts[6] = {};  // notes graded 5, 4, 3, 2, 1, and all others

  void Reset() { *this = CConcertScore(); }
  // Adds points for note; the pending long-note points join them when note is their note.
  // True when the score changed.
  bool AddScore(int32_t points, int32_t note);
  void SetPendingHold(int32_t points, int32_t note) { pending = points, pendingNote = note; }
  void AddCombo();
  void BreakCombo() { combo = 0; }
  // The score, combo and effect changes a judged note of grade g brings (no sprites, no sound).
  void ApplyGrade(int32_t grade, int32_t note);
};

// ---- stages --------------------------------------------------------------------------------

// Stages 1-20 plus the wrap entries 0 (a copy of 20) and 21 (a copy of 1).
struct CONCERTSTAGES {
  bool exists[kConcertStages + 2];
  bool unlocked[kConcertStages + 2];
  int32_t clearScore[kConcertStages + 2];
  char bgm[kConcertStages + 2][kConcertNameBytes];
};

// Reads every stage header and the records; false when stage 1 cannot be read.
bool Concert_LoadStages(CONCERTSTAGES* stages);
void Concert_FillWrap(CONCERTSTAGES* stages);
bool Concert_IsOpen(const CONCERTSTAGES& stages, int32_t stage);
// The previous (step -1) or next (step 1) stage that exists and is unlocked, wrapping between
// 1 and 20; from itself when no other is open.
int32_t Concert_StepStage(const CONCERTSTAGES& stages, int32_t stage, int32_t step);

// Record marks (game ints 6, 7, 8).
inline constexpr int kConcertMarkPlayed = 6;
inline constexpr int kConcertMarkCleared = 7;
inline constexpr int kConcertMarkFullCombo = 8;

struct CONCERTRESULT {
  int32_t place;  // MgRecord_AddScore's answer
  bool cleared;
  bool fullCombo;
  bool newRecord;
  bool nextAvailable;
  bool newlyUnlocked;
};

// The records and unlocking of a finished round (the payment is the caller's).
CONCERTRESULT Concert_MakeResult(CONCERTSTAGES* stages, int32_t stage, int32_t score, int32_t longestCombo,
                                 int32_t noteTotal);
