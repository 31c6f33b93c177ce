// The ship game's data sections and rules.
#include "minigame/ship_rules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "minigame/mg_data.h"
#include "minigame/mg_random.h"
#include "storage/def_reader.h"

namespace {

constexpr const char* kDataFile = "mg06_ini.txt";

constexpr IRECT kTypeBoxes[kShipTypes + 1] = {
    {0, 0, 0, 0},         {-32, -32, 32, 17}, {-24, -39, 24, 49}, {-32, -32, 32, 22}, {-36, -30, 32, 22},
    {-45, -36, 43, 12},   {-48, -48, 48, 20}, {-49, -40, 43, 16}, {-22, -28, 18, 12}, {-36, -36, 36, 22},
    {-36, -14, 36, 14},   {-22, -45, 26, 43}, {-109, -30, 110, 30},
};

// One value of a line: blanks (not line ends) skipped first, so a line's values end at its end.
// False when there is none or it does not parse; next gets the position after the next comma
// of the line, or null.
bool LineValue(const char*& p, int32_t* out) {
  if (!p) return false;
  while (*p == ' ' || *p == '\t') ++p;
  const char* v = p;
  const char* comma = Def_FindCharInLine(v, ',');
  p = comma && *comma == ',' ? comma + 1 : nullptr;
  if (*v == '\0' || *v == '\n' || *v == '\r' || *v == ',') return false;
  return MgData_ParseValue(v, out);
}

// n values of a line; one that is missing or does not parse leaves 0.
void LineValues(const char* p, int32_t* out, int n) {
  for (int i = 0; i < n; ++i) {
    int32_t v = 0;
    out[i] = LineValue(p, &v) ? v : 0;
  }
}

bool Is(int32_t keyword, const char* name) { return keyword != 0 && keyword == MgData_Keyword(name); }

// Calls line(keyword, values) for every line with a keyword of names; false when one of them
// has no "=".
template <typename F>
bool ForEachLine(const char* body, const char* const* names, int count, F&& line) {
  char token[64];
  for (const char* p = Def_SkipBlanks(body); p && *p; p = Def_SkipBlanks(Def_EndOfLine(p))) {
    Def_ParseString(token, sizeof token, p);
    const int32_t keyword = MgData_Keyword(token);
    bool known = false;
    for (int i = 0; i < count && !known; ++i) known = Is(keyword, names[i]);
    if (!known) continue;
    const char* eq = Def_FindEquals(p);
    if (!eq) return false;
    line(keyword, eq + 1);
  }
  return true;
}

// The body of section name in text, or null (the caller frees it).
char* FindSection(const char* text, const char* name) {
  const size_t size = std::strlen(text) + 4;
  char* body = static_cast<char*>(std::calloc(size, 1));
  if (body && Def_FindSection(text, name, body, size)) return body;
  std::free(body);
  return nullptr;
}

int32_t Draw(int32_t from, int32_t to) {
  // An upper value below the lower one takes the lower value.
  if (to <= from) return from;
  const int64_t span = static_cast<int64_t>(to) - from;
  return static_cast<int32_t>(from + static_cast<int64_t>(MgRandom(static_cast<uint32_t>(span))));
}

int32_t Sign(int32_t v) { return v > 0 ? 1 : -1; }
int32_t Magnitude(int32_t v) { return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v); }

// The type-7 cycle: a cell (-1 none), an attribute change (1 collidable, -1 not, 0 none) and a
// wait after the step.
struct CYCLESTEP {
  int32_t cell, collide, wait;
};
constexpr CYCLESTEP kCycle[] = {
    {-1, 0, kShipCycleWait}, {SHIPCELL_A, 0, 0}, {SHIPCELL_A, 0, 0}, {SHIPCELL_R, 1, 0},
    {SHIPCELL_B, 0, 0},      {SHIPCELL_Q, 0, 0}, {SHIPCELL_T, 0, kShipCycleWait}, {SHIPCELL_Q, 0, 0},
    {SHIPCELL_B, 0, 0},      {SHIPCELL_B, 0, 0}, {SHIPCELL_R, -1, 0}, {SHIPCELL_A, 0, kShipCycleWait},
};
constexpr int32_t kCycleSteps = static_cast<int32_t>(sizeof kCycle / sizeof kCycle[0]);

int32_t Add32(int32_t a, int32_t b) {
  const int64_t v = static_cast<int64_t>(a) + b;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// Steering along one axis: the offset takes what it can within the limit, the camera scrolls by
// the excess within 0 to high (never against the push), the ship moves by both.
void Axis(int32_t* offset, int32_t* camera, int32_t* ship, int32_t d, int32_t high, bool scroll, int32_t* scrolled) {
  const int64_t wanted = static_cast<int64_t>(*offset) + d;
  int64_t taken = d;
  int64_t moved = 0;
  if (wanted > kShipOffsetLimit || wanted < -kShipOffsetLimit) {
    const int32_t held = wanted > 0 ? kShipOffsetLimit : -kShipOffsetLimit;
    taken = held - *offset;
    if (scroll) {
      const int64_t excess = wanted - held;
      int64_t target = static_cast<int64_t>(*camera) + excess;
      if (target > high) target = high;
      if (target < 0) target = 0;
      if ((excess > 0 && target < *camera) || (excess < 0 && target > *camera)) target = *camera;
      moved = target - *camera;
      *camera = static_cast<int32_t>(target);
    }
    *offset = held;
  } else {
    *offset = static_cast<int32_t>(wanted);
  }
  *ship = Add32(*ship, static_cast<int32_t>(taken + moved));
  if (scrolled) *scrolled = static_cast<int32_t>(moved);
}

}  // namespace

