// Streaks: up to 10,000 thin flat-colour diamonds that fall along one direction (rain, speed
// lines), and the strip draw every weather effect shares.
#include <cmath>
#include <cstring>

#include "graphics/gfx_device.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/renderer.h"
#include "graphics/weather.h"
#include "graphics/weather_internal.h"

// Simulates one shared pool of falling four-corner streaks and draws it in two depth classes.
// Starting places the whole pool and leaves it idle; each update then activates one more item
// until the target count is reached, moves the active ones and projects them, which either stores
// their screen corners or sends them back to the start. Drawing only reads those stored corners,
// so it shows the state of the last update or warm-up.
STREAKEFFECT StreakEffect;

namespace {

STREAKEFFECT& E() { return StreakEffect; }

constexpr uint32_t kStreakDrawMode = 0x13010005u;
constexpr float kTwoPi = 6.2831854820251465f;

void ResetItem(STREAKITEM& it) {
  const float theta = (Weather_U() - 0.5f) * E().spread + E().direction;
  const float headY = -500.0f - Weather_U() * 2000.0f;
  float headX = (Weather_U() - 0.5f) * 2000.0f;
  // For a streak heading down, the shift below makes the random headX the point where it crosses y
  // = 0: at 45 degrees from headY -1000 it starts 1000 further left.
  const float sn = std::sin(theta), cs = std::cos(theta);
  // Start far enough upwind that the streak crosses the screen.
  if (sn > 0.0f)
    headX += headY / std::tan(theta);
  else if (sn < 0.0f)
    headX -= headY / std::tan(theta);
  const float v = (Weather_U() - 0.5f) * 0.4f + E().speed;
  it.vx = cs * v;
  it.vy = sn * v;
  it.x[0] = headX;
  it.y[0] = headY;
  // Corners 1 and 2 lie lengthFactor to either side of a point a third of a step behind the head,
  // corner 3 a full step behind. Straight down at speed 9 with factor 1 they are (x-1, y-3), (x+1,
  // y-3) and (x, y-9).
  const float bx = headX - it.vx / 3.0f, by = headY - it.vy / 3.0f;
  it.x[1] = bx - it.lengthFactor * sn;
  it.y[1] = by - it.lengthFactor * cs;
  it.x[2] = bx + it.lengthFactor * sn;
  it.y[2] = by + it.lengthFactor * cs;
  it.x[3] = headX - it.vx;
  it.y[3] = headY - it.vy;
  it.visible = 0;
}

void Activate(STREAKITEM& it) {
  it.active = 1;
  it.cls = it.z <= kWeatherFarClass ? 0 : 1;
  it.level = it.cls == 0 ? Weather_Random(78) + 50 : Weather_Random(50) + 100;
}

bool Inside(float x, float y) { return x > 0.0f && x < 1280.0f && y > 0.0f && y < 720.0f; }

// Projects the item's points; false when it left the view (and was reset).
bool Project(STREAKITEM& it) {
  float px[4], py[4];
  if (E().tilt == 0) {
    // Without tilt the scale is fixed at start, so an item above 1.2 is reset on each call and
    // stays hidden.
    if (it.s > 1.2f || it.y[0] > 800.0f) {
      ResetItem(it);
      return false;
    }
    for (int k = 0; k < 4; ++k) {
      px[k] = 1.5f * it.s * it.x[k] + 512.0f;
      py[k] = it.s * it.y[k] + 307.0f;
    }
  } else {
    const WEATHERTILT tilt(E().tilt);
    float ks[4];
    for (int k = 0; k < 4; ++k) ks[k] = tilt.Scale(it.y[k], it.z);
    if (ks[3] > 1.2f || it.y[0] > 800.0f) {
      ResetItem(it);
      return false;
    }
    for (int k = 0; k < 4; ++k) {
      px[k] = 1.5f * ks[k] * it.x[k] + 512.0f;
      py[k] = tilt.Height(it.y[k], it.z) * ks[k] + 307.0f;
    }
  }
  it.visible = Inside(px[0], py[0]) || Inside(px[3], py[3]) ? 1 : 0;
  if (it.visible) {
    std::memcpy(it.px, px, sizeof(px));
    std::memcpy(it.py, py, sizeof(py));
  }
  // True also covers an item that is merely off screen, so one still falling towards the view
  // keeps its position.
  return true;
}

void Advance(STREAKITEM& it, float steps) {
  const float dx = it.vx * steps, dy = it.vy * steps;
  for (int k = 0; k < 3; ++k) {
    it.x[k] += dx;
    it.y[k] += dy;
  }
  it.x[3] = it.x[0] - it.vx;
  it.y[3] = it.y[0] - it.vy;
}

void Draw(int32_t cls, bool map) {
  if (!E().running || !GfxReady || !GfxDevice.device) return;
  GfxDevice_SetDrawMode(kStreakDrawMode);
  GfxDevice_SetStageTexture(nullptr);
  static constexpr float kZero[4] = {0, 0, 0, 0};
  const int32_t n = kStreakItems;
  for (int32_t i = 0; i < n; ++i) {
    const STREAKITEM& it = E().items[i];
    if (!it.active || !it.visible || it.cls != cls) continue;
    // The level fills all four colour bytes: 100 is 0x64 and gives 0x64646464.
    const uint32_t c = static_cast<uint32_t>(it.level) & 0xFFu;
    Weather_DrawStrip(it.px, it.py, kZero, kZero, c * 0x01010101u, map);
  }
}

void SetDefaultParams(STREAKEFFECT& e) {
  e.activeCount = 0;
  e.targetCount = 256;
  e.speed = 10.0f;
  e.direction = kTwoPi / 4.0f;  // straight down
  e.spread = kTwoPi / 36.0f;    // ten degrees
  e.tilt = 0;
  e.widthRange = 200;
  e.lengthRange = 100;
  e.stored[0] = e.stored[1] = 0;
}

// The defaults hold before the first reset (the items start inactive: zero, untouched, so the
// program's start does not take their pages).
const bool g_defaults = (SetDefaultParams(E()), true);

}  // namespace

