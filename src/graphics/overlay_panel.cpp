// The overlay panel's set-up, its instant and animated show and hide, its draw and its record.
#include "graphics/overlay_panel.h"

#include <cstring>
#include <new>

#include "graphics/display_object.h"
#include "graphics/motion.h"
#include "graphics/renderer.h"
#include "vm/script_image.h"
#include "core/bytes.h"

namespace {

// Keeps one global panel of up to four display objects and switches it between shown and hidden.
// Mode 0 flips the visibility of all four slots; mode 1 slides and fades the first two by their
// own heights, at once or through a motion held in the record. That motion has to be stepped by
// OverlayPanel_Update until it ends, and only then are hidden objects switched off. Slides are
// relative moves, so a hide is undone only by a show in the same mode, which OverlayPanel_SetMode
// sees to.
struct PANELSTATE {
  OVERLAYPANEL record;
  bool active;
};
PANELSTATE g_panel = {};

OVERLAYPANEL& R() { return g_panel.record; }

float HeightOf(const CDisplayObject* o) {
  int32_t h = 0;
  CDisplayObject::GetSize(o, nullptr, &h);
  return static_cast<float>(h);
}

void RereadHeights() {
  if (R().objects[0]) R().height1 = HeightOf(R().objects[0]);
  if (R().objects[1]) R().height2 = HeightOf(R().objects[1]);
}

void SetVisible(int32_t first, int32_t last, bool on) {
  for (int32_t i = first; i <= last; ++i)
    if (CDisplayObject* o = R().objects[i]) CDisplayObject::SetVisibilityBits(o, on, VIS_SCRIPT);
}

// The pointer is cleared right after the delete, and with no motion this does nothing, so callers
// need not check.
void DropMotion() {
  if (R().motion) R().motion->Delete(1);
  R().motion = nullptr;
}

// Slides and fades objects 1 and 2 at once: in (show) or out by their heights.
void PlaceSlide(bool show) {
  RereadHeights();
  const float sign = show ? 1.0f : -1.0f;
  CDisplayObject* top = R().objects[0];
  CDisplayObject* bottom = R().objects[1];
  if (top) {
    // On show the top object moves by plus its height and the bottom one by minus its height; on
    // hide the signs flip. With height 40 the top goes +40, then -40, back where it began.
    CDisplayObject::MoveBy(top, 0.0f, sign * R().height1, false);
    CDisplayObject::SetAlpha(top, show ? 255 : 0, false);
  }
  if (bottom) {
    CDisplayObject::MoveBy(bottom, 0.0f, -sign * R().height2, false);
    CDisplayObject::SetAlpha(bottom, show ? 255 : 0, false);
  }
  SetVisible(0, 1, show);
}

}  // namespace

void OverlayPanel_Setup(int32_t file1, int32_t file2, int32_t file3, int32_t file4) {
  OverlayPanel_Free();
  R() = OVERLAYPANEL{};
  // Without a first file the whole panel stays inactive, whatever the other three are.
  if (file1 == 0) return;
  const int32_t files[4] = {file1, file2, file3, file4};
  for (int i = 0; i < 4; ++i) {
    const char* name = files[i] != 0 ? Script_GetFileName(files[i]) : nullptr;
    if (name && *name) R().objects[i] = CDisplayObject::Create(name, -1, nullptr, 0, true, nullptr);
    // The number is kept even when no object was made, so a save still carries it.
    R().files[i] = files[i];
  }
  R().height1 = R().objects[0] ? HeightOf(R().objects[0]) : 0.0f;
  R().height2 = R().objects[1] ? HeightOf(R().objects[1]) : 0.0f;
  R().shown = 1;
  g_panel.active = true;
}

int32_t OverlayPanel_Show(int32_t show) {
  const uint8_t want = show ? 1 : 0;
  // Asking for the present state must do nothing: a second relative slide would push the objects a
  // further height away.
  if (R().shown == want) return 0;
  if (R().mode == 0)
    SetVisible(0, 3, want != 0);
  else if (R().mode == 1)
    PlaceSlide(want != 0);
  R().shown = want;
  return 1;
}

