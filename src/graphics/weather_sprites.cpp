// The two sprite effects: spinning sprites animated from a sheet of cells (petals, leaves,
// confetti) and plain falling sprites of one image (snow).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/frame_clock.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/renderer.h"
#include "graphics/weather.h"
#include "graphics/weather_internal.h"

// Runs both sprite effects over fixed item tables, with one Update per drawn frame and two draw
// passes that read only what Update left. Load resets the parameters to defaults, so SetParam
// belongs after it; Start then lays out the whole table and sets running, without which Update and
// the draws return at once. Update brings in one more item per frame, moves each active one,
// projects it to the screen and eases its fade. An item that falls out or comes too near fades out
// and re-enters at the top with the same depth. The random numbers share one sequence, so changing
// the order of draws changes a seeded run.
SPRITEFALLEFFECT SpriteFallEffect;
SPINSPRITEEFFECT SpinSpriteEffect;

namespace {

// ---- the sprite sheets' cell tables ----

struct SPINTABLES {
  SPINVARIANT large[4];  // 4 x 4 cells of 64 pixels, row by row
  SPINVARIANT small[5];  // 6 x 6 cells of 40 pixels, nine forward and back

  // Texture coordinates count in 256ths of the sheet. A large cell starts one unit in and steps by
  // 63, so column 3 covers 190 to 253 and stays inside the edge. A small cell is 40 units wide and
  // steps by 42, so column 5 covers 211 to 251 and neighbours are two units apart.
  SPINTABLES() {
    for (uint32_t i = 0; i < 4; ++i) {
      SPINVARIANT& v = large[i];
      v.id = i;
      v.cells = 16;
      v.cellPixels = 64;
      v.cellUv = 0.24609375f;
      for (int c = 0; c < 16; ++c) {
        v.u[c] = 0.00390625f + 0.24609375f * static_cast<float>(c % 4);
        v.v[c] = 0.00390625f + 0.24609375f * static_cast<float>(c / 4);
      }
    }
    // The fifth run repeats the cells of the first, so an even draw among the five variants picks
    // those cells two times in five.
    static constexpr int kFirst[5] = {0, 9, 18, 27, 0};
    static constexpr uint32_t kIds[5] = {0, 1, 2, 3, 1};
    for (int i = 0; i < 5; ++i) {
      SPINVARIANT& v = small[i];
      v.id = kIds[i];
      v.cells = 16;
      v.cellPixels = 40;
      v.cellUv = 0.15625f;
      for (int c = 0; c < 16; ++c) {
        // Cells run up to the ninth and back without repeating either end: for a run starting at
        // 9, steps 0 to 8 give 9 to 17, step 9 gives 16 and step 15 gives 10, after which the
        // animation wraps to 9.
        const int cell = kFirst[i] + (c <= 8 ? c : 16 - c);
        v.u[c] = 0.00390625f + 0.1640625f * static_cast<float>(cell % 6);
        v.v[c] = 0.00390625f + 0.1640625f * static_cast<float>(cell / 6);
      }
    }
  }
};
// Items keep pointers into these tables, so they must outlive every started effect and stay at a
// fixed address.
const SPINTABLES g_tables;

// Closes a fixed share of the remaining gap per call. At 0.02 about half of the gap is left after
// 35 frames.
float Ease(float v, float target, float factor) { return v + (target - v) * factor; }

// A null or empty name gives no image. The effect can still be started and stepped then, but its
// draw passes return early.
CDisplayObject* MakeImage(const char* name) {
  if (!name || !*name) return nullptr;
  CDisplayObject* o = CDisplayObject::Create(name, 0, nullptr, 0, true, nullptr);
  if (o) D3DRender_BuildGeometry(o);
  return o;
}

// Takes the pointer by reference to null it, so a second call does nothing.
void FreeImage(CDisplayObject*& image) {
  if (image) CDisplayObject::Destroy(image, true);
  image = nullptr;
}

// The global fade-in after a start with a fade-in time.
void StepGlobalFade(int32_t fadeInTime, uint32_t fadeStart, int32_t* globalFade) {
  if (fadeInTime <= 0 || *globalFade >= 255) return;
  // Unsigned subtraction keeps the elapsed time right when the clock wraps past zero.
  const uint32_t elapsed = Clock_Now() - fadeStart;
  // The comparison comes first, so the elapsed time handed on as signed is below fadeInTime and
  // fits. Halfway through the fade the result is about half of 255.
  const int32_t f = elapsed >= static_cast<uint32_t>(fadeInTime) ? 255
                                                               : MulDiv(255, static_cast<int32_t>(elapsed), fadeInTime);
  *globalFade = std::clamp(f, 0, 255);
}

// Both effects' records share these fields: running, items (each with active), activeCount,
// targetCount, image and the global fade's fadeInTime, fadeStart and globalFade.

// Starts the global fade: from nothing when there is a fade-in time, else fully shown.
template <class EFFECT>
void BeginGlobalFade(EFFECT& e) {
  if (e.fadeInTime > 0) {
    e.globalFade = 0;
    e.fadeStart = Clock_Now();
  } else {
    e.globalFade = 255;
  }
}

// One more item each frame up to the target; a lowered target applies at once.
template <class EFFECT>
void GrowActiveCount(EFFECT& e) {
  // With the default target of 256, a start from zero needs 256 frames to bring in the whole
  // table.
  if (e.activeCount < e.targetCount)
    ++e.activeCount;
  else
    e.activeCount = e.targetCount;
}

// Stops the effect, puts every item out and frees the image.
template <class EFFECT>
void StopAndClear(EFFECT& e) {
  // The parameters and item positions stay as they are; the next Load resets the former and the
  // next Start the latter.
  e.running = 0;
  for (auto& it : e.items) it.active = 0;
  e.activeCount = 0;
  FreeImage(e.image);
}

// Scales the item's own alpha by the effect's fade and leaves the colour white: 128 under a fade
// of 128 gives 64.
uint32_t Modulated(int32_t alpha, int32_t globalFade) {
  int64_t a = int64_t{alpha} * globalFade / 255;
  a = std::clamp<int64_t>(a, 0, 255);
  return (static_cast<uint32_t>(a) << 24) | 0xFFFFFFu;
}

void UseTexture(CDisplayObject* image) {
  GfxDevice_SetDrawMode(0);
  GfxDevice_SetStageTexture(image && image->textures ? image->textures[0] : GpuTexturePtr());
}

// ---- falling sprites ----

SPRITEFALLEFFECT& F() { return SpriteFallEffect; }

// Leaves running, the image and the items alone; Load deals with the last two itself.
void FallDefaults() {
  SPRITEFALLEFFECT& e = F();
  e.activeCount = 0;
  e.targetCount = 256;
  e.fallSpeed = 12.0f;
  e.farLimit = 12.0f;
  e.tilt = 0;
  e.fadeInTime = 0;
  e.fadeStart = 0;
  e.globalFade = 255;
  e.stored[0] = e.stored[1] = 0;
}

// Puts an item back above the screen, y between -2500 and -500, with its fade at zero. Depth z is
// deliberately not drawn again: cls is set from it at activation and would no longer match.
void FallReset(FALLITEM& it) {
  it.fade = 0.0f;
  it.x = (Weather_U() - 0.5f) * 2000.0f;
  it.y = -500.0f - Weather_U() * 2000.0f;
  it.vx = it.targetVx = (Weather_U() - 0.5f) * 4.0f;
  it.vy = it.targetVy = (Weather_U() - 0.5f) * 0.4f + F().fallSpeed;
  it.visible = 0;
}

// One frame of one item: move, ease towards the target velocity, perhaps pick a new target,
// project, fade. WarmUp calls it many times in a row, so it must not depend on the clock.
void FallItemFrame(FALLITEM& it, const WEATHERTILT& tilt) {
  SPRITEFALLEFFECT& e = F();
  it.x += it.vx;
  it.y += it.vy;
  it.vx = Ease(it.vx, it.targetVx, 0.02f);
  it.vy = Ease(it.vy, it.targetVy, 0.02f);
  const float u = Weather_U();
  // About 0.6% of frames pick a new sideways target and 0.8% a new fall target. The latter reads
  // fallSpeed again, so a changed speed reaches falling items gradually.
  if (u > 0.994f)
    it.targetVx = (Weather_U() - 0.5f) * 4.0f;
  else if (u > 0.986f)
    it.targetVy = (Weather_U() - 0.5f) * 0.4f + e.fallSpeed;
  // Untilted, z = -1000 gives k = 1 / 4.5, about 0.222, and x = 500 then lands at about 838. A
  // point behind the viewer gets k = 0, which the index test below hides.
  const float k = tilt.Scale(it.y, it.z);
  const float X = it.x * k * 1.78f + 640.0f;
  const float Y = tilt.Height(it.y, it.z) * k + 360.0f;
  // Untilted, the default limit of 12 is passed at a depth below about 18.5. The item keeps moving
  // while it fades, up to ten frames, and is then reset; returning there leaves it hidden for this
  // frame.
  if (k > e.farLimit || it.y > 800.0f) {
    it.fade = Weather_FadeOut(it.fade);
    if (it.fade <= 0.0f) {
      FallReset(it);
      return;
    }
  } else {
    it.fade = Weather_FadeIn(it.fade);
  }
  // The offset is 16 pixels whatever the drawn size, and the visibility test matches it: a
  // 32-pixel square passes if at least one pixel is on the screen.
  it.screenX = Weather_Trunc(X - 16.0f);
  it.screenY = Weather_Trunc(Y - 16.0f);
  // Sizes go in tenths of the image width. k = 0.222 gives index 3 and four tenths; k of 0.6 or
  // more gives the full width. Index 0, k below 1/15, is too small to draw.
  const int32_t index = std::clamp(Weather_Trunc(k * 15.0f), 0, 9);
  it.alpha = std::clamp(Weather_Trunc(it.fade * 255.0f), 0, 255);
  it.visible = it.screenX >= -31 && it.screenX <= 1279 && it.screenY >= -31 && it.screenY <= 719 && index > 0;
  if (it.visible) it.size = static_cast<float>(index + 1) * e.imageWidth / 10.0f;
}

// The class can be fixed here because z does not change until the next Start.
void FallActivate(FALLITEM& it) {
  it.active = 1;
  it.cls = it.z <= kWeatherFarClass ? 0 : 1;
}

// Draws one class in table order, without sorting by depth. Since running is tested, Stop hides
// the items at once rather than letting them fall out.
void FallDraw(int32_t cls, bool map) {
  SPRITEFALLEFFECT& e = F();
  if (!e.running || !e.image || !GfxReady || !GfxDevice.device) return;
  UseTexture(e.image);
  const float* uv = e.tileUv;
  for (const FALLITEM& it : e.items) {
    if (!it.active || !it.visible || it.cls != cls) continue;
    const float l = static_cast<float>(it.screenX), t = static_cast<float>(it.screenY);
    const float xs[4] = {l, l + it.size, l, l + it.size};
    const float ys[4] = {t, t, t + it.size, t + it.size};
    Weather_DrawStrip(xs, ys, uv, uv + 4, Modulated(it.alpha, e.globalFade), map);
  }
}

// ---- spinning sprites ----

SPINSPRITEEFFECT& P() { return SpinSpriteEffect; }

void SpinDefaults() {
  SPINSPRITEEFFECT& e = P();
  e.activeCount = 0;
  e.targetCount = 256;
  e.fallSpeed = 12.0f;
  e.spinSpread = 0.175f;
  e.tilt = 0;
  e.sizeFactor = 63.0f;
  e.periodBase = 20;
  e.mode = 0;
  e.wind = 0;
  e.fadeInTime = 0;
  e.fadeStart = 0;
  e.globalFade = 255;
  e.stored[0] = e.stored[1] = 0;
}

// The wind shifts the sideways range: a wind of 3 gives speeds from 1 to 5. Returning to state 0
// goes with the fresh fall target, because a tripled one from the old flutter is overwritten here.
void SpinReset(SPINITEM& it) {
  SPINSPRITEEFFECT& e = P();
  const float wind = static_cast<float>(e.wind);
  it.fade = 0.0f;
  it.x = (Weather_U() - 0.5f) * 2000.0f;
  it.y = Weather_U() * -2000.0f;
  it.vx = it.targetVx = (Weather_U() - 0.5f) * 4.0f + wind;
  it.vy = it.targetVy = (Weather_U() - 0.5f) * 0.4f + e.fallSpeed;
  it.spin = it.spinTarget1 = (Weather_U() - 0.5f) * e.spinSpread;
  it.spinTarget2 = 3.0f * it.spinTarget1;
  it.flutter = 0;
  it.visible = 0;
}

// A small state machine that makes the fall uneven. State 0 glides, 1 pulls the sideways speed
// quickly to the wind, 3 falls and spins faster; 2 and 4 last one frame and multiply or divide the
// fall target by 3. One random number is drawn per call, even in the states that ignore it.
void SpinFlutter(SPINITEM& it) {
  const float u = Weather_U();
  const float wind = static_cast<float>(P().wind);
  switch (it.flutter) {
    case 0:
      it.vx = Ease(it.vx, it.targetVx, 0.02f);
      it.vy = Ease(it.vy, it.targetVy, 0.02f);
      it.spin = Ease(it.spin, it.spinTarget1, 0.02f);
      if (u > 0.5f) it.flutter = 1;
      break;
    case 1:
      it.vx = Ease(it.vx, wind, 0.2f);
      it.vy = Ease(it.vy, it.targetVy, 0.02f);
      it.spin = Ease(it.spin, it.spinTarget1, 0.02f);
      // Leaves state 1 in about a tenth of frames: mostly back to gliding, and one time in ten
      // into the fast fall.
      if (u > 0.99f)
        it.flutter = 2;
      else if (u > 0.9f)
        it.flutter = 0;
      break;
    case 2:
      it.targetVy *= 3.0f;
      it.flutter = 3;
      break;
    case 3:
      it.vx = Ease(it.vx, it.targetVx, 0.02f);
      it.vy = Ease(it.vy, it.targetVy, 0.02f);
      it.spin = Ease(it.spin, it.spinTarget2, 0.02f);
      if (u > 0.95f) it.flutter = 4;
      break;
    default:
      it.targetVy /= 3.0f;
      it.flutter = 0;
      break;
  }
}

void SpinItemFrame(SPINITEM& it, const WEATHERTILT& tilt) {
  SPINSPRITEEFFECT& e = P();
  // A period of 1 or less, negative included, advances the cell every frame.
  if (++it.frameCounter >= it.framePeriod) {
    it.frameCounter = 0;
    it.cell = (it.cell + 1) % std::max(1, it.variant->cells);
  }
  it.x += it.vx;
  it.y += it.vy;
  it.angle += it.spin;
  SpinFlutter(it);
  const float u = Weather_U();
  if (u > 0.994f)
    it.targetVx = (Weather_U() - 0.5f) * 4.0f + static_cast<float>(e.wind);
  else if (u > 0.986f)
    it.targetVy = (Weather_U() - 0.5f) * 0.4f + e.fallSpeed;
  const float k = tilt.Scale(it.y, it.z);
  const float X = it.x * k * 1.78f + 640.0f;
  const float Y = tilt.Height(it.y, it.z) * k + 360.0f;
  // The near limit is fixed here: untilted, k exceeds 1.2 at a depth below about 185.
  if (k > 1.2f || it.y > 800.0f) {
    it.fade = Weather_FadeOut(it.fade);
    if (it.fade <= 0.0f) {
      SpinReset(it);
      return;
    }
  } else {
    it.fade = Weather_FadeIn(it.fade);
  }
  const int32_t cellPixels = it.variant->cellPixels;
  const float h = static_cast<float>(cellPixels) / 2.0f;
  it.screenX = Weather_Trunc(X - h);
  it.screenY = Weather_Trunc(Y - h);
  it.alpha = std::clamp(Weather_Trunc(it.fade * 255.0f), 0, 255);
  const int32_t index = std::clamp(Weather_Trunc(k * 15.0f), 0, 9);
  it.visible = -cellPixels < it.screenX && it.screenX < 1280 && -cellPixels < it.screenY && it.screenY < 720 &&
               index > 0;
  // Size follows k smoothly, unlike the falling sprites' tenths: k = 0.5 with a factor of 63 gives
  // 47.25 pixels.
  if (it.visible) it.size = k * it.sizeFactor * 1.5f;
}

void SpinDraw(int32_t cls, bool map) {
  SPINSPRITEEFFECT& e = P();
  if (!e.running || !e.image || !GfxReady || !GfxDevice.device) return;
  UseTexture(e.image);
  for (const SPINITEM& it : e.items) {
    if (!it.active || !it.visible || it.cls != cls || !it.variant) continue;
    const float half = it.size / 2.0f;
    // The sprite turns about the centre of its drawn square, half the drawn size in from screenX
    // and screenY.
    const float cx = static_cast<float>(it.screenX) + half, cy = static_cast<float>(it.screenY) + half;
    const float cs = std::cos(it.angle), sn = std::sin(it.angle);
    static constexpr float kDx[4] = {-1, 1, -1, 1}, kDy[4] = {-1, -1, 1, 1};
    float xs[4], ys[4];
    for (int k = 0; k < 4; ++k) {
      const float dx = kDx[k] * half, dy = kDy[k] * half;
      // With y growing downwards, a positive angle turns clockwise: at a quarter turn the top-left
      // corner moves to the top right.
      xs[k] = cx + dx * cs - dy * sn;
      ys[k] = cy + dx * sn + dy * cs;
    }
    const SPINVARIANT& v = *it.variant;
    // Keeps the index inside the 16-entry coordinate arrays.
    const int32_t c = std::clamp(it.cell, 0, 15);
    const float u0 = v.u[c], v0 = v.v[c], d = v.cellUv;
    const float us[4] = {u0, u0 + d, u0, u0 + d}, vs[4] = {v0, v0, v0 + d, v0 + d};
    Weather_DrawStrip(xs, ys, us, vs, Modulated(it.alpha, e.globalFade), map);
  }
}

// Runs during static initialisation, so parameters set before the first Load already start from
// the defaults.
const bool g_defaults = (FallDefaults(), SpinDefaults(), true);

}  // namespace

