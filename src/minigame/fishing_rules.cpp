// The fishing game's data readers, the steps of a cast and the bob motions.
#include "minigame/fishing_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "minigame/board.h"
#include "minigame/mg_data.h"
#include "minigame/mg_random.h"
#include "sound/sound.h"
#include "storage/def_reader.h"

namespace {

// Turns text sections of the fishing data into fish, place and message records, and supplies the
// arithmetic of a cast and the motion of a bob. The Read functions load a section, pass it to the
// matching Parse function and free it again. The parsers share EachLine, and a line handler that
// fails zeroes the whole record. Reading a place calls back into the fish reader for its fish
// lines. Fishing_AdjustWeights must run on a loaded place before Fishing_DrawBite, which relies on
// the total computed there.
constexpr int32_t kCentrePan = 3;

// Sums are formed in 64 bits and clamped here, so a weight or fight value that grows too large
// stops at the 32-bit limit instead of wrapping to the other sign.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool AtLineEnd(const char* p) { return *p == '\0' || *p == '\n' || *p == '\r'; }

// The position after the next "," of the line, or null.
const char* AfterComma(const char* p) {
  const char* c = Def_FindCharInLine(p, ',');
  // The character found decides, not the pointer: without a comma the result is null, which ends
  // the loop in ReadValues.
  return *c == ',' ? c + 1 : nullptr;
}

// Up to max values of a comma list on the line; stops at the first that does not parse.
int32_t ReadValues(const char* p, int32_t* out, int32_t max) {
  int32_t n = 0;
  while (p && n < max) {
    p = MgData_SkipSpaces(p);
    // An empty rest of the line ends the list before parsing, so a trailing comma adds no value.
    // The result counts only the values parsed.
    if (AtLineEnd(p) || !MgData_ParseValue(p, &out[n])) break;
    ++n;
    p = AfterComma(p);
  }
  return n;
}

// The keyword number of a line's first token (0 for none).
int32_t LineKeyword(const char* line) {
  char token[256];
  Def_ParseString(token, sizeof token, line);
  return MgData_Keyword(token);
}

struct KEYS {
  int32_t blank, nohit, fish, fishno, start, weight, power, adjust, message, stageno, score;
};
const KEYS& Keys() {
  // Looked up once, on the first call. The initialisers are matched by position, so they must stay
  // in the order of the fields of KEYS.
  static const KEYS k = {MgData_Keyword("blank"),  MgData_Keyword("nohit"),   MgData_Keyword("fish"),
                         MgData_Keyword("fishno"), MgData_Keyword("start"),   MgData_Keyword("weight"),
                         MgData_Keyword("power"),  MgData_Keyword("adjust"),  MgData_Keyword("message"),
                         MgData_Keyword("stageno"), MgData_Keyword("score")};
  return k;
}

// Walks the lines of body, calling fn(keyword, line) for every line of a known keyword
// (isKnown); false as soon as fn fails.
template <typename Known, typename Fn>
bool EachLine(const char* body, Known isKnown, Fn fn) {
  for (const char* line = body; line && *line; line = Def_NextLine(line)) {
    // Blank lines are skipped here, so that each line is seen once.
    line = Def_SkipBlanks(line);
    if (!line || !*line) break;
    const int32_t key = LineKeyword(line);
    // Lines with an unknown keyword, or one that the current record does not use, are skipped and
    // do not fail the read.
    if (key <= 0 || !isKnown(key)) continue;
    if (!fn(key, line)) return false;
  }
  return true;
}

// Cuts a Shift-JIS text that was cut to its buffer back to whole characters.
void TrimToCharacters(char* text) {
  const size_t n = std::strlen(text);
  size_t i = 0;
  while (i < n) {
    const auto b = static_cast<uint8_t>(text[i]);
    // The two ranges are the lead bytes of two-byte Shift-JIS characters. Stepping from the start
    // is needed because a second byte can have the same value as a lead byte. A lead byte in the
    // last position has lost its partner and is replaced by the terminator.
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    if (lead && i + 1 >= n) {
      text[i] = '\0';
      return;
    }
    i += lead ? 2 : 1;
  }
}

}  // namespace

