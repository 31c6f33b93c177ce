/*
 * Turns SDL window, mouse and keyboard events into window messages appended to the caller's list,
 * and maps keys between SDL and virtual-key codes through constant tables. Translate switches on
 * the event type and hands key events to KeyMessage, which looks the key up and records it in
 * keys_. Held keys and buttons, pointer position, focus and last size outlive the event, and later
 * messages are built from them, so events must be fed in the order they happened. Repeated move,
 * size, minimise and focus events that change nothing are consumed without a message.
 */
#include "platform/window_translate.h"

#include <cmath>

namespace {

// The table is searched both ways. Each scancode has one row, but a code may have two, so the row
// order decides which key PlatKey_SdlFromVk gives back.
struct KEYMAP {
  SDL_Scancode scancode;
  int vk;
  // Tells apart keys that share a code, such as Return and keypad Enter or left and right Ctrl.
  // Both Shift keys have false here, so only the key state knows which Shift it was.
  bool extended;
};

// Keys whose code depends only on their position. Letters, digits and the keypad digits
// are handled in PlatKey_VkFromSdl.
constexpr KEYMAP kKeys[] = {
    {SDL_SCANCODE_RETURN, PLAT_VK_RETURN, false},
    {SDL_SCANCODE_ESCAPE, PLAT_VK_ESCAPE, false},
    {SDL_SCANCODE_BACKSPACE, PLAT_VK_BACK, false},
    {SDL_SCANCODE_TAB, PLAT_VK_TAB, false},
    {SDL_SCANCODE_SPACE, PLAT_VK_SPACE, false},
    {SDL_SCANCODE_MINUS, PLAT_VK_OEM_MINUS, false},
    {SDL_SCANCODE_EQUALS, PLAT_VK_OEM_PLUS, false},
    {SDL_SCANCODE_LEFTBRACKET, PLAT_VK_OEM_4, false},
    {SDL_SCANCODE_RIGHTBRACKET, PLAT_VK_OEM_6, false},
    {SDL_SCANCODE_BACKSLASH, PLAT_VK_OEM_5, false},
    {SDL_SCANCODE_SEMICOLON, PLAT_VK_OEM_1, false},
    {SDL_SCANCODE_APOSTROPHE, PLAT_VK_OEM_7, false},
    {SDL_SCANCODE_GRAVE, PLAT_VK_OEM_3, false},
    {SDL_SCANCODE_COMMA, PLAT_VK_OEM_COMMA, false},
    {SDL_SCANCODE_PERIOD, PLAT_VK_OEM_PERIOD, false},
    {SDL_SCANCODE_SLASH, PLAT_VK_OEM_2, false},
    {SDL_SCANCODE_NONUSBACKSLASH, PLAT_VK_OEM_102, false},
    {SDL_SCANCODE_INTERNATIONAL1, PLAT_VK_OEM_102, false},  // Japanese "ro" key
    {SDL_SCANCODE_INTERNATIONAL3, PLAT_VK_OEM_5, false},    // Japanese yen key
    {SDL_SCANCODE_CAPSLOCK, PLAT_VK_CAPITAL, false},
    {SDL_SCANCODE_PRINTSCREEN, PLAT_VK_SNAPSHOT, true},
    {SDL_SCANCODE_SCROLLLOCK, PLAT_VK_SCROLL, false},
    {SDL_SCANCODE_PAUSE, PLAT_VK_PAUSE, false},
    {SDL_SCANCODE_INSERT, PLAT_VK_INSERT, true},
    {SDL_SCANCODE_HOME, PLAT_VK_HOME, true},
    {SDL_SCANCODE_PAGEUP, PLAT_VK_PRIOR, true},
    {SDL_SCANCODE_DELETE, PLAT_VK_DELETE, true},
    {SDL_SCANCODE_END, PLAT_VK_END, true},
    {SDL_SCANCODE_PAGEDOWN, PLAT_VK_NEXT, true},
    {SDL_SCANCODE_RIGHT, PLAT_VK_RIGHT, true},
    {SDL_SCANCODE_LEFT, PLAT_VK_LEFT, true},
    {SDL_SCANCODE_DOWN, PLAT_VK_DOWN, true},
    {SDL_SCANCODE_UP, PLAT_VK_UP, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, PLAT_VK_NUMLOCK, true},
    {SDL_SCANCODE_KP_DIVIDE, PLAT_VK_DIVIDE, true},
    {SDL_SCANCODE_KP_MULTIPLY, PLAT_VK_MULTIPLY, false},
    {SDL_SCANCODE_KP_MINUS, PLAT_VK_SUBTRACT, false},
    {SDL_SCANCODE_KP_PLUS, PLAT_VK_ADD, false},
    {SDL_SCANCODE_KP_ENTER, PLAT_VK_RETURN, true},
    {SDL_SCANCODE_APPLICATION, PLAT_VK_APPS, true},
    {SDL_SCANCODE_LCTRL, PLAT_VK_CONTROL, false},
    {SDL_SCANCODE_LSHIFT, PLAT_VK_SHIFT, false},
    {SDL_SCANCODE_LALT, PLAT_VK_MENU, false},
    {SDL_SCANCODE_LGUI, PLAT_VK_LWIN, true},
    {SDL_SCANCODE_RCTRL, PLAT_VK_CONTROL, true},
    {SDL_SCANCODE_RSHIFT, PLAT_VK_SHIFT, false},
    {SDL_SCANCODE_RALT, PLAT_VK_MENU, true},
    {SDL_SCANCODE_RGUI, PLAT_VK_RWIN, true},
};

// Keypad keys 1-9, 0 and '.': digits with Num Lock on, the navigation keys without.
struct KEYPADMAP {
  SDL_Scancode scancode;
  int numVk;
  // Apart from PLAT_VK_CLEAR these codes also stand in kKeys for the navigation block. The keypad
  // form is told from it by the extended flag, which stays false for keypad hits.
  int navVk;
};
constexpr KEYPADMAP kKeypad[] = {
    {SDL_SCANCODE_KP_1, PLAT_VK_NUMPAD0 + 1, PLAT_VK_END},     {SDL_SCANCODE_KP_2, PLAT_VK_NUMPAD0 + 2, PLAT_VK_DOWN},
    {SDL_SCANCODE_KP_3, PLAT_VK_NUMPAD0 + 3, PLAT_VK_NEXT},    {SDL_SCANCODE_KP_4, PLAT_VK_NUMPAD0 + 4, PLAT_VK_LEFT},
    {SDL_SCANCODE_KP_5, PLAT_VK_NUMPAD0 + 5, PLAT_VK_CLEAR},   {SDL_SCANCODE_KP_6, PLAT_VK_NUMPAD0 + 6, PLAT_VK_RIGHT},
    {SDL_SCANCODE_KP_7, PLAT_VK_NUMPAD0 + 7, PLAT_VK_HOME},    {SDL_SCANCODE_KP_8, PLAT_VK_NUMPAD0 + 8, PLAT_VK_UP},
    {SDL_SCANCODE_KP_9, PLAT_VK_NUMPAD0 + 9, PLAT_VK_PRIOR},   {SDL_SCANCODE_KP_0, PLAT_VK_NUMPAD0, PLAT_VK_INSERT},
    {SDL_SCANCODE_KP_PERIOD, PLAT_VK_DECIMAL, PLAT_VK_DELETE},
};

// The left/right code kept in the key state beside the generic one of the message.
int SideVk(SDL_Scancode sc) {
  // Zero means the key has no generic code beside its own. The two GUI keys land there as well,
  // because kKeys already gives each of them a separate code.
  switch (sc) {
    case SDL_SCANCODE_LSHIFT: return PLAT_VK_LSHIFT;
    case SDL_SCANCODE_RSHIFT: return PLAT_VK_RSHIFT;
    case SDL_SCANCODE_LCTRL: return PLAT_VK_LCONTROL;
    case SDL_SCANCODE_RCTRL: return PLAT_VK_RCONTROL;
    case SDL_SCANCODE_LALT: return PLAT_VK_LMENU;
    case SDL_SCANCODE_RALT: return PLAT_VK_RMENU;
    default: return 0;
  }
}

// Everything one mouse button needs: its bit in buttons_, its code in the key state, and its press
// and release messages.
struct BUTTONMAP {
  uint8_t sdlButton;
  uint32_t mk;
  int vk;
  uint32_t down;
  uint32_t up;
  // The two X buttons share their messages, so this value, sent in the high word of wParam, is
  // what names the button. It is 0 for the other three.
  uint32_t xbutton;
};
constexpr BUTTONMAP kButtons[] = {
    {SDL_BUTTON_LEFT, PLAT_MK_LBUTTON, PLAT_VK_LBUTTON, PLAT_WM_LBUTTONDOWN, PLAT_WM_LBUTTONUP, 0},
    {SDL_BUTTON_RIGHT, PLAT_MK_RBUTTON, PLAT_VK_RBUTTON, PLAT_WM_RBUTTONDOWN, PLAT_WM_RBUTTONUP, 0},
    {SDL_BUTTON_MIDDLE, PLAT_MK_MBUTTON, PLAT_VK_MBUTTON, PLAT_WM_MBUTTONDOWN, PLAT_WM_MBUTTONUP, 0},
    {SDL_BUTTON_X1, PLAT_MK_XBUTTON1, PLAT_VK_XBUTTON1, PLAT_WM_XBUTTONDOWN, PLAT_WM_XBUTTONUP, PLAT_XBUTTON1},
    {SDL_BUTTON_X2, PLAT_MK_XBUTTON2, PLAT_VK_XBUTTON2, PLAT_WM_XBUTTONDOWN, PLAT_WM_XBUTTONUP, PLAT_XBUTTON2},
};

PLATMSG Msg(uint32_t message, uintptr_t wParam, intptr_t lParam) { return PLATMSG{message, wParam, lParam}; }

}  // namespace