// ---- falling sprites ----

void SpriteFallEffect_Load(const char* image) {
  SPRITEFALLEFFECT& e = F();
  FreeImage(e.image);
  // Also zeroes activeCount, so an effect that was running during the load brings its items in
  // again one by one.
  FallDefaults();
  e.image = MakeImage(image);
  e.imageWidth = e.imageHeight = 0.0f;
  std::memset(e.tileUv, 0, sizeof(e.tileUv));
  if (e.image) {
    e.imageWidth = static_cast<float>(e.image->width);
    e.imageHeight = static_cast<float>(e.image->height);
    std::memcpy(e.tileUv, e.image->cur.quadTex, sizeof(e.tileUv));
  }
  for (FALLITEM& it : e.items) it.active = 0;
}

// Returns false for a type it does not know, such as 6. Speed and near limit come in tenths: 120
// means 12.0.
bool SpriteFallEffect_SetParam(int32_t type, int32_t value) {
  SPRITEFALLEFFECT& e = F();
  switch (type) {
    case 0: return true;
    case 1:
    case 2: e.stored[type - 1] = value; return true;
    case 3: e.tilt = value; return true;
    case 4: e.fallSpeed = static_cast<float>(value) * 0.1f; return true;
    // The clamp matters for memory: WarmUp indexes the table up to this count without a check of
    // its own.
    case 5: e.targetCount = std::clamp(value, 0, kFallItems); return true;
    case 7: e.fadeInTime = value; return true;
    case 8: e.farLimit = static_cast<float>(value) * 0.1f; return true;
    default: return false;
  }
}