IRECT Ship_TypeBox(int32_t type) { return type >= 1 && type <= kShipTypes ? kTypeBoxes[type] : IRECT{0, 0, 0, 0}; }

IRECT Ship_ShipBox(int32_t x, int32_t y) { return {Add32(x, -20), Add32(y, -38), Add32(x, 20), Add32(y, 38)}; }

bool Ship_ParseKind(const char* body, SHIPOBJECTDEF* def) {
  static constexpr const char* kNames[] = {"type", "score", "effect", "attrib", "movetype", "movevalue"};
  return ForEachLine(body, kNames, 6, [def](int32_t k, const char* v) {
    if (Is(k, "type")) {
      LineValues(v, &def->type, 1);
    } else if (Is(k, "score")) {
      LineValues(v, &def->score, 1);
    } else if (Is(k, "effect")) {
      int32_t e[2];
      LineValues(v, e, 2);
      def->effectKind = e[0];
      def->effectFrames = e[1];
    } else if (Is(k, "attrib")) {
      int32_t bits = 0;
      LineValues(v, &bits, 1);
      def->attrib |= bits;
    } else if (Is(k, "movetype")) {
      int32_t m[3];
      LineValues(v, m, 3);
      def->moveMode = m[0];
      def->p1 = m[1];
      def->p2 = m[2];
    } else {
      LineValues(v, def->moveValues, 4);
    }
  });
}

bool Ship_ParseStage(const char* text, int32_t n, SHIPSTAGE* stage) {
  std::memset(stage, 0, sizeof *stage);
  if (!text || n < 1 || n > 99) return false;
  char name[16];
  std::snprintf(name, sizeof name, "STAGE%02d", n);
  char* body = FindSection(text, name);
  if (!body) return false;
  static constexpr const char* kNames[] = {"stageno", "fieldsize", "startpoint", "goalline", "obj"};
  const bool ok = ForEachLine(body, kNames, 5, [text, stage](int32_t k, const char* v) {
    if (Is(k, "stageno")) {
      LineValues(v, &stage->number, 1);
    } else if (Is(k, "fieldsize")) {
      LineValues(v, &stage->fieldWidth, 2);
    } else if (Is(k, "startpoint")) {
      LineValues(v, &stage->startX, 2);
    } else if (Is(k, "goalline")) {
      LineValues(v, &stage->goalA, 2);
    } else if (stage->objectCount < kShipObjects) {  // obj lines past the table are ignored
      // kind, x, y [, a [, b]]
      char kind[64] = {};
      const char* p = Def_SkipBlanks(v);
      if (!p || *p == '\0') return;
      const char* comma = Def_FindCharInLine(p, ',');
      if (*comma != ',') return;
      Def_ParseString(kind, sizeof kind, p);
      p = comma + 1;
      SHIPOBJECTDEF def{};
      if (!LineValue(p, &def.x) || !p || !LineValue(p, &def.y)) return;
      if (p) {
        if (!LineValue(p, &def.a)) return;
        def.flags |= SHIPDEF_RANGE_A;
        if (p) {
          if (!LineValue(p, &def.b)) return;
          def.flags |= SHIPDEF_RANGE_B;
        }
      }
      char* kindBody = kind[0] ? FindSection(text, kind) : nullptr;
      const bool kindOk = kindBody && Ship_ParseKind(kindBody, &def);
      std::free(kindBody);
      if (kindOk) stage->objects[stage->objectCount++] = def;
    }
  });
  std::free(body);
  if (!ok) std::memset(stage, 0, sizeof *stage);
  return ok;
}

bool Ship_ReadStage(int32_t n, SHIPSTAGE* stage) {
  std::memset(stage, 0, sizeof *stage);
  char* text = MgData_LoadFile(kDataFile);
  if (!text) return false;
  const bool ok = Ship_ParseStage(text, n, stage);
  MgData_Free(text);
  return ok;
}

void ShipObject_Setup(SHIPOBJECT* o, const SHIPOBJECTDEF& def, int32_t slot, int32_t picX, int32_t picY) {
  *o = SHIPOBJECT{};
  o->life = SHIPLIFE_LIVE;
  o->slot = slot;
  o->def = def;
  o->x = def.x;
  o->y = def.y;
  if ((def.flags & SHIPDEF_RANGE_A) && def.a != def.x) o->x = Draw(def.x, def.a);
  if ((def.flags & SHIPDEF_RANGE_B) && def.b != def.y) o->y = Draw(def.y, def.b);
  o->picX = picX;
  o->picY = picY;
  // The pictures are centred on the object's position (their offsets are minus half their size),
  // and the type's box is measured from that position.
  o->hit = Ship_TypeBox(def.type);
  o->alpha = 255;
  if (def.type == 7) {
    o->def.attrib |= SHIPATTR_NEVER;
    o->cycleStep = 1;  // the first step's wait is under way
    o->cycleTimer = kShipCycleWait;
    o->cell = SHIPCELL_A;
  }
}