// The checks run from the layout's letter to the key's position, and the first hit wins. The
// extended flag is cleared up front and set only from a kKeys row, so every earlier return leaves
// it false.
int PlatKey_VkFromSdl(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod, bool* extended) {
  *extended = false;
  // The typed letter goes before the position: on a French layout the key in the US Q position
  // types 'a' and gives PLAT_VK_A.
  if (sym >= 'a' && sym <= 'z') return PLAT_VK_A + (sym - 'a');
  // Reached when the key types no plain Latin letter, as on a Cyrillic layout. The US position
  // then supplies the letter, so the key still has a code.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return PLAT_VK_A + (scancode - SDL_SCANCODE_A);
  // SDL numbers the digit row 1 to 9 and then 0, while the codes start at 0, hence the added 1 and
  // the separate test for 0. Key 3 gives PLAT_VK_0 + 1 + 2.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return PLAT_VK_0 + 1 + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return PLAT_VK_0;
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return PLAT_VK_F1 + (scancode - SDL_SCANCODE_F1);
  // SDL keeps F13 to F24 in a run apart from F1 to F12, while the codes go straight on, so F13
  // becomes PLAT_VK_F1 + 12.
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
    return PLAT_VK_F1 + 12 + (scancode - SDL_SCANCODE_F13);
  for (const KEYPADMAP& k : kKeypad) {
    // Num Lock is taken from the modifiers of the event itself, not from the tracked key state.
    if (k.scancode == scancode) return (mod & KMOD_NUM) ? k.numVk : k.navVk;
  }
  for (const KEYMAP& k : kKeys) {
    if (k.scancode == scancode) {
      *extended = k.extended;
      return k.vk;
    }
  }
  return 0;
}