void SpriteFallEffect_Start(int32_t) {
  SPRITEFALLEFFECT& e = F();
  if (e.running) return;
  for (FALLITEM& it : e.items) {
    it.active = 0;
    // Depth runs from -1400 to just under 600; untilted, a z of 0 or more lies behind the viewer
    // and is not shown.
    it.z = (Weather_U() - 0.7f) * 2000.0f;
    it.size = e.imageWidth;
    FallReset(it);
  }
  e.activeCount = 0;
  // A fade-in should reveal a sky already full of items. At speed 12, 100 steps move them down
  // about 1200 units, so the lowest, starting near -500, reach about 700. Without a fade-in they
  // join one per frame.
  if (e.fadeInTime > 0) SpriteFallEffect_WarmUp(100);
  BeginGlobalFade(e);
  e.running = 1;
}

void SpriteFallEffect_WarmUp(int32_t steps) {
  SPRITEFALLEFFECT& e = F();
  e.activeCount = e.targetCount;
  const WEATHERTILT tilt(e.tilt);
  for (int32_t i = 0; i < e.activeCount; ++i) {
    // Each item takes all its steps before the next begins; swapping the loops would hand the
    // random numbers to different items.
    FALLITEM& it = e.items[i];
    if (!it.active) FallActivate(it);
    for (int32_t s = 0; s < steps; ++s) FallItemFrame(it, tilt);
  }
}

