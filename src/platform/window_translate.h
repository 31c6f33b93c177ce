// Translation of SDL events into window messages, and the key and button state that the
// translation keeps. Internal to the platform layer (it speaks SDL); the real backend feeds
// it the events SDL delivers, the headless backend feeds it events built by a test.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/window_msg.h"

// Virtual-key code of an SDL key, 0 when the key has no code of its own. Letters follow the
// keyboard layout (the key that types 'a' is 'A'), digits and the rest follow the key's
// position. *extended is set for the keys of the extended set (arrows, the navigation block,
// right Ctrl and Alt, keypad Enter and '/').
int PlatKey_VkFromSdl(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod, bool* extended);
// The SDL key for a virtual-key code (for building test input); false when none maps.
bool PlatKey_SdlFromVk(int vk, SDL_Scancode* scancode, SDL_Keycode* sym);

// Down-now and pressed-since-last-query bits per virtual-key code, for the key-state poll.
class CPlatKeyState {
 public:
  void Clear();
  void Set(int vk, bool down);
  bool IsDown(int vk) const { return vk > 0 && vk < 256 && down_[vk]; }
  // 0x8000 when down now, | 0x0001 when pressed since the previous query of this key.
  uint16_t Query(int vk);

 private:
  std::array<bool, 256> down_{};
  std::array<bool, 256> pressed_{};
};

// Where the client area lies on the screen and whether the pointer is captured: what the
// translation needs to know about the window beyond the event itself.
struct PLATXLATENV {
  uint32_t windowId;  // SDL id of the main window; events of other windows are not ours
  int originX;        // client origin in screen pixels
  int originY;
  bool captured;  // the pointer is captured: leaving the client area sends no message
};

class CPlatEventTranslator {
 public:
  CPlatEventTranslator() { Reset(); }
  void Reset();

  // Appends the messages that one event stands for. Returns false for events that are not
  // about the main window (other windows, or kinds the engine has no message for).
  bool Translate(const SDL_Event& e, const PLATXLATENV& env, std::vector<PLATMSG>& out);

  CPlatKeyState& Keys() { return keys_; }
  const CPlatKeyState& Keys() const { return keys_; }
  // Last pointer position seen, in client pixels.
  int MouseX() const { return mouseX_; }
  int MouseY() const { return mouseY_; }
  bool Active() const { return active_; }
  // The window layer moves the pointer itself (warp): keep the position in step.
  void SetMousePos(int x, int y) {
    mouseX_ = x;
    mouseY_ = y;
  }
  // A window that is (re)created starts active with no buttons held.
  void SetActive(bool active) { active_ = active; }

 private:
  uint32_t ButtonFlags() const;
  void KeyMessage(const SDL_KeyboardEvent& k, std::vector<PLATMSG>& out);

  CPlatKeyState keys_;
  uint32_t buttons_ = 0;  // PLAT_MK_* of the mouse buttons held
  int mouseX_ = 0;
  int mouseY_ = 0;
  bool active_ = true;
  // A press arriving this soon after the window gained focus is the click that activated it.
  uint32_t activatedAt_ = 0;
  bool activationClickOpen_ = false;
  bool haveMove_ = false;
  int lastMoveX_ = 0;
  int lastMoveY_ = 0;
  bool haveSize_ = false;
  int lastW_ = 0;
  int lastH_ = 0;
  bool minimized_ = false;
};

// How long after gaining focus a press still counts as the activating click.
inline constexpr uint32_t PLAT_ACTIVATION_CLICK_MS = 150;
