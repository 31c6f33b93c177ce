/*
 * Turns reported input and drawn frames into rest counts, eased pointer moves and drag state. The
 * input methods and Update meet in Tick, which either breaks the rest or counts one more frame of
 * it, separately for hiding the cursor and for showing the idle image. Input just changes the
 * flags; the window hears of a hidden or returning cursor at the next Update, which moves the
 * pointer, then counts, then compares the wanted visibility with the last one posted. The idle
 * image is owned here and is replaced or destroyed through ShowIdleImage.
 */
#include "graphics/mouse_cursor.h"

#include <new>

#include "core/shell.h"
#include "core/hit_area.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/renderer.h"
#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/window.h"

CMouseCursor* MouseCursor = nullptr;

CMouseCursor::CMouseCursor() = default;

CMouseCursor::~CMouseCursor() { Release(); }

void CMouseCursor::SetMoveSpeed(int32_t speed) {
  moveSpeed_ = static_cast<float>(speed);
  if (moveSpeed_ == 0.0f) return;
  if (moveSpeed_ > kCursorMaxMoveSpeed) moveSpeed_ = kCursorMaxMoveSpeed;
  // A speed of 500 gives 10 frames; 9000 is first cut to 5000 and gives 1.
  moveDuration_ = kCursorMaxMoveSpeed / moveSpeed_;
}

void CMouseCursor::SetIdleImage(const char* name, int32_t delayFrames, int32_t flags) {
  idleImageName_ = name ? name : "";
  idleImageDelay_ = delayFrames;
  idleImageFlags_ = flags;
  // With an empty name this removes the image on screen and creates none.
  if (idleImage_) ShowIdleImage(true);
}

bool CMouseCursor::SetShape(int32_t shape) {
  if (shape < 0 || shape >= kCursorShapes) return false;
  return PlatCursor_SetShape(shape);
}

void CMouseCursor::MoveTo(int32_t x, int32_t y) {
  if (moveSpeed_ == 0.0f) return;
  int ox = 0, oy = 0;
  // Converting (0, 0) yields the client area's origin on the screen, which is added to the target
  // before the mapping.
  PlatWindow_ClientToScreen(&ox, &oy);
  float tx = static_cast<float>(x + ox);
  float ty = static_cast<float>(y + oy);
  GfxDevice_MapPoint(tx, ty);
  int cx = 0, cy = 0;
  // Starting from the pointer's present place lets a new call replace a move still under way.
  PlatInput_GetCursorPos(&cx, &cy);
  startX_ = static_cast<float>(cx);
  startY_ = static_cast<float>(cy);
  deltaX_ = tx - startX_;
  deltaY_ = ty - startY_;
  controlX_ = 0.7f * deltaX_;
  controlY_ = 0.7f * deltaY_;
  // The move starts two thirds of the way along its curve: a quick jump, then slowing down.
  moveProgress_ = moveDuration_ * 2.0f / 3.0f;
  // With a duration of 10 the progress starts at 6.67, so three Updates ease along the curve and
  // the fourth lands.
  moving_ = true;
}

void CMouseCursor::OnMove(int32_t x, int32_t y) {
  // A repeated report of the same position is no movement and must not break the rest.
  if (x == lastX_ && y == lastY_) return;
  lastX_ = x;
  lastY_ = y;
  Tick(true);
}

// The area is looked up at the position of the last OnMove. A second press before the release is
// ignored, so a running drag is not started again.
void CMouseCursor::OnPress(int32_t level) {
  if (pressState_ != 0) return;
  CHitArea* area = HitArea_FindAt(lastX_, lastY_, level);
  if (area && area->IsDraggable()) {
    HitArea_BeginDrag(area, lastX_, lastY_);
    pressState_ = 2;
  } else {
    pressState_ = 1;
  }
  Tick(true);
}

bool CMouseCursor::OnRelease() {
  if (pressState_ == 0) return false;
  if (pressState_ == 2) HitArea_EndDrag();
  pressState_ = 0;
  Tick(true);
  return true;
}