void SpriteFallEffect_Stop() { F().running = 0; }

void SpriteFallEffect_Clear() { StopAndClear(F()); }

void SpriteFallEffect_Update() {
  SPRITEFALLEFFECT& e = F();
  if (!e.running) return;
  GrowActiveCount(e);
  const WEATHERTILT tilt(e.tilt);
  for (int32_t i = 0; i < kFallItems; ++i) {
    FALLITEM& it = e.items[i];
    // Items past the count keep their position, so if the target rises again they go on from
    // there.
    if (i >= e.activeCount) {
      it.active = 0;
      continue;
    }
    if (!it.active) FallActivate(it);
    FallItemFrame(it, tilt);
  }
  StepGlobalFade(e.fadeInTime, e.fadeStart, &e.globalFade);
}

void SpriteFallEffect_DrawBack(bool map) { FallDraw(0, map); }
void SpriteFallEffect_DrawFront(bool map) { FallDraw(1, map); }

// ---- spinning sprites ----

void SpinSpriteEffect_Load(const char* image) {
  SPINSPRITEEFFECT& e = P();
  FreeImage(e.image);
  SpinDefaults();
  e.image = MakeImage(image);
  for (SPINITEM& it : e.items) it.active = 0;
}

// Wind and fall speed act on a running effect as targets are redrawn. Size factor, period base and
// mode are read at Start, so changing them later waits for the next one.
bool SpinSpriteEffect_SetParam(int32_t type, int32_t value) {
  SPINSPRITEEFFECT& e = P();
  switch (type) {
    case 0: return true;
    case 1:
    case 2: e.stored[type - 1] = value; return true;
    case 3: e.tilt = value; return true;
    case 4: e.fallSpeed = static_cast<float>(value) * 0.1f; return true;
    case 5: e.targetCount = std::clamp(value, 0, kSpinItems); return true;
    case 7: e.fadeInTime = value; return true;
    case 8: e.wind = value; return true;
    case 9: e.sizeFactor = static_cast<float>(value); return true;
    // Thousandths of a radian: 175 gives 0.175, hence a spin of up to 0.0875 either way per frame.
    case 10: e.spinSpread = static_cast<float>(value) / 1000.0f; return true;
    case 11: e.periodBase = value; return true;
    case 12: e.mode = value; return true;
    default: return false;
  }
}

