// The concert game's chart, judging, scoring and stage rules.
#include "minigame/concert_rules.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "minigame/mg_data.h"
#include "minigame/mg_record.h"
#include "platform/crt.h"
#include "storage/def_reader.h"

// ---- timing ----------------------------------------------------------------------------------

void CConcertNote::SetTiming(int32_t timeMs, int32_t holdMs, int32_t dir) {
  *this = CConcertNote();
  // The reset above also drops the slot numbers and flags, so sprites a note still holds must be
  // freed before it is timed again.
  time = timeMs;
  hold = holdMs;
  direction = dir;
  // Milliseconds become 1/60 s frames. A note at 2000 ms held for 500 ms gets noteFrame 120 and
  // releaseFrame 150, appears at 70, can be pressed from 110 to 130 and released until 160, and
  // leaves after 200.
  noteFrame = MulDiv(timeMs, 60, 1000);
  releaseFrame = holdMs != 0 ? noteFrame + MulDiv(holdMs, 60, 1000) : 0;
  // Fifty frames is the flight time to the middle: Concert_NoteArcPosition reaches radius 0 at 50.
  // A note earlier than that gets a negative frame and is first seen part of the way in.
  appearFrame = noteFrame - 50;
  windowOpen = noteFrame - 10;
  pressClose = noteFrame + 10;
  releaseClose = holdMs != 0 ? releaseFrame + 10 : 0;
  leaveFrame = holdMs != 0 ? releaseFrame + 50 : noteFrame + 60;
}

void CConcertNote::SetNeverDue(int32_t dir) {
  *this = CConcertNote();
  direction = dir;
  // With appearFrame at INT_MAX, Judge keeps answering NOT_DUE. The hold stays 0, so the note
  // counts as a tap and its release frames are not used.
  appearFrame = noteFrame = windowOpen = pressClose = leaveFrame = INT_MAX;
}

// ---- judging --------------------------------------------------------------------------------

