// The concert game's play update: the music clock, every note's judging step, the score and
// combo with their displays, the grade effects and the partner's lines.
#include "minigame/board.h"
#include "minigame/concert_game.h"
#include "minigame/mg_random.h"
#include "minigame/mg_tween.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kScoreDigits = 184;
// Three digits fill slots 7 to 9. The loops over the combo display run one slot further, to 10, so
// that slot is faded and animated together with the digits.
constexpr int32_t kComboDigits = 7;
constexpr int32_t kGradeFlash = 172;
constexpr int32_t kGradeLabel = 173;
constexpr int32_t kFlashTemplate = 302;
// The grade itself is added to this base, so grade 5 clones template 337; grade 1 has no label and
// uses the flash instead.
constexpr int32_t kGradeTemplate = 332;
constexpr int32_t kFirstSparkle = 193;

// Partner lines by moment: start, stage start (two), full combo, new record, cleared (two),
// failed (two); partners 1 and 4 only.
struct PARTNERLINES {
  const char* start;
  const char* stageStart[2];
  const char* fullCombo;
  const char* newRecord;
  const char* cleared[2];
  const char* failed[2];
};
constexpr PARTNERLINES kPartner1 = {"BEL_S10096", {"BEL_S10097", "BEL_S10098"}, "BEL_S10103", "BEL_S10104",
                                    {"BEL_S10099", "BEL_S10100"}, {"BEL_S10101", "BEL_S10102"}};
constexpr PARTNERLINES kPartner4 = {"FOS_S10104", {"FOS_S10105", "FOS_S10106"}, "FOS_S10111", "FOS_S10112",
                                    {"FOS_S10107", "FOS_S10108"}, {"FOS_S10109", "FOS_S10110"}};

}  // namespace

// Moments 0 to 5 follow the field order of PARTNERLINES, and paired lines are drawn at random. A
// partner without a table, or a moment outside that range, says nothing.
void CMiniGameConcert::PartnerLine(int32_t moment) {
  const PARTNERLINES* p = param == 1 ? &kPartner1 : param == 4 ? &kPartner4 : nullptr;
  if (!p) return;
  const char* line = nullptr;
  switch (moment) {
    case 0: line = p->start; break;
    case 1: line = p->stageStart[MgRandom(2)]; break;
    case 2: line = p->fullCombo; break;
    case 3: line = p->newRecord; break;
    case 4: line = p->cleared[MgRandom(2)]; break;
    case 5: line = p->failed[MgRandom(2)]; break;
    default: break;
  }
  if (line) Say(line);
}

// ---- score and combo ---------------------------------------------------------------------------

void CMiniGameConcert::ShowCombo() {
  // The display starts at a combo of 2, and only the drawn value is capped to fit three digits;
  // the combo itself counts on.
  if (score_.combo < 2) return;
  DrawDigits(kComboDigits, 3, score_.combo > 999 ? 999 : score_.combo);
  for (int32_t s = kComboDigits; s <= kComboDigits + 3; ++s) MgBoard_SetAlpha(s, 255);
}

// ---- play --------------------------------------------------------------------------------------

void CMiniGameConcert::PlayUpdate() {
  // The shown score chases the real one a step per update, and digits are redrawn only while the
  // two differ.
  if (score_.shown != score_.score) {
    score_.shown = MgTween_CountUp(score_.shown, score_.score);
    DrawDigits(kScoreDigits, 8, score_.shown);
  }
  int32_t f = 0;
  // Without a music position there is nothing to judge against, so the round moves on to state 13
  // and no note is stepped in this update.
  if (!ReadMusicFrame(&f)) {
    state = 13;
    return;
  }
  frame_ = f;
  for (int32_t i = 0; i < chart_.noteCount; ++i) RunNote(i);
}

// Judge changes the note's flags and answers what happened; this method turns that answer into
// sprites, score and effects.
void CMiniGameConcert::RunNote(int32_t index) {
  CConcertNote& note = chart_.notes[index];
  switch (note.Judge(frame_)) {
    case CONCERTJUDGE_APPEAR:
      // A note that gets no slots is not shown. Judge answers APPEAR while the SHOWN flag is
      // clear, so the note tries again on the next update.
      if (!Concert_AssignNoteSlots(&note)) break;
      note.Show();
      note.Move(frame_);
      break;
    case CONCERTJUDGE_FLYING: note.Move(frame_); break;
    case CONCERTJUDGE_TAKEN:
      Judged(index, note.Grade());
      note.Move(frame_);
      break;
    case CONCERTJUDGE_LEFT: note.FreeSlots(); break;
    case CONCERTJUDGE_MISSED:
      score_.BreakCombo();
      note.Move(frame_);
      break;
    case CONCERTJUDGE_HOLD_TICK:
      Sparkles(1 + static_cast<int32_t>(MgRandom(3)));
      note.Move(frame_);
      break;
    default: break;
  }
}