void SpinSpriteEffect_Start(int32_t) {
  SPINSPRITEEFFECT& e = P();
  if (e.running) return;
  // A mode without a table of its own runs the large cells of mode 0.
  const bool small = e.mode == 2;
  for (SPINITEM& it : e.items) {
    it.active = 0;
    it.z = (Weather_U() - 0.7f) * 2000.0f;
    it.sizeFactor = e.sizeFactor;
    SpinReset(it);
    if (small) {
      it.variant = &g_tables.small[Weather_Random(5)];
      // With a base of 20 the small cells change every 1 to 20 frames; a base below 1 gives 1.
      it.framePeriod = Weather_Random(e.periodBase) + 1;
    } else {
      it.variant = &g_tables.large[Weather_Random(4)];
      // With a base of 20 the large cells change every 8 to 31 frames.
      it.framePeriod = Weather_Random(24) - 12 + e.periodBase;
    }
    it.frameCounter = 0;
    it.cell = 0;
    it.angle = 0.0f;
  }
  e.activeCount = 0;
  // With a fade-in time the petals fade in as falling sprites do.
  BeginGlobalFade(e);
  e.running = 1;
}

void SpinSpriteEffect_Stop() { P().running = 0; }

void SpinSpriteEffect_Clear() { StopAndClear(P()); }

void SpinSpriteEffect_Update() {
  SPINSPRITEEFFECT& e = P();
  if (!e.running) return;
  GrowActiveCount(e);
  const WEATHERTILT tilt(e.tilt);
  for (int32_t i = 0; i < kSpinItems; ++i) {
    SPINITEM& it = e.items[i];
    // SpinItemFrame reads through variant, so an item without one must not reach it.
    if (i >= e.activeCount || !it.variant) {
      it.active = 0;
      continue;
    }
    if (!it.active) {
      it.active = 1;
      it.cls = it.z <= kWeatherFarClass ? 0 : 1;
    }
    SpinItemFrame(it, tilt);
  }
  StepGlobalFade(e.fadeInTime, e.fadeStart, &e.globalFade);
}

void SpinSpriteEffect_DrawBack(bool map) { SpinDraw(0, map); }
void SpinSpriteEffect_DrawFront(bool map) { SpinDraw(1, map); }
