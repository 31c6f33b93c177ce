/*
 * Holds the rules that decide which dirt a phase gets and what a stroke does to it. The settings
 * text becomes a list of phase ranges; a lookup gives the entry for a phase, and its dirt and
 * layer counts come from there or from a built-in table. The spots are one shared array that
 * dealing and wiping both use, so Sweeper_ClearTouched has to run between sweeps, or spots wiped
 * once would refuse further strokes. Wiping turns the distance between two pointer positions into
 * lost hit points.
 */
#include "minigame/sweeper_rules.h"

#include <cmath>
#include <cstring>

#include "graphics/anm.h"
#include "graphics/display_object.h"
#include "minigame/board.h"
#include "minigame/mg_data.h"
#include "minigame/mg_random.h"
#include "storage/def_reader.h"

namespace {

// Layer 0 takes the highest block of slots, 112 to 165, and layer 2 the lowest, 4 to 57, so the
// dirt ends just below the status bar's slot 166.
constexpr int32_t kLayerBase[kSweeperLayers] = {108, 54, 0};

// Spots are 86 by 90 pixels but only 50 by 41 apart, so one point can lie in several. Within a row
// the slot numbers run from right to left: row 1, column 2 has its corner at (108, 115) and its
// layer 0 slot is 4 + 108 + 6 + 3 = 121.
SWEEPERSPOT MakeSpot(int32_t r, int32_t c) {
  SWEEPERSPOT s{};
  s.left = 8 + 50 * c;
  s.top = 74 + 41 * r;
  s.right = 94 + 50 * c;
  s.bottom = 164 + 41 * r;
  for (int32_t n = 0; n < kSweeperLayers; ++n) s.slots[n] = kSweeperDirtSlot + kLayerBase[n] + 6 * r + (5 - c);
  return s;
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The values of one line after its "=": comma-separated, ending at the line end.
class CValues {
 public:
  explicit CValues(const char* afterEquals) : next_(afterEquals) {}
  bool Next(int32_t* out) {
    if (!next_) return false;
    const char* v = next_;
    while (*v == ' ' || *v == '\t') ++v;
    const char* comma = Def_FindCharInLine(v, ',');
    // Moving on before the checks means a bad value costs only itself: "5,,7" gives 5, a failure,
    // then 7.
    next_ = *comma == ',' ? comma + 1 : nullptr;
    if (*v == '\0' || *v == '\n' || *v == '\r' || *v == ',') return false;
    return MgData_ParseValue(v, out);
  }

 private:
  const char* next_;
};

}  // namespace

SWEEPERSPOT SweeperSpots[kSweeperSpotCount] = {};

namespace {
// The rectangles and slots are in place before anything runs.
const bool g_spotsMade = (Sweeper_ClearSpots(), true);
}  // namespace

bool Sweeper_ReadSettings(const char* text, SWEEPERSETTINGS* out) {
  if (!text || !out) return false;
  *out = SWEEPERSETTINGS{};
  // A line names only its last phase; its first is one past the line before. Lines ending at 5 and
  // 10 cover 1-5 and 6-10.
  int32_t nextFirst = 1;
  for (const char* p = Def_SkipBlanks(text); p && *p; p = Def_SkipBlanks(Def_EndOfLine(p))) {
    char token[32] = {};
    Def_ParseString(token, sizeof token, p);
    const int32_t k = MgData_Keyword(token);
    const char* name = k > 0 ? MgKeywords[k] : "";
    const bool time = std::strcmp(name, "starttime") == 0;
    const bool phase = std::strcmp(name, "startphase") == 0;
    const bool setting = std::strcmp(name, "stagesetting") == 0;
    if (!time && !phase && !setting) continue;
    const char* eq = Def_FindEquals(p);
    if (!eq) return false;
    CValues values(eq + 1);
    if (time || phase) {
      int32_t v = 0;
      if (values.Next(&v)) (time ? out->startTime : out->startPhase) = v;
      continue;
    }
    int32_t v[5] = {};
    bool all = true;
    for (int32_t& x : v) all = all && values.Next(&x);
    // A skipped line leaves nextFirst alone, so the next good line also covers the phases it would
    // have had.
    if (!all || out->count >= kSweeperMaxPhases) continue;
    SWEEPERPHASE& e = out->phases[out->count++];
    e.first = nextFirst;
    e.last = v[0];
    e.layers = Clamp(v[2], 1, kSweeperLayers);
    e.dirt = Clamp(v[1], 0, kSweeperMaxDirt);
    // One layer holds at most 54 pieces, so a larger count could never be placed.
    if (e.dirt > kSweeperSpotCount * e.layers) e.dirt = kSweeperSpotCount * e.layers;
    e.points = v[3];
    e.timeBonus = v[4];
    // Adding 1 to INT32_MAX would overflow.
    nextFirst = v[0] == INT32_MAX ? v[0] : v[0] + 1;
  }
  return true;
}

const SWEEPERPHASE* Sweeper_FindPhase(const SWEEPERSETTINGS& s, int32_t phase) {
  const int32_t n = Clamp(s.count, 0, kSweeperMaxPhases);
  if (n == 0) return nullptr;
  if (phase >= kSweeperLastPhase) return &s.phases[n - 1];
  for (int32_t i = 0; i < n; ++i)
    if (s.phases[i].first <= phase && phase <= s.phases[i].last) return &s.phases[i];
  return nullptr;
}

void Sweeper_PhaseCounts(const SWEEPERPHASE* entry, int32_t phase, int32_t* dirt, int32_t* layers) {
  if (entry) {
    *layers = Clamp(entry->layers, 1, kSweeperLayers);
    *dirt = Clamp(entry->dirt, 0, kSweeperMaxDirt);
    if (*dirt > kSweeperSpotCount * *layers) *dirt = kSweeperSpotCount * *layers;
    return;
  }
  struct BUILTIN {
    int32_t below, dirt, layers;
  };
  static constexpr BUILTIN kBuiltIn[] = {{5, 3, 1}, {10, 5, 1}, {20, 10, 1}, {35, 30, 2},
                                         {50, 40, 2}, {70, 50, 2}, {90, 60, 3}};
  // The first bound above the phase wins: phase 7 is not below 5 but is below 10, so it gets 5
  // pieces in 1 layer.
  for (const BUILTIN& b : kBuiltIn) {
    if (phase < b.below) {
      *dirt = b.dirt;
      *layers = b.layers;
      return;
    }
  }
  *dirt = 100;
  *layers = 3;
}

void Sweeper_ClearSpots() {
  for (int32_t i = 0; i < kSweeperSpotCount; ++i) SweeperSpots[i] = MakeSpot(i / kSweeperColumns, i % kSweeperColumns);
}

void Sweeper_ClearTouched() {
  for (SWEEPERSPOT& s : SweeperSpots) s.touched = 0;
}

SWEEPERSPOT* Sweeper_PickSpot(int32_t layers) {
  bool room = false;
  // Without this check the random draw below would never end on a full field. The chosen spot is
  // returned unchanged; used and layers are left to the caller.
  for (const SWEEPERSPOT& s : SweeperSpots) room = room || !s.used || s.layers < layers;
  if (!room) return nullptr;
  for (;;) {
    SWEEPERSPOT& s = SweeperSpots[MgRandom(kSweeperSpotCount)];
    if (!s.used || s.layers < layers) return &s;
  }
}

// The right tool takes 4 points a pixel, at most 128; a wrong one takes a tenth of the distance,
// at least 1. For 20 pixels that is 80 against 2. The product is 64-bit so that a huge distance
// cannot overflow.
int32_t Sweeper_WipeAmount(int32_t tool, int32_t kind, int32_t d) {
  if (tool == kSweeperStar || kind == kSweeperStar || tool == kind) {
    const int64_t amount = 4 * static_cast<int64_t>(d);
    return amount > 128 ? 128 : static_cast<int32_t>(amount);
  }
  return d <= 10 ? 1 : d / 10;
}

bool Sweeper_AnimationRuns(int32_t slot) {
  const CDisplayObject* o = MgBoard_Object(slot);
  if (!o) return false;
  for (const CAnmPlayer* p : o->anim)
    if (p && p->TrackCount() > 0) return true;
  return false;
}

int32_t SweeperDirt_Wipe(SWEEPERDIRT* dirt, int32_t tool, int32_t x, int32_t y) {
  if (!dirt || !dirt->active || !dirt->spot || dirt->spot->touched) return 0;
  SWEEPERSPOT& spot = *dirt->spot;
  if (dirt->appearing) {
    if (Sweeper_AnimationRuns(dirt->slot)) return 0;
    MgBoard_SetPos(dirt->slot, static_cast<float>(spot.left), static_cast<float>(spot.top));
    MgBoard_SetScale(dirt->slot, 100.0f);
    dirt->appearing = false;
  }
  // Leaving the spot ends the stroke, so coming back in starts a new one instead of counting the
  // whole way around as wiping.
  if (x < spot.left || x >= spot.right || y < spot.top || y >= spot.bottom) {
    dirt->tracking = false;
    dirt->lastX = 0;
    dirt->lastY = 0;
    return 0;
  }
  int32_t result = 0;
  if (!dirt->tracking) {
    dirt->tracking = true;
  } else {
    const double dx = static_cast<double>(x) - dirt->lastX, dy = static_cast<double>(y) - dirt->lastY;
    const int32_t d = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
    const int32_t amount = Sweeper_WipeAmount(tool, dirt->kind, d);
    dirt->hitPoints -= amount;
    // Exactly 0 is not yet clean. Two full strokes of 128 take a new piece from 255 to 127 to -1,
    // but a star from 256 to 128 to 0, so it needs a third.
    if (dirt->hitPoints < 0) {
      dirt->hitPoints = 0;
      result = -1;
    } else {
      if (dirt->kind >= 0 && dirt->kind < kSweeperKinds) {
        // The piece fades and shrinks as it loses points: 127 left gives alpha 159 and scale 87.1.
        // Stars keep their look.
        MgBoard_SetAlpha(dirt->slot, dirt->hitPoints + 32);
        MgBoard_SetScale(dirt->slot, static_cast<float>(dirt->hitPoints) / 10.0f + 74.4f);
      }
      result = amount;
    }
  }
  dirt->lastX = x;
  dirt->lastY = y;
  // Set even when the stroke only started here, so other pieces on this spot ignore the rest of
  // the sweep.
  spot.touched = 1;
  return result;
}

int32_t Sweeper_Rank(int32_t score) {
  const uint32_t u = static_cast<uint32_t>(score);
  if (u >= static_cast<uint32_t>(kSweeperTopRank)) return 0;
  if (u >= static_cast<uint32_t>(kSweeperMiddleRank)) return 1;
  return 2;
}