// ---- readers --------------------------------------------------------------------------------

int32_t Fishing_ParseFish(const char* body, FISHINGFISH* fish) {
  *fish = FISHINGFISH{};
  if (!body) return 0;
  const KEYS& k = Keys();
  auto known = [&](int32_t key) {
    return key == k.fishno || key == k.start || key == k.weight || key == k.power || key == k.score ||
           key == k.adjust;
  };
  const bool ok = EachLine(body, known, [&](int32_t key, const char* line) {
    const char* v = MgData_LineValue(line);
    // Only a line without a value part fails the whole fish; a number that does not parse does
    // not.
    if (!v) return false;
    if (key == k.adjust) {
      // Fewer than five values leave the remaining adjusts at 0.
      ReadValues(v, fish->adjust, 5);
      return true;
    }
    // The known filter admits six keywords and adjust is already handled, so the last branch can
    // only be score.
    int32_t* field = key == k.fishno   ? &fish->fishno
                     : key == k.start  ? &fish->start
                     : key == k.weight ? &fish->weight
                     : key == k.power  ? &fish->power
                                       : &fish->score;
    ReadValues(v, field, 1);
    return true;
  });
  if (!ok) {
    *fish = FISHINGFISH{};
    return 0;
  }
  return 1;
}

int32_t Fishing_ReadFish(const char* section, FISHINGFISH* fish) {
  *fish = FISHINGFISH{};
  char* body = MgData_LoadSection(kFishingDataFile, section);
  if (!body) return 0;
  const int32_t r = Fishing_ParseFish(body, fish);
  MgData_Free(body);
  return r;
}

int32_t Fishing_ParseStage(const char* body, FISHINGSTAGE* stage, const FishingFishLookup& readFish) {
  std::memset(stage, 0, sizeof *stage);
  if (!body) return 0;
  const KEYS& k = Keys();
  auto known = [&](int32_t key) { return key == k.stageno || key == k.blank || key == k.nohit || key == k.fish; };
  int32_t fishLines = 0;
  const bool ok = EachLine(body, known, [&](int32_t key, const char* line) {
    const char* v = MgData_LineValue(line);
    if (!v) return false;
    if (key == k.stageno) {
      ReadValues(v, &stage->stageno, 1);
    } else if (key == k.nohit) {
      ReadValues(v, &stage->nohit, 1);
    } else if (key == k.blank) {
      if (MgData_ParseValue(v, &stage->blankMin)) {
        if (const char* next = AfterComma(v)) ReadValues(next, &stage->blankMax, 1);
      }
    } else if (fishLines < kFishingStageFish) {
      // Lines count towards the limit even when their fish is then rejected, so at most 128 fish
      // lines are looked at.
      ++fishLines;
      if (stage->fishCount >= kFishingStageFish) return true;
      char name[kDefSectionNameSize];
      const char* end = nullptr;
      if (!Def_ParseString(name, sizeof name, v, &end) || !end) return true;
      FISHINGFISH& entry = stage->fish[stage->fishCount];
      int32_t weight = 0;
      const char* next = AfterComma(end);
      // The lookup comes before the weight is stored because Fishing_ReadFish zeroes the whole
      // record first. The entry is kept only if the fish is found and a weight follows the name.
      if (readFish && readFish(name, &entry) && next && ReadValues(next, &weight, 1) == 1) {
        entry.appear = weight;
        ++stage->fishCount;
      } else {
        // The count has not moved, so the next fish line reuses this entry and must find it
        // zeroed.
        entry = FISHINGFISH{};
      }
    }
    return true;
  });
  if (!ok) {
    std::memset(stage, 0, sizeof *stage);
    return 0;
  }
  return 1;
}