// Goes from code to key, leaving both outputs untouched on failure. A generic code yields the left
// key, since that row comes first: PLAT_VK_CONTROL gives left Ctrl.
bool PlatKey_SdlFromVk(int vk, SDL_Scancode* scancode, SDL_Keycode* sym) {
  SDL_Scancode sc = SDL_SCANCODE_UNKNOWN;
  if (vk >= PLAT_VK_A && vk <= PLAT_VK_A + 25) {
    // Letters return early because their keycode must be the character itself. The
    // scancode-derived keycode used further down would fail the 'a' to 'z' test in
    // PlatKey_VkFromSdl.
    sc = static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - PLAT_VK_A));
    *scancode = sc;
    *sym = 'a' + (vk - PLAT_VK_A);
    return true;
  }
  if (vk == PLAT_VK_0)
    sc = SDL_SCANCODE_0;
  else if (vk > PLAT_VK_0 && vk <= PLAT_VK_0 + 9)
    sc = static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - PLAT_VK_0 - 1));
  else if (vk >= PLAT_VK_F1 && vk < PLAT_VK_F1 + 12)
    sc = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + (vk - PLAT_VK_F1));
  else if (vk >= PLAT_VK_F1 + 12 && vk < PLAT_VK_F1 + 24)
    sc = static_cast<SDL_Scancode>(SDL_SCANCODE_F13 + (vk - PLAT_VK_F1 - 12));
  else if (vk == PLAT_VK_LSHIFT)
    sc = SDL_SCANCODE_LSHIFT;
  else if (vk == PLAT_VK_RSHIFT)
    sc = SDL_SCANCODE_RSHIFT;
  else if (vk == PLAT_VK_LCONTROL)
    sc = SDL_SCANCODE_LCTRL;
  else if (vk == PLAT_VK_RCONTROL)
    sc = SDL_SCANCODE_RCTRL;
  else if (vk == PLAT_VK_LMENU)
    sc = SDL_SCANCODE_LALT;
  else if (vk == PLAT_VK_RMENU)
    sc = SDL_SCANCODE_RALT;
  else {
    // Only the Num Lock codes are matched here. A navigation code such as PLAT_VK_HOME is left to
    // the next loop, which finds the key of the navigation block.
    for (const KEYPADMAP& k : kKeypad) {
      if (k.numVk == vk) sc = k.scancode;
    }
    for (const KEYMAP& k : kKeys) {  // the first entry wins: the main block before the keypad
      if (k.vk == vk) {
        sc = k.scancode;
        break;
      }
    }
  }
  if (sc == SDL_SCANCODE_UNKNOWN) return false;
  *scancode = sc;
  *sym = SDL_SCANCODE_TO_KEYCODE(sc);
  return true;
}