// Corners 1 and 2 form the edge the two triangles share. Only position, diffuse and u, v are
// written; other vertex fields keep what ScratchVertices holds. The device must exist, which Draw
// checks beforehand.
void Weather_DrawStrip(const float x[4], const float y[4], const float u[4], const float v[4], uint32_t colour,
                       bool map) {
  for (int k = 0; k < 4; ++k) {
    SCREENVERTEX& s = ScratchVertices[k];
    s.x = map ? GfxDevice_MapX(x[k]) : x[k];
    s.y = map ? GfxDevice_MapY(y[k]) : y[k];
    s.diffuse = colour;
    s.u = u[k];
    s.v = v[k];
  }
  GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, ScratchVertices, sizeof(SCREENVERTEX));
}

// The running flag is left alone: an effect in progress goes on with the defaults, and its items
// come back one per update from where they stood.
void StreakEffect_Reset() {
  STREAKEFFECT& e = E();
  SetDefaultParams(e);
  for (STREAKITEM& it : e.items) it.active = 0;
}

// Changes reach items at different times: tilt and count at the next update, speed, direction and
// spread when an item is next reset, the two ranges at the next start.
bool StreakEffect_SetParam(int32_t type, int32_t value) {
  STREAKEFFECT& e = E();
  switch (type) {
    case 1:
    case 2: e.stored[type - 1] = value; return true;
    case 3: e.tilt = value; return true;
    case 4: e.speed = static_cast<float>(value) * 0.1f; return true;
    case 5: e.targetCount = value < 0 ? 0 : value > kStreakItems ? kStreakItems : value; return true;
    case 7: e.widthRange = value; return true;
    case 8: e.lengthRange = value; return true;
    // Tenths of a degree away from straight down: 0 gives 90 degrees and 300 gives 60, which
    // drifts right.
    case 9: e.direction = static_cast<float>(900 - value) / 3600.0f * kTwoPi; return true;
    case 10: e.spread = static_cast<float>(value) / 3600.0f * kTwoPi; return true;
    default: return false;
  }
}

void StreakEffect_Start(int32_t warmUpSteps) {
  STREAKEFFECT& e = E();
  if (e.running) return;
  for (STREAKITEM& it : e.items) {
    it.active = 0;
    it.z = (Weather_U() - 0.7f) * 2000.0f;
    // Only a negative z gets a real scale; 0 collapses the untilted corners onto (512, 307), so
    // nothing shows.
    it.s = it.z < 0.0f ? 1.0f / (-it.z * kWeatherPerspective) : 0.0f;
    it.width = static_cast<float>(Weather_Random(e.widthRange) + e.widthRange / 2);
    it.lengthFactor = static_cast<float>(Weather_Random(e.lengthRange) + e.lengthRange / 2) / 100.0f;
    ResetItem(it);
  }
  e.activeCount = 0;
  if (warmUpSteps != 0) StreakEffect_WarmUp(warmUpSteps);
  e.running = 1;
}

void StreakEffect_WarmUp(int32_t steps) {
  STREAKEFFECT& e = E();
  e.activeCount = e.targetCount;
  const float n = static_cast<float>(steps);
  for (int32_t i = 0; i < e.activeCount; ++i) {
    STREAKITEM& it = e.items[i];
    Activate(it);
    Advance(it, n);
    Project(it);  // an item already past the view starts over
  }
}

void StreakEffect_Stop() { E().running = 0; }

void StreakEffect_Clear() {
  StreakEffect_Stop();
  for (STREAKITEM& it : E().items) it.active = 0;
  E().activeCount = 0;
}

void StreakEffect_Update() {
  STREAKEFFECT& e = E();
  if (!e.running) return;
  // From zero, a target of 256 takes 256 updates to reach; a lowered target applies at once.
  if (e.activeCount < e.targetCount)
    ++e.activeCount;
  else
    e.activeCount = e.targetCount;
  for (int32_t i = 0; i < kStreakItems; ++i) {
    STREAKITEM& it = e.items[i];
    const bool counted = i < e.activeCount;
    // Beyond the count, an item still on screen runs out before it goes idle.
    if (!counted && !(it.active && it.visible)) {
      it.active = 0;
      continue;
    }
    if (!it.active) Activate(it);
    // The tail takes the head's old position, so this has to precede the move.
    it.x[3] = it.x[0];
    it.y[3] = it.y[0];
    for (int k = 0; k < 3; ++k) {
      it.x[k] += it.vx;
      it.y[k] += it.vy;
    }
    const bool kept = Project(it);
    if (!counted && (!kept || !it.visible)) it.active = 0;
  }
}

void StreakEffect_DrawBack(bool map) { Draw(0, map); }
void StreakEffect_DrawFront(bool map) { Draw(1, map); }
