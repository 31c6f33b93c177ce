// Game coordinates to screen coordinates in a letterboxed full screen, and mouse positions
// back.
#include <cstdint>

#include "graphics/gfx_device.h"
#include "platform/window.h"

namespace {

enum class MapKind { None, Scaled, Offset };

// What mapping applies now: only in full screen of types 1-3 while not suspended.
MapKind Active() {
  if (GfxDevice.mappingSuspend != 0 || !GfxDevice_IsFullScreenSetting()) return MapKind::None;
  switch (GfxDevice_FullScreenTypeSetting()) {
    case 1:
    case 2: return MapKind::Scaled;
    case 3: return MapKind::Offset;
    default: return MapKind::None;
  }
}

float MapXAs(MapKind kind, float x) {
  switch (kind) {
    case MapKind::Scaled: return x * GfxDevice.scaleX + GfxDevice.offsetX;
    case MapKind::Offset: return x + GfxDevice.offsetX;
    default: return x;
  }
}

float MapYAs(MapKind kind, float y) {
  switch (kind) {
    case MapKind::Scaled: return y * GfxDevice.scaleY + GfxDevice.offsetY;
    case MapKind::Offset: return y + GfxDevice.offsetY;
    default: return y;
  }
}

// Mouse positions come in window pixels. When the window shows the back buffer scaled (a
// display mode smaller than the desktop the window covers), they are brought to back-buffer
// pixels first; otherwise they are the same.
void ClientToDisplay(uint32_t* x, uint32_t* y) {
  const GFXDEVICE& g = GfxDevice;
  PLATRECT client = PlatWindow_ClientRect();
  const int64_t cw = client.right - client.left, ch = client.bottom - client.top;
  if (cw <= 0 || ch <= 0 || g.displayWidth <= 0 || g.displayHeight <= 0) return;
  if (cw == g.displayWidth && ch == g.displayHeight) return;
  *x = static_cast<uint32_t>(int64_t{*x} * g.displayWidth / cw);
  *y = static_cast<uint32_t>(int64_t{*y} * g.displayHeight / ch);
}

// Truncation toward zero that stays defined for any value (a scale can only be tiny on a
// display a few pixels wide).
int32_t Trunc(float v) {
  if (!(v > -2147483520.0f)) return v != v ? 0 : INT32_MIN;
  if (v >= 2147483520.0f) return INT32_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

void GfxDevice_MapPoint(float& x, float& y) {
  const MapKind kind = Active();
  x = MapXAs(kind, x);
  y = MapYAs(kind, y);
}

float GfxDevice_MapX(float x) { return MapXAs(Active(), x); }
float GfxDevice_MapY(float y) { return MapYAs(Active(), y); }

float GfxDevice_MapPixelX(int32_t x) { return MapXAs(Active(), static_cast<float>(x)) - 0.5f; }
float GfxDevice_MapPixelY(int32_t y) { return MapYAs(Active(), static_cast<float>(y)) - 0.5f; }

void GfxDevice_MapSpanX(float& left, float& right, float width) {
  const MapKind kind = Active();
  const float l = (1280.0f - width) * 0.5f;
  const float r = 1280.0f - l;
  left = MapXAs(kind, l);
  right = MapXAs(kind, r);
}

void GfxDevice_MapSpanY(float& top, float& bottom, float height) {
  const MapKind kind = Active();
  const float t = (720.0f - height) * 0.5f;
  const float b = 720.0f - t;
  top = MapYAs(kind, t);
  bottom = MapYAs(kind, b);
}

void GfxDevice_MapMouseToGame(uint32_t packed, int32_t* x, int32_t* y) {
  int32_t gx, gy;
  if (!GfxDevice_IsFullScreenSetting()) {
    gx = static_cast<int16_t>(packed & 0xFFFF);
    gy = static_cast<int16_t>(packed >> 16);
  } else {
    uint32_t l = packed & 0xFFFF, h = packed >> 16;
    ClientToDisplay(&l, &h);
    const GFXDEVICE& g = GfxDevice;
    switch (GfxDevice_FullScreenTypeSetting()) {
      case 1:
      case 2:
        gx = Trunc((static_cast<float>(l) - g.offsetX) / g.scaleX);
        gy = Trunc((static_cast<float>(h) - g.offsetY) / g.scaleY);
        break;
      case 3:
        gx = Trunc(static_cast<float>(l) - g.offsetX);
        gy = Trunc(static_cast<float>(h) - g.offsetY);
        break;
      default:
        gx = static_cast<int32_t>(l);
        gy = static_cast<int32_t>(h);
        break;
    }
  }
  if (x) *x = gx;
  if (y) *y = gy;
}

bool GfxDevice_IsInGameArea(int32_t x, int32_t y) {
  int32_t w = GFX_GAME_WIDTH, h = GFX_GAME_HEIGHT;
  if (GfxDevice.mappingSuspend == 0 && GfxDevice_IsFullScreenSetting()) {
    const int32_t type = GfxDevice_FullScreenTypeSetting();
    if (type >= 1 && type <= 3) {
      w = GfxDevice.displayWidth;
      h = GfxDevice.displayHeight;
    }
  }
  return x >= 0 && x < w && y >= 0 && y < h;
}

void GfxDevice_SuspendMapping() { ++GfxDevice.mappingSuspend; }

void GfxDevice_ResumeMapping() {
  if (GfxDevice.mappingSuspend > 0) --GfxDevice.mappingSuspend;
}