void CPlatKeyState::Clear() {
  down_.fill(false);
  pressed_.fill(false);
}

void CPlatKeyState::Set(int vk, bool down) {
  // Code 0 stands for "no key", and the upper bound keeps the index inside the 256 entries. Codes
  // outside the range are ignored.
  if (vk <= 0 || vk >= 256) return;
  // Only the change from up to down counts as a press, so auto-repeat does not raise the bit again
  // after a query has cleared it.
  if (down && !down_[vk]) pressed_[vk] = true;
  down_[vk] = down;
}

uint16_t CPlatKeyState::Query(int vk) {
  if (vk <= 0 || vk >= 256) return 0;
  uint16_t r = (down_[vk] ? 0x8000 : 0) | (pressed_[vk] ? 0x0001 : 0);
  // Reading uses up the press. A key pressed and released between two polls gives 0x0001 once and
  // then 0, so two pollers of the same key take presses from each other. IsDown leaves the bit
  // alone.
  pressed_[vk] = false;
  return r;
}

// Starts out as active, so a focus gain that arrives first is taken as no change and sends
// nothing.
void CPlatEventTranslator::Reset() {
  keys_.Clear();
  buttons_ = 0;
  mouseX_ = mouseY_ = 0;
  active_ = true;
  activatedAt_ = 0;
  activationClickOpen_ = false;
  // With these cleared the first move and size are reported even when they equal the zeroed last
  // values.
  haveMove_ = haveSize_ = false;
  lastMoveX_ = lastMoveY_ = lastW_ = lastH_ = 0;
  minimized_ = false;
}

// Builds the flags from the state at the moment of the call, so callers record a button change
// first. The generic Shift and Ctrl codes stay down while either side is held.
uint32_t CPlatEventTranslator::ButtonFlags() const {
  uint32_t f = buttons_;
  if (keys_.IsDown(PLAT_VK_SHIFT)) f |= PLAT_MK_SHIFT;
  if (keys_.IsDown(PLAT_VK_CONTROL)) f |= PLAT_MK_CONTROL;
  return f;
}