int32_t Fishing_ReadStage(int32_t place, int32_t spare, FISHINGSTAGE* stage) {
  (void)spare;
  std::memset(stage, 0, sizeof *stage);
  if (place < 1 || place > kFishingPlaces) return 0;
  char section[16];
  // Place 3 gives the section name "STAGE03".
  std::snprintf(section, sizeof section, "STAGE%02d", static_cast<int>(place));
  char* body = MgData_LoadSection(kFishingDataFile, section);
  if (!body) return 0;
  const int32_t r = Fishing_ParseStage(body, stage, &Fishing_ReadFish);
  MgData_Free(body);
  return r;
}

int32_t Fishing_ParseMessages(const char* body, FISHINGMESSAGES* messages) {
  std::memset(messages, 0, sizeof *messages);
  if (!body) return 0;
  const KEYS& k = Keys();
  const bool ok = EachLine(body, [&](int32_t key) { return key == k.message; }, [&](int32_t, const char* line) {
    const char* v = MgData_LineValue(line);
    if (!v) return false;
    if (messages->count >= kFishingMessages) return true;
    FISHINGMESSAGE& m = messages->entries[messages->count];
    int32_t fishno = 0;
    const char* text = AfterComma(v);
    // A line without a number or without a comma is skipped, and the messages after it are still
    // read.
    if (!MgData_ParseValue(v, &fishno) || !text) return true;
    if (!Def_ParseString(m.text, sizeof m.text, text)) {
      m = FISHINGMESSAGE{};
      return true;
    }
    // The text may have been cut to the buffer size in the middle of a two-byte character.
    TrimToCharacters(m.text);
    m.fishno = fishno;
    ++messages->count;
    return true;
  });
  if (!ok) {
    std::memset(messages, 0, sizeof *messages);
    return 0;
  }
  return 1;
}

int32_t Fishing_ReadMessages(FISHINGMESSAGES* messages) {
  std::memset(messages, 0, sizeof *messages);
  char* body = MgData_LoadSection(kFishingDataFile, "COMMON");
  if (!body) return 0;
  const int32_t r = Fishing_ParseMessages(body, messages);
  MgData_Free(body);
  return r;
}

// ---- the steps of a cast --------------------------------------------------------------------

void Fishing_AdjustWeights(FISHINGSTAGE* stage, int32_t choice) {
  const int32_t count = std::clamp(stage->fishCount, 0, kFishingStageFish);
  int64_t total = stage->nohit;
  for (int32_t i = 0; i < count; ++i) {
    FISHINGFISH& f = stage->fish[i];
    // Choice 0 takes the zero word before the adjusts; choices 1 to 4 adjusts 1 to 4.
    int64_t a = choice <= 0 ? f.zero : f.adjust[std::min(choice, 4) - 1];
    // The 64-bit type lets even the lowest 32-bit adjust be negated. With an appearance weight of
    // 20, an adjust of -10 adds 0 to 9 and gives 20 to 29.
    if (a < 0) a = MgRandom(static_cast<uint32_t>(-a));
    // The weight is changed in place, so a second call on the same record would add the adjusts
    // again.
    f.appear = Saturate(f.appear + a);
    total += f.appear;
  }
  stage->total = Saturate(total);
}

int32_t Fishing_DrawBite(const FISHINGSTAGE& stage) {
  // A place without weights (its section missing) never bites.
  if (stage.total <= 0) return -1;
  // The nothing weight takes the lowest part of the range. With nohit 50 and weights 30 and 20 the
  // total is 100: a draw of 40 gives -10 and no bite, 65 leaves 15 and picks fish 0, 85 leaves 35
  // and picks fish 1.
  int64_t r = static_cast<int64_t>(MgRandom(static_cast<uint32_t>(stage.total))) - stage.nohit;
  if (r < 0) return -1;
  const int32_t count = std::clamp(stage.fishCount, 0, kFishingStageFish);
  for (int32_t i = 0; i < count; ++i) {
    r -= stage.fish[i].appear;
    if (r < 0) return i;
  }
  return -1;
}

