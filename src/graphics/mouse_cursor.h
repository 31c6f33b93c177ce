// The mouse cursor object: hides the system cursor after the mouse has rested for a number of
// drawn frames, shows an idle image after a rest, moves the pointer smoothly to a point when
// the game asks (for example onto the first choice), sets the cursor's shape, and keeps the
// press and hold state of the buttons so that a press on a draggable hit area starts a drag.
//
// The script creates it (MouseCursor is null until then); the input handlers report moves,
// presses and releases; every drawn frame calls Update and, last of all, Redraw. The system
// cursor is shown and hidden only by posting WMU_SHOWCURSOR to the window, and only when the
// wanted state changes. Main thread only.
#pragma once

#include <cstdint>
#include <string>

struct CDisplayObject;

inline constexpr int32_t kCursorShapes = 6;       // 0 the arrow, 1-5 the game's own cursors
inline constexpr float kCursorMaxMoveSpeed = 5000.0f;

class CMouseCursor {
 public:
  // Every flag, count and state 0, moves off, the system cursor taken as shown, no window.
  CMouseCursor();
  // Destroys the idle image.
  ~CMouseCursor();
  CMouseCursor(const CMouseCursor&) = delete;
  CMouseCursor& operator=(const CMouseCursor&) = delete;

  // The window that receives WMU_SHOWCURSOR (PlatWindow_Handle); 0 none.
  void SetWindow(uintptr_t window) { window_ = window; }
  // Drawn frames of rest before the system cursor hides; 0 never.
  void SetAutoHideFrames(int32_t frames) { autoHideFrames_ = frames; }
  // 0 turns eased moves off (the duration stays); otherwise at most 5000, and a move lasts
  // 5000 / speed frames.
  void SetMoveSpeed(int32_t speed);
  // The graphic shown after delay frames of rest (0 never); an idle image on screen is
  // replaced at once. flags are kept only.
  void SetIdleImage(const char* name, int32_t delayFrames, int32_t flags);
  // Shapes 0-5; false, with nothing changed, for any other.
  bool SetShape(int32_t shape);
  // While set, resting does not hide the cursor (a choice list is shown).
  void BlockAutoHide(bool on) { autoHideBlocked_ = on; }
  // While set, the system cursor stays visible (a modal box holds the game).
  void ForceSystemCursor(bool on) { forceSystem_ = on; }

  // An eased move of the pointer to client point (x, y), in game coordinates.
  void MoveTo(int32_t x, int32_t y);
  // A pointer move reported by the input handlers; a new position breaks the rest.
  void OnMove(int32_t x, int32_t y);
  // Left button down at the last position: a press on a draggable hit area starts its drag.
  void OnPress(int32_t level);
  // Left button up: false when no press was registered; otherwise ends a drag and true.
  bool OnRelease();
  void OnRightDown();
  // False when the right button was not held.
  bool OnRightUp();
  // Once per drawn frame: the eased move, the rest count, the cursor's visibility.
  void Update();
  // Draws the idle image on top of the frame, when it is shown.
  void Redraw();
  // Destroys the idle image and forgets its name.
  void Release();

  // State, for the frame drawing and for tests.
  bool IsMoving() const { return moving_; }
  bool SystemCursorShown() const { return systemShown_; }
  bool IdleHidden() const { return idleHidden_; }
  int32_t PressState() const { return pressState_; }
  int32_t HoldState() const { return holdState_; }
  int32_t RestCount() const { return restCount_; }
  float MoveDuration() const { return moveDuration_; }
  float MoveProgress() const { return moveProgress_; }
  CDisplayObject* IdleImage() const { return idleImage_; }
  int32_t IdleImageFlags() const { return idleImageFlags_; }
  void LastPosition(int32_t* x, int32_t* y) const {
    *x = lastX_;
    *y = lastY_;
  }

 private:
  void Tick(bool moved);
  void UpdateVisibility();
  void ShowIdleImage(bool on);

  uintptr_t window_ = 0;
  bool idleHidden_ = false;
  bool forceSystem_ = false;
  bool autoHideBlocked_ = false;
  bool moving_ = false;
  bool systemShown_ = true;
  int32_t restCount_ = 0;
  int32_t autoHideFrames_ = 0;
  float moveSpeed_ = 0.0f;
  float moveProgress_ = 0.0f;
  float moveDuration_ = 0.0f;
  float controlX_ = 0.0f, controlY_ = 0.0f;
  float startX_ = 0.0f, startY_ = 0.0f;
  float deltaX_ = 0.0f, deltaY_ = 0.0f;
  int32_t pressState_ = 0;  // 0 released, 1 pressed, 2 pressed on a draggable area (dragging)
  int32_t holdState_ = 0;   // right button: 0 released, 1 held
  int32_t lastX_ = 0, lastY_ = 0;
  std::string idleImageName_;
  CDisplayObject* idleImage_ = nullptr;
  int32_t idleImageDelay_ = 0;
  int32_t idleImageCount_ = 0;
  bool idleImageShown_ = false;
  int32_t idleImageFlags_ = 0;
};

// The one cursor object; null until the script creates it.
extern CMouseCursor* MouseCursor;
// Deletes the cursor object, if any, and makes a new one for the main window (script command).
CMouseCursor* MouseCursor_Create();
// Deletes it (shutdown).
void MouseCursor_Destroy();