void CPlatEventTranslator::KeyMessage(const SDL_KeyboardEvent& k, std::vector<PLATMSG>& out) {
  bool extended = false;
  int vk = PlatKey_VkFromSdl(k.keysym.scancode, k.keysym.sym, k.keysym.mod, &extended);
  if (vk == 0) return;
  bool down = k.type == SDL_KEYDOWN;
  int side = SideVk(k.keysym.scancode);
  // Must be read before the Set calls below overwrite it. For sided keys the side's own code is
  // asked, so pressing right Shift while left Shift is held is not taken for a repeat. SDL's
  // repeat flag covers a key whose first press is not in the state.
  bool wasDown = keys_.IsDown(side != 0 ? side : vk) || (down && k.repeat != 0);
  // Also read before the update: when Alt itself goes down this is still false, and the test of vk
  // below is what makes it a system key.
  bool altHeld = keys_.IsDown(PLAT_VK_MENU);
  bool ctrlHeld = keys_.IsDown(PLAT_VK_CONTROL);

  if (side != 0) {
    keys_.Set(side, down);
    int other = side ^ 1;  // the left and right codes differ in the lowest bit
    // The generic code is down while either side is. With both Shift keys held, releasing the left
    // one leaves PLAT_VK_SHIFT down.
    keys_.Set(vk, keys_.IsDown(side) || keys_.IsDown(other));
  } else {
    keys_.Set(vk, down);
  }

  // Alt combinations (and F10) are system keys unless Ctrl is held, as on the original desktop.
  bool sys = !ctrlHeld && (altHeld || vk == PLAT_VK_MENU || vk == PLAT_VK_F10);
  // The low bits hold a repeat count. It is one because each SDL repeat event becomes a message of
  // its own.
  uint32_t lp = 1;
  if (extended) lp |= PLAT_KF_EXTENDED;
  // F10 pressed alone is a system key but carries no Alt bit.
  if (sys && (altHeld || (vk == PLAT_VK_MENU && down))) lp |= PLAT_KF_ALTDOWN;
  if (down) {
    if (wasDown) lp |= PLAT_KF_REPEAT;
  } else {
    // A release always reports the key as previously down, whatever the tracked state said.
    lp |= PLAT_KF_REPEAT | PLAT_KF_UP;
  }
  uint32_t msg = down ? (sys ? PLAT_WM_SYSKEYDOWN : PLAT_WM_KEYDOWN) : (sys ? PLAT_WM_SYSKEYUP : PLAT_WM_KEYUP);
  out.push_back(Msg(msg, static_cast<uintptr_t>(vk), static_cast<intptr_t>(lp)));
}