// Runs once for a tap, and twice for a long note: for its press with a negative grade, then for
// its release with a grade of 0 to 5.
void CMiniGameConcert::Judged(int32_t index, int32_t grade) {
  score_.ApplyGrade(grade, index);
  // Draws the shown score, not the new one; PlayUpdate counts it up from the next update.
  DrawDigits(kScoreDigits, 8, score_.shown);
  ShowCombo();
  const int32_t effect = grade < 0 ? -grade : grade;
  if (effect >= 1) GradeEffect(effect);
  if (grade >= 0) chart_.notes[index].ShowGrade(grade);
  // A dancer other than the last one reacts; a round combo of 20, 40 ... makes it speak.
  int32_t d = static_cast<int32_t>(MgRandom(4));
  // Adding 1 to 3 modulo 4 can never land on the same dancer again: with 2 drawn twice and a
  // second draw of 1, (2 + 1 + 1) % 4 gives dancer 0.
  if (d == lastDancer_) d = (d + 1 + static_cast<int32_t>(MgRandom(3))) % 4;
  lastDancer_ = d;
  const bool voice = score_.combo != 0 && score_.combo % 20 == 0 && effect >= 2;
  dancers_[d].React(voice, &CMiniGameConcert::SayThunk, this);
}

void CMiniGameConcert::GradeEffect(int32_t grade) {
  if (grade < 1 || grade > 5) return;
  if (grade == 1) {
    MgBoard_Show(kGradeFlash, true);
    MgBoard_RestartAnimation(kGradeFlash);
    Sound_Play(gradeToggle_[0] ? 9 : 10, 0);
    gradeToggle_[0] = !gradeToggle_[0];
  } else {
    MgBoard_FreeSlot(kConcertOwner, kGradeLabel);
    MgBoard_CloneSlot(kConcertOwner, kGradeTemplate + grade, kGradeLabel);
    MgBoard_SetPos(kGradeLabel, 110.0f, 120.0f);
    MgBoard_SetRotation(kGradeLabel, 0);
    MgBoard_Show(kGradeLabel, true);
    MgBoard_RestartAnimation(kGradeLabel);
    MgBoard_RestartAnimation(kFlashTemplate);
    // Rows: grade 5 slots 1/2, 4 slots 3/4, 3 slots 5/6, 2 slots 7/8.
    const int32_t row = 5 - grade;
    const int32_t first = 1 + row * 2;
    Sound_Play(gradeToggle_[5 - grade] ? first + 1 : first, 0);
    gradeToggle_[5 - grade] = !gradeToggle_[5 - grade];
    static const int32_t kSparkles[6] = {0, 0, 1, 3, 3, 5};
    Sparkles(kSparkles[grade]);
  }
  if (score_.combo >= 2)
    for (int32_t s = kComboDigits; s <= kComboDigits + 3; ++s) MgBoard_RestartAnimation(s);
}

// Hides all five sparkles, then shows exactly n of them, for n from 0 to 5, picked by coin flips.
void CMiniGameConcert::Sparkles(int32_t n) {
  static const float kHome[5][2] = {{150, 240}, {200, 250}, {160, 290}, {205, 295}, {180, 265}};
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t s = kFirstSparkle + i;
    MgBoard_StopAnimation(s);
    MgBoard_Show(s, false);
    MgBoard_SetPos(s, kHome[i][0], kHome[i][1]);
    MgBoard_SetAlpha(s, 0);
  }
  int32_t left = n;
  for (int32_t i = 0; i < 4 && left > 0; ++i) {
    const int32_t remaining = 5 - i;  // slots still to consider, this one included
    // Once the sparkles left to place equal the slots left, each slot is taken without a flip. For
    // n = 3 with slots 0 and 1 skipped, slot 2 finds 3 left and 3 remaining.
    if (left >= remaining || MgRandom(2) != 0) {
      const int32_t s = kFirstSparkle + i;
      MgBoard_Show(s, true);
      MgBoard_SetAlpha(s, 255);
      MgBoard_RestartAnimation(s);
      --left;
    }
  }
  // The loop leaves at most one sparkle over, and the last slot takes it.
  if (left > 0) {
    MgBoard_Show(kFirstSparkle + 4, true);
    MgBoard_SetAlpha(kFirstSparkle + 4, 255);
    MgBoard_RestartAnimation(kFirstSparkle + 4);
  }
}

// ---- the round -----------------------------------------------------------------------------------

void CMiniGameConcert::ResetRound() {
  score_.Reset();
  for (int32_t i = 0; i < 4; ++i) {
    swingers_[i].Setup(i, 3 + i);
    dancers_[i].Home();
  }
  // Slots go back before the notes are overwritten and noteCount is zeroed, because the slot
  // numbers are held only in the notes.
  for (int32_t i = 0; i < chart_.noteCount; ++i) chart_.notes[i].FreeSlots();
  for (CConcertNote& n : chart_.notes) n = CConcertNote();
  chart_.noteCount = 0;
  Sound_StopBgm();
  player_ = nullptr;
  musicStarted_ = false;
  frame_ = 0;
  // Drawn here because score and shown are now both 0, so PlayUpdate sees no difference and would
  // leave the old digits standing.
  DrawDigits(kScoreDigits, 8, 0);
  for (int32_t s = kComboDigits; s <= kComboDigits + 3; ++s) MgBoard_SetAlpha(s, 0);
  MgBoard_Show(kGradeFlash, false);
  MgBoard_Show(kGradeLabel, false);
  for (int32_t s = kFirstSparkle; s < kFirstSparkle + 5; ++s) MgBoard_Show(s, false);
}
