// The box-pushing game's stage reader and generator.
#include "minigame/soukoban_rules.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "minigame/mg_data.h"
#include "minigame/mg_random.h"
#include "storage/def_reader.h"

namespace {

// ---- the stage text -----------------------------------------------------------------------

enum : int32_t {
  // Each value is the index of its name in kKeyNames, so a new key has to take the same place in
  // both lists, ahead of kKeyCount.
  kKeyMap = 0, kKeyCargo, kKeyChara, kKeyMapSize, kKeyCargoNum, kKeyInvisibleNum, kKeySmashRemain,
  kKeyTimeRemain, kKeyCargoPoint, kKeyTimePoint, kKeyClearPoint, kKeyCount
};
constexpr const char* kKeyNames[kKeyCount] = {"map",          "cargo",      "chara",      "mapsize",
                                               "cargonum",     "invisiblenum", "smashremain", "timeremain",
                                               "cargopoint",   "timepoint",  "clearpoint"};

// Compares keyword ids rather than text. An id of 0 or below is turned away first, so it can't
// match a name whose own lookup gives such an id.
int32_t OwnKey(int32_t keyword) {
  if (keyword <= 0) return -1;
  for (int32_t k = 0; k < kKeyCount; ++k)
    if (keyword == MgData_Keyword(kKeyNames[k])) return k;
  return -1;
}

// Up to max values of a comma list from p; stops at the first that does not parse and at the
// line's end. Returns the number read.
int32_t ReadValues(const char* p, int32_t* out, int32_t max) {
  int32_t n = 0;
  while (n < max) {
    p = MgData_SkipSpaces(p);
    if (!p || !MgData_ParseValue(p, &out[n])) break;
    ++n;
    const char* comma = Def_FindCharInLine(p, ',');
    // Def_FindCharInLine may hand back null or a place that holds no comma; either one ends the
    // list.
    if (!comma || *comma != ',') break;
    p = comma + 1;
  }
  return n;
}

// ---- the generator's working codes ------------------------------------------------------

constexpr int32_t kFree = 12, kWallCode = 13, kBlockCode = 14, kInvisibleCode = 15, kExitCode = 16;
// A working cell holds its kind in the low 16 bits and its marks above them. kVisited lies outside
// kFlagMask on purpose: a free cell with a cargo, 0x20000C, masks down to 12 and still counts as
// free, while a visited one, 0x1000000C, does not.
constexpr int32_t kFixed = 1 << 16, kObstacle = 1 << 20, kCargo = 1 << 21, kVisited = 1 << 28;
constexpr int32_t kFlagMask = 0x0FFF0000;  // bits 16 to 27
constexpr int32_t kLayoutTries = 200;      // layouts before the generator gives up
constexpr int32_t kDrawsPerCell = 64;      // random draws per wanted cell before a layout is given up

int32_t Low(int32_t cell) { return cell & 0xFFFF; }
bool WallLike(int32_t cell) { return Low(cell) == kWallCode || (cell & kObstacle) != 0; }

}  // namespace