int32_t CConcertNote::Judge(int32_t frame) {
  // The order of these checks matters: a note has to be shown before its windows or its leaving
  // are looked at.
  if (flags & CONCERTNOTE_FINISHED) return CONCERTJUDGE_FINISHED;
  if (frame < appearFrame) return CONCERTJUDGE_NOT_DUE;
  if (!(flags & CONCERTNOTE_SHOWN)) return CONCERTJUDGE_APPEAR;
  // Judge does not set FINISHED itself, so it answers LEFT on each call past leaveFrame until that
  // flag is set.
  if (frame > leaveFrame) {
    flags &= ~CONCERTNOTE_INPLAY;
    return CONCERTJUDGE_LEFT;
  }
  flags |= CONCERTNOTE_INPLAY;
  if (!IsLong()) {
    if (frame < windowOpen) {
      flags &= ~CONCERTNOTE_PRESSABLE;
      return CONCERTJUDGE_FLYING;
    }
    if (frame <= pressClose) {
      if (!(flags & CONCERTNOTE_PRESSED)) {
        // Only an update inside the window opens the note for Press, so clicks before that are
        // refused.
        flags |= CONCERTNOTE_PRESSABLE;
        return CONCERTJUDGE_FLYING;
      }
      // PRESSED with PRESSABLE still set means a click not yet judged. Clearing PRESSABLE takes it
      // once and makes Press refuse further clicks.
      if (flags & CONCERTNOTE_PRESSABLE) {
        flags &= ~CONCERTNOTE_PRESSABLE;
        // The frame of the update that sees the click, not of the click itself, is what gets
        // graded.
        pressFrame = frame;
        return CONCERTJUDGE_TAKEN;
      }
      return CONCERTJUDGE_FLYING;
    }
    // Must come before PRESSABLE is cleared, since that bit is what tells an unjudged click from a
    // taken one.
    DropLatePress();
    flags &= ~CONCERTNOTE_PRESSABLE;
    if (!(flags & (CONCERTNOTE_PRESSED | CONCERTNOTE_MISSED))) {
      // The MISSED bit makes the miss reported once; later calls let the note fly on until it
      // leaves.
      flags |= CONCERTNOTE_MISSED;
      return CONCERTJUDGE_MISSED;
    }
    return CONCERTJUDGE_FLYING;
  }

  if (frame < windowOpen) {
    flags &= ~CONCERTNOTE_PRESSABLE;
    return CONCERTJUDGE_FLYING;
  }
  // A long note that was never pressed is also reported as missed only here, after the release
  // window. Holding on too long ends the same way, and the points pending from its press are never
  // added.
  if (frame > releaseClose) {
    DropLatePress();
    flags &= ~(CONCERTNOTE_PRESSABLE | CONCERTNOTE_HOLDING);
    if (!(flags & (CONCERTNOTE_RELEASED | CONCERTNOTE_MISSED))) {
      flags |= CONCERTNOTE_MISSED;
      return CONCERTJUDGE_MISSED;
    }
    return CONCERTJUDGE_FLYING;
  }
  if (frame <= pressClose) {
    const bool pressable = flags & CONCERTNOTE_PRESSABLE, pressed = flags & CONCERTNOTE_PRESSED;
    // The press starts the hold; its points wait in CConcertScore until the release.
    if (pressable && pressed) {
      flags &= ~CONCERTNOTE_PRESSABLE;
      flags |= CONCERTNOTE_HOLDING;
      pressFrame = frame;
      HeldLook();
      tickCount = 0;
      return CONCERTJUDGE_TAKEN;
    }
    if (!pressable && !pressed) flags |= CONCERTNOTE_PRESSABLE;
  } else {
    DropLatePress();
    flags &= ~CONCERTNOTE_PRESSABLE;
  }
  if (!(flags & CONCERTNOTE_HOLDING)) return CONCERTJUDGE_FLYING;
  if (flags & CONCERTNOTE_RELEASED) {
    // Dropping HOLDING makes the release count once and lets Release refuse another.
    flags &= ~CONCERTNOTE_HOLDING;
    releaseSeen = frame;
    return CONCERTJUDGE_TAKEN;
  }
  // Counts calls of Judge, not music frames: every twentieth call during a hold asks for sparkles.
  if (++tickCount >= 20) {
    tickCount = 0;
    return CONCERTJUDGE_HOLD_TICK;
  }
  return CONCERTJUDGE_FLYING;
}

// A click taken between the last update inside the window and the first one past it was never
// judged: it does not count, so the note ends as a miss instead of escaping it.
void CConcertNote::DropLatePress() {
  if ((flags & CONCERTNOTE_PRESSED) && (flags & CONCERTNOTE_PRESSABLE)) flags &= ~CONCERTNOTE_PRESSED;
}

// Only records the click; the next Judge grades it. False tells the caller that this note was not
// open for a press.
bool CConcertNote::Press() {
  if (!(flags & CONCERTNOTE_PRESSABLE)) return false;
  flags |= CONCERTNOTE_PRESSED;
  return true;
}

bool CConcertNote::Release() {
  if (!(flags & CONCERTNOTE_HOLDING)) return false;
  flags |= CONCERTNOTE_RELEASED;
  return true;
}

namespace {

// Takes a distance in frames, early or late alike. Presses are taken within 10 frames and so reach
// at least 1; 0 comes from a release more than 10 frames early.
int32_t GradeOf(int32_t d) {
  if (d <= 2) return 5;
  if (d <= 4) return 4;
  if (d <= 6) return 3;
  if (d <= 8) return 2;
  if (d <= 10) return 1;
  return 0;
}

}  // namespace

int32_t CConcertNote::Grade() const {
  if (!(flags & CONCERTNOTE_PRESSED)) return 0;
  // The negative sign marks a long note's press, which ApplyGrade stores as pending instead of
  // scoring. With releaseFrame 150 and a release seen at 147, the later grade is 4.
  if (IsLong() && !(flags & CONCERTNOTE_RELEASED)) return -GradeOf(std::abs(noteFrame - pressFrame));
  const int32_t d = IsLong() ? std::abs(releaseFrame - releaseSeen) : std::abs(noteFrame - pressFrame);
  return GradeOf(d);
}