int32_t Fishing_StepFightValue(int32_t* value, int32_t power) {
  int32_t result = 0;
  // The ends are tested before power is taken off, so a value that runs out is reported one call
  // later. With power 40, a value of 30 returns 0 and becomes -10, and the next call returns 2. A
  // value of 10300 returns 1 and is left at 9960.
  if (*value <= 0) {
    *value = 0;
    result = 2;
  }
  if (*value >= kFishingFightTop) {
    *value = kFishingFightTop;
    result = 1;
  }
  *value = Saturate(static_cast<int64_t>(*value) - power);
  return result;
}

int32_t Fishing_CrankGain(int32_t pdx, int32_t pdy, int32_t dx, int32_t dy, int32_t weight) {
  // The cross product grows with the turn and with the distance from the centre, and is 0 for a
  // move straight towards or away from it. Its sign is dropped, so both directions gain. From (70,
  // 0) to (69, 12) it is 840, times 5 is 4200, and weight 100 gives 42.
  const int64_t cross = static_cast<int64_t>(dy) * pdx - static_cast<int64_t>(dx) * pdy;
  const int64_t g = (cross < 0 ? -cross : cross) * 5;
  return Saturate(g / std::max(weight, 1));
}

float Fishing_CrankAngle(int32_t dx, int32_t dy) {
  // With dx as the first argument the angle is measured from the positive y axis: (0, 1) gives 0
  // and (1, 0) gives a quarter turn.
  return static_cast<float>(std::atan2(static_cast<double>(dx), static_cast<double>(dy)));
}

// ---- bob motions ------------------------------------------------------------------------------

namespace {

void NextSegment(FISHINGBOB* bob) {
  const float r = static_cast<float>(MgRandom_Crt()) / 32768.0f;
  const bool wide = bob->kind == 3 || bob->kind == 4;
  const float a = wide ? 30.0f : 10.0f;
  bob->length = wide ? 12 : 30;
  // The move heads for the far side and covers a random part of the way to its limit. With limit
  // 10 and r 0.5, offset 0 changes by -5, and from -5 the next change is 0.5 * 15 = 7.5, ending at
  // 2.5.
  const float change = bob->offset < 0.0f ? r * (a - bob->offset) : -r * (bob->offset + a);
  // The offset already holds the end of the segment, while the slot gets there in equal steps over
  // length frames.
  bob->offset += change;
  bob->step = change / static_cast<float>(bob->length);
  bob->counter = 0;
}

}  // namespace

void FishingBob_Start(FISHINGBOB* bob, int32_t kind, int32_t slot) {
  // Stopping first returns the old slot to its start position and unloads its sound; otherwise the
  // position read below could be in mid-motion.
  if (bob->active) FishingBob_Stop(bob);
  bob->slot = slot;
  bob->kind = kind;
  MgBoard_GetPos(slot, &bob->x0, &bob->y0);
  bob->offset = 0.0f;
  NextSegment(bob);
  if (kind == 2) {
    const char* name = MgRandom(2) == 0 ? "SE_ZABAN_a" : "SE_ZABAN_b";
    const int32_t id = Sound_LoadEffect(name, -1, kCentrePan, 0);
    // A sound that fails to load is stored as 0, so it is neither played nor unloaded, and the
    // motion runs without it.
    bob->soundId = id > 0 ? id : 0;
    if (bob->soundId) Sound_Play(bob->soundId, 1);
  }
  bob->active = 1;
}

void FishingBob_Stop(FISHINGBOB* bob) {
  if (bob->soundId) Sound_Unload(bob->soundId, 0);
  bob->soundId = 0;
  // The slot goes back to where the motion found it, so that restarts never let it wander.
  if (bob->active) MgBoard_SetPos(bob->slot, bob->x0, bob->y0);
  bob->active = 0;
}

void FishingBob_Step(FISHINGBOB* bob) {
  if (!bob->active) return;
  MgBoard_MoveBy(bob->slot, 0.0f, bob->step);
  // The next segment is drawn only after all steps of this one are done, so the slot stands at
  // offset when the direction is chosen again.
  if (++bob->counter >= bob->length) NextSegment(bob);
}