// A failed read returns at once, so the record then holds whatever came before the bad line, with
// its sizes not yet cut to range.
int32_t Soukoban_ParseStage(const char* body, SOUKOBANSTAGE* stage) {
  std::memset(stage, 0, sizeof *stage);
  if (!body) return 0;
  int32_t row = 0, cargos = 0;
  char token[1024];
  for (const char* line = body; line && *line; line = Def_NextLine(line)) {
    const char* p = Def_SkipBlanks(line);
    if (!p || !*p) break;
    line = p;  // blank lines were skipped: the next line follows this one
    Def_ParseString(token, sizeof token, p);
    const int32_t key = OwnKey(MgData_Keyword(token));
    // Unknown keywords are passed over before the value is looked for, so such a line can't fail
    // the read even when it has no value.
    if (key < 0) continue;
    // Nothing after the "=" on the line fails the read; the next line's value is not this one's.
    const char* value = MgData_LineValue(p);
    if (!value) return 0;
    int32_t v[kSoukobanMapSize] = {};
    switch (key) {
      case kKeyMap: {
        const int32_t n = ReadValues(value, v, kSoukobanMapSize);
        if (n == 0) return 0;
        // The third map line is row 2, so five values go to entries 256 to 260. The rest of the
        // row stays 0, which is kSoukobanNothing and ends it. Rows past the 128th are parsed but
        // not stored.
        if (row < kSoukobanMapSize) std::copy(v, v + n, stage->map + row * kSoukobanMapSize);
        ++row;
        break;
      }
      case kKeyCargo:
        // A cargo needs both coordinates; with only one the line is ignored and takes no entry.
        if (ReadValues(value, v, 2) == 2 && cargos < kSoukobanCargos) stage->cargos[cargos++] = {1, 0, v[0], v[1]};
        break;
      case kKeyChara:
      case kKeyMapSize: {
        const int32_t n = ReadValues(value, v, 2);
        // The second value goes in through field[1], which relies on startY directly following
        // startX, and height directly following width, in SOUKOBANSTAGE.
        int32_t* field = key == kKeyChara ? &stage->startX : &stage->width;
        if (n >= 1) field[0] = v[0];
        if (n >= 2) field[1] = v[1];
        break;
      }
      case kKeyCargoNum: ReadValues(value, &stage->cargoCount, 1); break;
      case kKeyInvisibleNum: ReadValues(value, &stage->invisibleCount, 1); break;
      // Up to seven values fill entries 1 to 7; entry 0 keeps the zero from the memset.
      case kKeySmashRemain: ReadValues(value, stage->smashAllowance + 1, 7); break;
      case kKeyTimeRemain: ReadValues(value, &stage->timeLimit, 1); break;
      case kKeyCargoPoint: ReadValues(value, &stage->cargoPoint, 1); break;
      case kKeyTimePoint: ReadValues(value, &stage->timePoint, 1); break;
      case kKeyClearPoint: ReadValues(value, &stage->clearPoint, 1); break;
      default: break;
    }
  }
  // Sizes beyond the map are cut to it.
  stage->width = std::clamp(stage->width, 0, kSoukobanMapSize);
  stage->height = std::clamp(stage->height, 0, kSoukobanMapSize);
  // invisibleCount stays as read, since the generator limits it to the blocks it has listed.
  stage->cargoCount = std::clamp(stage->cargoCount, 0, kSoukobanCargos);
  return 1;
}

int32_t Soukoban_ReadStage(const char* section, SOUKOBANSTAGE* stage) {
  // Cleared here as well as in the parser, so a section that can't be loaded still leaves a zeroed
  // record.
  std::memset(stage, 0, sizeof *stage);
  char* body = MgData_LoadSection(kSoukobanDataFile, section);
  if (!body) return 0;
  const int32_t r = Soukoban_ParseStage(body, stage);
  MgData_Free(body);
  return r;
}

// Works from its own stack instead of recursing, so a large open area can't exhaust the call
// stack. A cell may be pushed by several neighbours; the visited test drops the repeats and ends
// the loop. The start must lie inside the map, as only the neighbours are range-checked.
void Soukoban_FloodFill(int32_t* map, int32_t width, int32_t height, int32_t x, int32_t y) {
  std::vector<std::pair<int32_t, int32_t>> todo{{x, y}};
  while (!todo.empty()) {
    const auto [cx, cy] = todo.back();
    todo.pop_back();
    int32_t& cell = map[cy * kSoukobanMapSize + cx];
    if ((cell & kVisited) != 0) continue;
    // The exit has a kind of its own, so as a start it is spread from without being marked.
    if ((cell & ~kFlagMask) == kFree) cell |= kVisited;
    // Tested after the marking: a cargo's cell counts as reached, but nothing beyond it is reached
    // through it.
    if ((cell & kCargo) != 0) continue;
    constexpr int32_t kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& s : kSteps) {
      const int32_t nx = cx + s[0], ny = cy + s[1];
      // Needed on both axes: with a fixed stride of 128, x = -1 would land on the last cell of the
      // row above.
      if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
      if ((map[ny * kSoukobanMapSize + nx] & ~kFlagMask) == kFree) todo.push_back({nx, ny});
    }
  }
}