// ---- the chart -----------------------------------------------------------------------------

namespace {

// The text after the next comma of the line, or null when nothing follows it on the line.
const char* AfterComma(const char* p) {
  const char* c = Def_FindCharInLine(p, ',');
  // The search may stop on something other than a comma, so the character itself is checked.
  if (!c || *c != ',') return nullptr;
  const char* v = MgData_SkipSpaces(c + 1);
  if (*v == '\0' || *v == '\n' || *v == '\r') return nullptr;
  return v;
}

// One value of a comma list (up to the comma or the line end) parsed by parse.
template <typename Parse>
bool ParseField(const char* p, int32_t* out, Parse parse) {
  char field[64];
  size_t n = 0;
  // Leaves room for the terminator: a longer field is cut at 63 characters.
  while (p[n] && p[n] != ',' && p[n] != '\n' && p[n] != '\r' && n + 1 < sizeof field) {
    field[n] = p[n];
    ++n;
  }
  while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\t')) --n;
  field[n] = '\0';
  // An empty field fails before parse is called, so out keeps its value.
  if (n == 0) return false;
  return parse(field, out);
}

void ReadHeaderLine(int32_t key, const char* value, char* bgm, int32_t* leadIn, int32_t* clearScore) {
  if (key == MgData_Keyword("bgmsrc")) {
    size_t n = 0;
    // The bgm buffer must hold kConcertNameBytes; longer names are cut to 31 characters.
    while (value[n] && value[n] != ',' && value[n] != '\n' && value[n] != '\r' && n + 1 < kConcertNameBytes) {
      bgm[n] = value[n];
      ++n;
    }
    while (n > 0 && (bgm[n - 1] == ' ' || bgm[n - 1] == '\t')) --n;
    bgm[n] = '\0';
    // The lead-in is an optional second field. A null leadIn skips it, as the header-only read
    // does, and an unreadable one leaves the value as it was.
    if (leadIn) {
      const char* rest = AfterComma(value);
      int32_t v = 0;
      if (rest && ParseField(rest, &v, MgData_ParseValue)) *leadIn = v;
    }
  } else if (key == MgData_Keyword("clearscore")) {
    ParseField(value, clearScore, MgData_ParseValue);
  }
}

void StageSection(int32_t stage, char* out, size_t size) { std::snprintf(out, size, "STAGE%02d", stage); }

}  // namespace

void Concert_ParseChart(const char* body, CONCERTCHART* chart) {
  std::memset(chart->bgm, 0, sizeof chart->bgm);
  chart->leadIn = 0;
  chart->clearScore = 0;
  chart->noteCount = 0;
  // Clears all 256 notes, not just those in use, along with their slot numbers; ResetRound frees
  // the slots first.
  for (CConcertNote& n : chart->notes) n = CConcertNote();
  if (!body) return;
  const int32_t noteKey = MgData_Keyword("note");
  char token[64];
  for (const char* line = body; line && *line; line = Def_NextLine(line)) {
    const char* p = Def_SkipBlanks(line);
    if (!p || !*p) break;
    Def_ParseString(token, sizeof token, p);
    const int32_t key = MgData_Keyword(token);
    if (key == 0) continue;
    const char* value = MgData_LineValue(p);
    if (key == noteKey) {
      // Skips only the extra note; header lines further down are still read.
      if (chart->noteCount >= kConcertMaxNotes) continue;
      CConcertNote& note = chart->notes[chart->noteCount];
      const int32_t dir = chart->noteCount % kConcertDirections;
      // Counted before the line is parsed, so an unreadable note keeps its place and the
      // directions of the notes after it do not shift. Directions repeat every 24 notes.
      ++chart->noteCount;
      int32_t timeMs = 0, holdMs = 0;
      const char* holdText = value ? AfterComma(value) : nullptr;
      // Both fields are needed: a tap has to give its hold as 0, and a line with only a time
      // becomes a note that is never due.
      if (value && ParseField(value, &timeMs, MgData_ParseTime) && holdText &&
          ParseField(holdText, &holdMs, MgData_ParseValue))
        note.SetTiming(timeMs, holdMs, dir);
      else
        note.SetNeverDue(dir);
      continue;
    }
    if (value) ReadHeaderLine(key, value, chart->bgm, &chart->leadIn, &chart->clearScore);
  }
}