// True means the event was consumed, not that a message was added: duplicates, sideways scrolls
// and keys without a code return true and append nothing. The list is never cleared here.
bool CPlatEventTranslator::Translate(const SDL_Event& e, const PLATXLATENV& env, std::vector<PLATMSG>& out) {
  switch (e.type) {
    case SDL_WINDOWEVENT: {
      if (e.window.windowID != env.windowId) return false;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MOVED: {
          int x = e.window.data1, y = e.window.data2;
          if (haveMove_ && x == lastMoveX_ && y == lastMoveY_) return true;  // nothing changed
          haveMove_ = true;
          lastMoveX_ = x;
          lastMoveY_ = y;
          out.push_back(Msg(PLAT_WM_MOVE, 0, PlatMsg_MakeLParam(x, y)));
          return true;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          int w = e.window.data1, h = e.window.data2;
          if (haveSize_ && w == lastW_ && h == lastH_) return true;
          haveSize_ = true;
          lastW_ = w;
          lastH_ = h;
          out.push_back(Msg(PLAT_WM_SIZE, PLAT_SIZE_RESTORED, PlatMsg_MakeLParam(w, h)));
          return true;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
          if (minimized_) return true;
          minimized_ = true;
          // The stored size is left alone, because the restore message below reports it again.
          out.push_back(Msg(PLAT_WM_SIZE, PLAT_SIZE_MINIMIZED, 0));
          return true;
        case SDL_WINDOWEVENT_RESTORED:
          // Only the end of a minimised state is reported; a restore from any other state is
          // swallowed.
          if (!minimized_) return true;
          minimized_ = false;
          out.push_back(Msg(PLAT_WM_SIZE, PLAT_SIZE_RESTORED, PlatMsg_MakeLParam(lastW_, lastH_)));
          return true;
        case SDL_WINDOWEVENT_MAXIMIZED:
          // The window has a fixed size; the maximise box means "full screen" to the engine.
          out.push_back(Msg(PLAT_WM_SYSCOMMAND, PLAT_SC_MAXIMIZE, 0));
          return true;
        case SDL_WINDOWEVENT_EXPOSED: out.push_back(Msg(PLAT_WM_PAINT, 0, 0)); return true;
        case SDL_WINDOWEVENT_CLOSE: out.push_back(Msg(PLAT_WM_CLOSE, 0, 0)); return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: {
          if (active_) return true;
          active_ = true;
          // Opens the short period in which the next press counts as the activating click. SDL
          // stamps both events in milliseconds.
          activatedAt_ = e.window.timestamp;
          activationClickOpen_ = true;
          // The high word is non-zero while the window is minimised. A button already held at this
          // point marks the activation as done by a click.
          uintptr_t state = (buttons_ != 0 ? PLAT_WA_CLICKACTIVE : PLAT_WA_ACTIVE) | (minimized_ ? 0x10000u : 0u);
          out.push_back(Msg(PLAT_WM_ACTIVATEAPP, 1, 0));
          out.push_back(Msg(PLAT_WM_ACTIVATE, state, 0));
          return true;
        }
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (!active_) return true;
          active_ = false;
          activationClickOpen_ = false;
          // The reverse of the order on gaining focus: here the window message goes before the
          // application message.
          out.push_back(Msg(PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE | (minimized_ ? 0x10000u : 0u), 0));
          out.push_back(Msg(PLAT_WM_ACTIVATEAPP, 0, 0));
          return true;
        case SDL_WINDOWEVENT_LEAVE:
          // While captured (or a button is held) the moves keep coming as client moves.
          if (env.captured || buttons_ != 0) return true;
          // Sent in screen pixels from the last known client position: pointer (5, 10) with origin
          // (100, 200) gives (105, 210).
          out.push_back(Msg(PLAT_WM_NCMOUSEMOVE, PLAT_HTNOWHERE,
                            PlatMsg_MakeLParam(mouseX_ + env.originX, mouseY_ + env.originY)));
          return true;
        default: return false;
      }
    }
    case SDL_MOUSEMOTION:
      if (e.motion.windowID != env.windowId) return false;
      mouseX_ = e.motion.x;
      mouseY_ = e.motion.y;
      out.push_back(Msg(PLAT_WM_MOUSEMOVE, ButtonFlags(), PlatMsg_MakeLParam(mouseX_, mouseY_)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.windowID != env.windowId) return false;
      const BUTTONMAP* b = nullptr;
      for (const BUTTONMAP& m : kButtons) {
        if (m.sdlButton == e.button.button) b = &m;
      }
      if (b == nullptr) return false;
      mouseX_ = e.button.x;
      mouseY_ = e.button.y;
      intptr_t lp = PlatMsg_MakeLParam(mouseX_, mouseY_);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // Focus gained at 1000 makes a press at 1120 the activating click, but not one at 1200.
        // The unsigned difference stays right when the millisecond counter wraps.
        bool activating =
            !active_ || (activationClickOpen_ && e.button.timestamp - activatedAt_ <= PLAT_ACTIVATION_CLICK_MS);
        // Only the first press can be the activating one; a second click inside the period is an
        // ordinary press.
        activationClickOpen_ = false;
        if (activating) {
          // Goes out ahead of the button message, which still follows, and names that message in
          // its second half.
          out.push_back(Msg(PLAT_WM_MOUSEACTIVATE, 0, PlatMsg_MakeLParam(PLAT_HTCLIENT, static_cast<int>(b->down))));
        }
        // Recorded before ButtonFlags is called, so a press carries its own bit and a release,
        // which clears it first, does not.
        buttons_ |= b->mk;
        keys_.Set(b->vk, true);
        out.push_back(Msg(b->down, ButtonFlags() | (b->xbutton << 16), lp));
      } else {
        buttons_ &= ~b->mk;
        keys_.Set(b->vk, false);
        out.push_back(Msg(b->up, ButtonFlags() | (b->xbutton << 16), lp));
      }
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.windowID != env.windowId) return false;
      // The precise value keeps fractions of a notch from smooth wheels and touchpads; when it is
      // zero the whole-notch count is used.
      float notches = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
      long delta = std::lround(notches * PLAT_WHEEL_DELTA);
      // SDL marks reversed scrolling this way, and the sign is turned back so that the message has
      // the usual direction.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      if (delta == 0) return true;  // a sideways scroll: the engine has no use for it
      // The delta travels in a signed 16-bit half of wParam, so larger values are clamped rather
      // than left to wrap into the other direction.
      if (delta > 32767) delta = 32767;
      if (delta < -32768) delta = -32768;
      mouseX_ = e.wheel.mouseX;
      mouseY_ = e.wheel.mouseY;
      // The mask keeps the two's complement low word: a delta of -120 becomes 0xFF88 in the high
      // half, with the button flags below it.
      uintptr_t wp = (static_cast<uint32_t>(delta) & 0xFFFFu) << 16 | ButtonFlags();
      // Wheel messages carry screen pixels, unlike the button and move messages, so the client
      // origin is added.
      out.push_back(Msg(PLAT_WM_MOUSEWHEEL, wp, PlatMsg_MakeLParam(mouseX_ + env.originX, mouseY_ + env.originY)));
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Without a window manager the keyboard focus may be no SDL window (id 0); the keys
      // are still the main window's.
      if (e.key.windowID != env.windowId && e.key.windowID != 0) return false;
      KeyMessage(e.key, out);
      return true;
    default: return false;
  }
}