void ShipObject_StepCycle(SHIPOBJECT* o) {
  if (o->cycleTimer > 0) {
    --o->cycleTimer;
    return;
  }
  if (o->cycleStep < 0 || o->cycleStep >= kCycleSteps) o->cycleStep = 0;
  const CYCLESTEP& s = kCycle[o->cycleStep];
  if (s.cell >= 0) o->cell = s.cell;
  if (s.collide > 0) o->def.attrib &= ~SHIPATTR_NEVER;
  if (s.collide < 0) o->def.attrib |= SHIPATTR_NEVER;
  // A step of waiting alone spends its own update on the wait.
  o->cycleTimer = s.cell < 0 && s.wait > 0 ? s.wait - 1 : s.wait;
  o->cycleStep = (o->cycleStep + 1) % kCycleSteps;
}

void ShipObject_Move(SHIPOBJECT* o) {
  const int32_t* v = o->def.moveValues;
  switch (o->def.moveMode) {
    case SHIPMOVE_WANDER:
      if (o->stepsX > 0 || o->stepsY > 0) {
        if (o->stepsX > 0) {
          o->x = Add32(o->x, o->stepX);
          --o->stepsX;
        }
        if (o->stepsY > 0) {
          o->y = Add32(o->y, o->stepY);
          --o->stepsY;
        }
      } else if (static_cast<int64_t>(MgRandom(100)) <= o->def.p1) {
        const int32_t dx = Draw(v[0], v[2]), dy = Draw(v[1], v[3]);
        o->stepsX = Magnitude(dx);
        o->stepsY = Magnitude(dy);
        o->stepX = Sign(dx);
        o->stepY = Sign(dy);
      }
      break;
    case SHIPMOVE_DRIFT:
      o->x = Add32(o->x, o->def.p1);
      o->y = Add32(o->y, o->def.p2);
      break;
    case SHIPMOVE_DASH:
      if (!o->dashing && static_cast<int64_t>(o->shipY) - o->y < o->def.p1 &&
          static_cast<int64_t>(o->y) - o->shipY < o->def.p1) {
        o->dashing = true;
        o->stepX = Draw(v[0], v[2]);
        o->stepY = Draw(v[1], v[3]);
      }
      if (o->dashing) {
        o->x = Add32(o->x, o->stepX);
        o->y = Add32(o->y, o->stepY);
      }
      break;
    default:
      break;
  }
}

void ShipObject_Update(SHIPOBJECT* o) {
  if (o->life == SHIPLIFE_LIVE) {
    if (o->def.type == 7) ShipObject_StepCycle(o);
    if (o->def.moveMode != SHIPMOVE_STILL) ShipObject_Move(o);
  } else if (o->life == SHIPLIFE_HIT) {
    ++o->blinkFrames;
    if (o->blinkFrames >= kShipBlinkFrames) {
      o->alpha = 0;
      o->life = SHIPLIFE_GONE;
    } else {
      o->alpha = o->blinkFrames % 4 == 0 ? 128 : 32;
    }
  }
}

bool ShipObject_HitTest(const SHIPOBJECT& o, int32_t shipX, int32_t shipY, bool attack, IRECT* out) {
  if (o.life != SHIPLIFE_LIVE || (o.def.attrib & SHIPATTR_NEVER)) return false;
  if ((o.def.attrib & SHIPATTR_ATTACK_ONLY) && !attack) return false;
  const IRECT box = {Add32(o.x, o.hit.left), Add32(o.y, o.hit.top), Add32(o.x, o.hit.right),
                     Add32(o.y, o.hit.bottom)};
  return Util_IntersectRects(box, Ship_ShipBox(shipX, shipY), out);
}

int32_t Ship_AddScore(int32_t score, int32_t n) {
  if (n < -kShipMaxScore) return 0;
  if (score > kShipMaxScore - 1) return score;
  const int64_t v = static_cast<int64_t>(score) + n;
  return v < 0 ? 0 : v > kShipMaxScore ? kShipMaxScore : static_cast<int32_t>(v);
}

void Ship_Steer(SHIPVIEW* view, int32_t dx, int32_t dy, int32_t* scrolledX, int32_t* scrolledY) {
  const int32_t highX = view->fieldWidth > 0 ? view->fieldWidth - 1 : 0;
  const int32_t highY = view->fieldHeight > 0 ? view->fieldHeight - 1 : 0;
  Axis(&view->offsetX, &view->cameraX, &view->shipX, dx, highX, true, scrolledX);
  // Down stops at the offset's limit; only a push up scrolls the view.
  Axis(&view->offsetY, &view->cameraY, &view->shipY, dy, highY, dy < 0, scrolledY);
}