bool Concert_ReadChart(int32_t stage, CONCERTCHART* chart) {
  char section[16];
  StageSection(stage, section, sizeof section);
  char* body = MgData_LoadSection(kConcertDataFile, section);
  Concert_ParseChart(body, chart);
  // The chart holds copies of all it needs, so the section text can be freed after parsing.
  const bool found = body != nullptr;
  MgData_Free(body);
  return found;
}

bool Concert_ReadStageHeader(int32_t stage, char* bgm, int32_t* clearScore) {
  // Both outputs are cleared first, so a failed read leaves an empty name and a clear score of 0.
  bgm[0] = '\0';
  *clearScore = 0;
  if (stage < 1 || stage > kConcertStages) return false;
  char section[16];
  StageSection(stage, section, sizeof section);
  char* body = MgData_LoadSection(kConcertDataFile, section);
  if (!body) return false;
  char token[64];
  for (const char* line = body; line && *line; line = Def_NextLine(line)) {
    const char* p = Def_SkipBlanks(line);
    if (!p || !*p) break;
    Def_ParseString(token, sizeof token, p);
    const int32_t key = MgData_Keyword(token);
    const char* value = key ? MgData_LineValue(p) : nullptr;
    if (value) ReadHeaderLine(key, value, bgm, nullptr, clearScore);
  }
  MgData_Free(body);
  return true;
}

// ---- flight ---------------------------------------------------------------------------------

void Concert_NoteArcPosition(int32_t direction, int32_t frames, float* x, float* y) {
  // The radius runs from -200 at frame 0 through 0 at frame 50 and on to the far side. Directions
  // are 15 degrees apart: direction 0 starts at (180, 70) and direction 6 at (-20, 270), both
  // meeting at (180, 270).
  const float r = 4.0f * static_cast<float>(frames) - 200.0f;
  const float theta = static_cast<float>(90 - 15 * direction) * 6.283185f / 360.0f;
  *x = std::cos(theta) * r + 180.0f;
  *y = std::sin(theta) * r + 270.0f;
}

// ---- score ----------------------------------------------------------------------------------

int32_t Concert_GradePoints(int32_t grade) {
  switch (grade < 0 ? -grade : grade) {
    case 5: return 1000;
    case 4: return 500;
    case 3: return 300;
    case 2: return 100;
    default: return 0;
  }
}

bool CConcertScore::AddScore(int32_t points, int32_t note) {
  // The release of a long note collects its press points, and the sum is raised by half: 1000
  // pending and 500 for the release give 2250. The check on note keeps -1 from matching the empty
  // pendingNote.
  if (note == pendingNote && note >= 0) {
    points = static_cast<int32_t>((int64_t{points} + pending) * 3 / 2);
    pending = 0;
    pendingNote = -1;
  }
  if (score >= kConcertScoreCap) return false;
  // Summed in 64 bits, then held between 0 and the cap.
  const int64_t sum = int64_t{score} + points;
  score = static_cast<int32_t>(sum > kConcertScoreCap ? kConcertScoreCap : (sum < 0 ? 0 : sum));
  return true;
}

void CConcertScore::AddCombo() {
  ++combo;
  if (combo > longestCombo) longestCombo = combo;
}

// A long note adds to the combo only at its release, so it counts once. A press of grade -1 still
// breaks the combo. There is one pending place, so a second long press before the first release
// replaces the first one's points.
void CConcertScore::ApplyGrade(int32_t grade, int32_t note) {
  if (grade >= 0) {
    AddScore(Concert_GradePoints(grade), note);
    if (grade >= 2) AddCombo();
    else BreakCombo();
  } else {
    SetPendingHold(Concert_GradePoints(grade), note);
    if (grade == -1) BreakCombo();
  }
}

// ---- stages ---------------------------------------------------------------------------------