void CMouseCursor::OnRightDown() {
  if (holdState_ != 0) return;
  holdState_ = 1;
  Tick(true);
}

bool CMouseCursor::OnRightUp() {
  if (holdState_ == 0) return false;
  holdState_ = 0;
  Tick(true);
  return true;
}

void CMouseCursor::Update() {
  if (moving_) {
    moveProgress_ += 1.0f;
    float x, y;
    if (moveProgress_ >= moveDuration_) {
      // The last step uses the full delta, so the pointer ends on the target without curve
      // rounding.
      x = startX_ + deltaX_;
      y = startY_ + deltaY_;
      moving_ = false;
    } else {
      // The quadratic curve 1.4 t - 0.4 t^2 of the delta.
      const float t = moveProgress_ / moveDuration_;
      x = startX_ + t * ((1.0f - t) * 2.0f * controlX_ + t * deltaX_);
      y = startY_ + t * ((1.0f - t) * 2.0f * controlY_ + t * deltaY_);
    }
    PlatInput_SetCursorPos(static_cast<int>(x), static_cast<int>(y));
  }
  // An eased move does not break the rest by itself; that takes an OnMove report.
  Tick(false);
  UpdateVisibility();
}

void CMouseCursor::Redraw() {
  if (idleImage_) D3DRender_DrawObject(idleImage_, true, true);
}

void CMouseCursor::Release() {
  ShowIdleImage(false);
  // With the name gone, a later rest creates no image.
  idleImageName_.clear();
}

// With autoHideFrames_ at 60, the sixtieth Update in a row without input sets idleHidden_, and
// counting stops there until something moves.
void CMouseCursor::Tick(bool moved) {
  // A held button never lets the cursor rest; a move or a press still breaks the rest.
  const bool counting = pressState_ == 0 && holdState_ == 0;
  if (autoHideFrames_ != 0) {
    if (moved) {
      idleHidden_ = false;
      restCount_ = 0;
    } else if (counting && !idleHidden_) {
      ++restCount_;
      if (restCount_ >= autoHideFrames_) idleHidden_ = true;
    }
  }
  if (idleImageDelay_ != 0) {
    if (moved) {
      ShowIdleImage(false);
      idleImageCount_ = 0;
      idleImageShown_ = false;
    } else if (counting && !idleImageShown_) {
      ++idleImageCount_;
      if (idleImageCount_ >= idleImageDelay_) {
        ShowIdleImage(true);
        // Set even if no image could be created, so creation is not tried again every frame.
        idleImageShown_ = true;
      }
    }
  }
}

void CMouseCursor::UpdateVisibility() {
  // Forcing wins over everything; blocking merely masks idleHidden_, so the cursor hides again
  // once the block is lifted if the rest was not broken.
  const bool wanted = forceSystem_ || !(idleHidden_ && !autoHideBlocked_);
  if (wanted == systemShown_) return;
  if (window_ != 0) PlatWindow_Post(WMU_SHOWCURSOR, wanted ? 1 : 0, 0);
  systemShown_ = wanted;
}

// The old image goes first in either case, so at most one exists.
void CMouseCursor::ShowIdleImage(bool on) {
  if (idleImage_) {
    CDisplayObject::Destroy(idleImage_, true);
    idleImage_ = nullptr;
  }
  // Not put into the scene: only Redraw draws it, above everything else.
  if (on && !idleImageName_.empty())
    idleImage_ = CDisplayObject::Create(idleImageName_.c_str(), -1, nullptr, 0, true, nullptr);
}

// Returns null when memory runs out, and the global is then null too.
CMouseCursor* MouseCursor_Create() {
  MouseCursor_Destroy();
  MouseCursor = new (std::nothrow) CMouseCursor();
  if (MouseCursor) MouseCursor->SetWindow(PlatWindow_Handle());
  return MouseCursor;
}

void MouseCursor_Destroy() {
  delete MouseCursor;
  MouseCursor = nullptr;
}