// Fills a copy from the first exit in row order, so the visited marks never get into the caller's
// map. With no exit nothing is filled, and a single free cell is enough for false.
bool Soukoban_IsOpen(const int32_t* map, int32_t width, int32_t height) {
  std::vector<int32_t> copy(map, map + kSoukobanMapSize * kSoukobanMapSize);
  bool found = false;
  for (int32_t y = 0; y < height && !found; ++y)
    for (int32_t x = 0; x < width && !found; ++x)
      if (Low(copy[y * kSoukobanMapSize + x]) == kExitCode) {
        Soukoban_FloodFill(copy.data(), width, height, x, y);
        found = true;
      }
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if ((copy[y * kSoukobanMapSize + x] & ~kFlagMask) == kFree) return false;
  return true;
}

// Builds the stage in working codes inside map itself and turns them into cell kinds in the last
// pass. Border and exit are set once; obstacles and cargos are drawn again for each try. cargos is
// written from entry 0 in that last pass, so a failed run leaves it untouched.
int32_t Soukoban_GenerateStage(int32_t* map, SOUKOBANCARGO* cargos, int32_t w, int32_t h, int32_t cargoCount,
                               int32_t invisibleCount) {
  if (w < 5 || h < 5 || w > kSoukobanMapSize || h > kSoukobanMapSize) return 0;
  auto at = [map](int32_t x, int32_t y) -> int32_t& { return map[y * kSoukobanMapSize + x]; };
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) at(x, y) = kFree;
  for (int32_t x = 0; x < w; ++x) at(x, 0) = at(x, h - 1) = kWallCode | kFixed;
  for (int32_t y = 1; y < h - 1; ++y) at(0, y) = at(w - 1, y) = kWallCode | kFixed;

  int32_t side = 0;
  const uint32_t r = MgRandom(5);
  if (r <= 1) {
    // From 10 rows up the exit lies between row 3 and row h - 4, away from the corners: h = 10
    // gives 3 to 6. Smaller stages use the middle.
    const int32_t e = h >= 10 ? static_cast<int32_t>(MgRandom(static_cast<uint32_t>(h - 6))) + 3 : h / 2;
    const int32_t ex = r == 0 ? 0 : w - 1, step = r == 0 ? 1 : -1;
    at(ex, e) = kExitCode | kFixed;
    // kFixed makes these two cells differ from plain kFree, which the draws below test for
    // exactly, so the way in from the exit gets no obstacle or cargo.
    at(ex + step, e) = at(ex + 2 * step, e) = kFree | kFixed;
    side = r == 0 ? 1 : 2;
  } else {
    const int32_t e = w >= 10 ? static_cast<int32_t>(MgRandom(static_cast<uint32_t>(w - 6))) + 3 : w / 2;
    at(e, h - 1) = kExitCode | kFixed;
    at(e, h - 2) = at(e, h - 3) = kFree | kFixed;
    side = 4;
  }

  const int32_t wanted = std::clamp(cargoCount, 0, kSoukobanCargos);
  bool open = false;
  for (int32_t attempt = 0; attempt < kLayoutTries && !open; ++attempt) {
    // Takes off the last try's marks but keeps kFixed, so the border, exit and entrance survive.
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) at(x, y) &= ~(kObstacle | kCargo);
    // Between 10 and 19 percent of the inner cells: a 12 x 12 stage with a draw of 5 gets 15 * 10
    // * 10 / 100 = 15 obstacles.
    const int32_t n = (static_cast<int32_t>(MgRandom(10)) + 10) * (w - 2) * (h - 2) / 100;
    int32_t marked = 0;
    // The draw limit keeps a crowded map from looping forever. Falling short of n obstacles is
    // accepted, whereas a missing cargo fails the try.
    for (int64_t draws = 0; marked < n && draws < int64_t{kDrawsPerCell} * (n + 1); ++draws) {
      const int32_t x = static_cast<int32_t>(MgRandom(static_cast<uint32_t>(w)));
      const int32_t y = static_cast<int32_t>(MgRandom(static_cast<uint32_t>(h)));
      if (at(x, y) == kFree) at(x, y) |= kObstacle, ++marked;
    }
    int32_t placed = 0;
    for (int64_t draws = 0; placed < wanted && draws < int64_t{kDrawsPerCell} * (wanted + 1); ++draws) {
      // Inner cells only, so the four neighbours read below exist.
      const int32_t x = static_cast<int32_t>(MgRandom(static_cast<uint32_t>(w - 2))) + 1;
      const int32_t y = static_cast<int32_t>(MgRandom(static_cast<uint32_t>(h - 2))) + 1;
      if (at(x, y) != kFree) continue;
      const int32_t walls = WallLike(at(x - 1, y)) + WallLike(at(x + 1, y)) + WallLike(at(x, y - 1)) + WallLike(at(x, y + 1));
      // Keeps cargos out of corners: (1, 1) touches the border on two sides and is refused.
      // Obstacles count as walls here, so they must be drawn before the cargos.
      if (walls > 1) continue;
      at(x, y) |= kCargo;
      ++placed;
    }
    open = placed == wanted && Soukoban_IsOpen(map, w, h);
  }
  if (!open) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) at(x, y) = kSoukobanNothing;
    return 0;
  }

  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      if ((at(x, y) & kObstacle) != 0) at(x, y) = kWallCode;
  for (int32_t y = 1; y < h - 1; ++y)
    for (int32_t x = 1; x < w - 1; ++x) {
      // An exact compare, so the border and walls already fixed are passed over. Neighbours are
      // compared by Low, which ignores kFixed, so marking during the scan doesn't change later
      // counts.
      if (at(x, y) != kWallCode) continue;
      const int32_t walls = (Low(at(x - 1, y)) == kWallCode) + (Low(at(x + 1, y)) == kWallCode) +
                            (Low(at(x, y - 1)) == kWallCode) + (Low(at(x, y + 1)) == kWallCode);
      if (walls >= 2) at(x, y) |= kFixed;
    }
  std::vector<int32_t> listed;
  for (int32_t y = 1; y < h - 1; ++y)
    for (int32_t x = 1; x < w - 1; ++x)
      if (at(x, y) == kWallCode) {
        // Inner walls with fewer than two wall neighbours become blocks. Only the first 127 can be
        // drawn as invisible; later ones stay plain blocks.
        at(x, y) = kBlockCode;
        if (listed.size() < 127) listed.push_back(y * kSoukobanMapSize + x);
      }
  // Capped at the number listed, because a draw that hits a converted block is repeated and a
  // larger count would never run out.
  for (int32_t k = std::min(static_cast<int32_t>(listed.size()), std::max(invisibleCount, 0)); k > 0;) {
    int32_t& cell = map[listed[MgRandom(static_cast<uint32_t>(listed.size()))]];
    if (cell == kBlockCode) cell = kInvisibleCode, --k;
  }
  int32_t out = 0;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      int32_t& cell = at(x, y);
      switch (Low(cell)) {
        case kFree:
          if ((cell & kCargo) != 0 && out < kSoukobanCargos) cargos[out++] = {1, 0, x, y};
          cell = kSoukobanFloor;
          break;
        case kWallCode: cell = kSoukobanWall; break;
        case kBlockCode: cell = kSoukobanBlock; break;
        case kInvisibleCode: cell = kSoukobanInvisible; break;
        case kExitCode: cell = kSoukobanExit; break;
        default: break;
      }
    }
  return side;
}