void Concert_FillWrap(CONCERTSTAGES* s) {
  s->exists[0] = s->exists[kConcertStages];
  s->unlocked[0] = s->unlocked[kConcertStages];
  s->clearScore[0] = s->clearScore[kConcertStages];
  std::memcpy(s->bgm[0], s->bgm[kConcertStages], kConcertNameBytes);
  s->exists[kConcertStages + 1] = s->exists[1];
  s->unlocked[kConcertStages + 1] = s->unlocked[1];
  s->clearScore[kConcertStages + 1] = s->clearScore[1];
  std::memcpy(s->bgm[kConcertStages + 1], s->bgm[1], kConcertNameBytes);
}

bool Concert_LoadStages(CONCERTSTAGES* s) {
  std::memset(s, 0, sizeof *s);
  if (!Concert_ReadStageHeader(1, s->bgm[1], &s->clearScore[1])) return false;
  s->exists[1] = s->unlocked[1] = true;
  for (int32_t i = 2; i <= kConcertStages; ++i) {
    s->exists[i] = Concert_ReadStageHeader(i, s->bgm[i], &s->clearScore[i]);
    // A record marks a stage as unlocked, even one with a score of 0; stage 1 needs none.
    s->unlocked[i] = MgRecord_Find(static_cast<int32_t>(kConcertOwner), i) != nullptr;
  }
  Concert_FillWrap(s);
  return true;
}

bool Concert_IsOpen(const CONCERTSTAGES& s, int32_t stage) {
  return stage >= 0 && stage <= kConcertStages + 1 && s.exists[stage] && s.unlocked[stage];
}

int32_t Concert_StepStage(const CONCERTSTAGES& s, int32_t stage, int32_t step) {
  int32_t n = stage;
  // Twenty steps come back to the starting stage, so the loop ends even when no other stage is
  // open.
  for (int32_t i = 0; i < kConcertStages; ++i) {
    n += step < 0 ? -1 : 1;
    if (n < 1) n = kConcertStages;
    if (n > kConcertStages) n = 1;
    if (Concert_IsOpen(s, n)) return n;
  }
  return stage;
}

CONCERTRESULT Concert_MakeResult(CONCERTSTAGES* s, int32_t stage, int32_t score, int32_t longestCombo,
                                 int32_t noteTotal) {
  CONCERTRESULT r{};
  const int32_t key = static_cast<int32_t>(kConcertOwner);
  // The score is recorded before the lookup, so the marks go on the record of this stage.
  r.place = MgRecord_AddScore(key, stage, score);
  MGSCORERECORD* rec = MgRecord_Find(key, stage);
  if (rec) rec->game[kConcertMarkPlayed] = 1;
  const bool inRange = stage >= 1 && stage <= kConcertStages;
  if (inRange && score >= s->clearScore[stage]) {
    r.cleared = true;
    if (rec) rec->game[kConcertMarkCleared] = 1;
    const int32_t next = stage + 1;
    if (next <= kConcertStages && s->exists[next] && !s->unlocked[next]) {
      // The zero score creates the record that Concert_LoadStages later reads as unlocked; the
      // flag is set only if the record can be found.
      MgRecord_AddScore(key, next, 0);
      if (MGSCORERECORD* nr = MgRecord_Find(key, next)) {
        nr->game[kConcertMarkPlayed] = nr->game[kConcertMarkCleared] = nr->game[kConcertMarkFullCombo] = 0;
        s->unlocked[next] = true;
        r.newlyUnlocked = true;
        Concert_FillWrap(s);
      }
    }
  }
  // Checked after the unlocking, so a stage opened just now counts. After stage 20 this looks at
  // entry 21, the copy of stage 1.
  r.nextAvailable = inRange && Concert_IsOpen(*s, stage + 1);
  // Does not depend on clearing the stage. Each note adds at most one to the combo, so one break
  // keeps it below the total.
  if (longestCombo == noteTotal) {
    r.fullCombo = true;
    if (rec) rec->game[kConcertMarkFullCombo] = 1;
  }
  r.newRecord = r.place == 0;
  return r;
}