bool OverlayPanel_ShowAnimated(int32_t show, uint32_t start, int32_t duration) {
  const uint8_t want = show ? 1 : 0;
  if (R().shown == want) return false;
  if (R().mode == 0) {
    SetVisible(0, 3, want != 0);
  } else if (R().mode == 1) {
    DropMotion();
    CMotionManager* m = new (std::nothrow) CMotionManager();
    if (!m) {
      PlaceSlide(want != 0);
      R().shown = want;
      return true;
    }
    m->SetUnlistedTargets(1);
    RereadHeights();
    // A show fades in over the first half; a hide waits that half and fades over the rest.
    // Duration 301 gives a wait of 150 and a fade of 151, which add up to the whole.
    const int32_t half = duration / 2;
    const float sign = want ? 1.0f : -1.0f;
    const float shifts[2] = {sign * R().height1, -sign * R().height2};
    for (int32_t i = 0; i < 2; ++i) {
      CDisplayObject* o = R().objects[i];
      if (!o) continue;
      const uint32_t move = static_cast<uint32_t>(2 * i), fade = move + 1;
      m->AddMove(move, o, 0.0f, shifts[i], 0, 0, 1);
      if (want) {
        m->AddAlpha(fade, o, 255, half, 1);
      } else {
        m->AddWait(fade, half, 1);
        m->AddAlpha(fade, o, -255, duration - half, 1);
      }
    }
    // Shown objects appear at once; hidden ones stay drawn until the motion ends.
    if (want) SetVisible(0, 3, true);
    m->Start(start, start + static_cast<uint32_t>(duration));
    R().motion = m;
  }
  R().shown = want;
  return true;
}

int32_t OverlayPanel_Update(uint32_t now) {
  if (!R().motion) return 1;
  if (!R().motion->Update(now)) return 0;
  DropMotion();
  if (!R().shown) SetVisible(0, 3, false);
  return 1;
}

void OverlayPanel_SetMode(int32_t mode) {
  if (mode == R().mode) return;
  // Only a hidden panel carries a mode's displacement; shown or inactive, the number can simply be
  // stored.
  if (R().shown || !g_panel.active) {
    R().mode = mode;
    return;
  }
  // Hidden: bring the objects back as the old mode hid them, then hide them the new mode's way,
  // so the next show starts from the right place.
  OverlayPanel_Update(kMotionFinishAll);
  OverlayPanel_Show(1);
  R().mode = mode;
  OverlayPanel_Show(0);
}

void OverlayPanel_Draw(bool live, bool map) {
  if (!g_panel.active) return;
  for (CDisplayObject* o : R().objects)
    if (o) D3DRender_DrawObject(o, live, map);
}

size_t OverlayPanel_Save(uint8_t* out) {
  if (!out) return kOverlayPanelBytes;
  std::memset(out, 0, kOverlayPanelBytes);
  // An inactive panel saves as zeros, so Restore reads first file 0 and builds nothing.
  if (!g_panel.active) return kOverlayPanelBytes;
  out[0] = R().shown;
  // Bytes 4 to 19 and 48 held run-time pointers: they stay zero.
  Storage_PutLeF32(out + 20, R().height1);
  Storage_PutLeF32(out + 24, R().height2);
  Storage_PutLeI32(out + 28, R().mode);
  for (int i = 0; i < 4; ++i) Storage_PutLeI32(out + 32 + 4 * i, R().files[i]);
  return kOverlayPanelBytes;
}

size_t OverlayPanel_Restore(const uint8_t* block, size_t size) {
  OverlayPanel_Free();
  if (!block || size < kOverlayPanelBytes) return 0;
  const int32_t file1 = Storage_GetLeI32(block + 32);
  if (file1 != 0) {
    OverlayPanel_Setup(file1, Storage_GetLeI32(block + 36), Storage_GetLeI32(block + 40),
                       Storage_GetLeI32(block + 44));
    // Setup leaves the panel shown, so the mode is only stored here. It must be in place before
    // Show, which picks the way of hiding from it. The saved heights are not read, as Setup
    // measures them again.
    OverlayPanel_SetMode(Storage_GetLeI32(block + 28));
    OverlayPanel_Show(block[0] != 0 ? 1 : 0);
  }
  return kOverlayPanelBytes;
}

void OverlayPanel_Free() {
  // The motion goes first, since it works on the objects destroyed below.
  DropMotion();
  if (!g_panel.active) return;
  for (CDisplayObject*& o : R().objects) {
    if (o) CDisplayObject::Destroy(o, true);
    o = nullptr;
  }
  for (int32_t& f : R().files) f = 0;
  g_panel.active = false;
}

CDisplayObject* OverlayPanel_Object(int32_t index) {
  if (!g_panel.active || index < 1 || index > 4) return nullptr;
  return R().objects[index - 1];
}

bool OverlayPanel_Active() { return g_panel.active; }
const OVERLAYPANEL& OverlayPanel_Record() { return R(); }
