// SDL events to window messages: the key table, buttons, wheel, activation and the window's
// own events. Pure translation, no display needed.
#include "platform/window_translate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds SDL events by hand, runs them through a CPlatEventTranslator and checks the PLATMSG
// values that come out. Key, Button and Window start from zeroed events, and Feed translates one
// into an empty vector, so its result holds just that event's messages. The translator remembers
// held buttons, modifiers, activation and the last position, so steps that share one depend on
// their order. The two key table tests need no translator and call the PlatKey functions directly.
constexpr uint32_t kWin = 7;

// 100 and 50 are the client area's origin on the screen. The wheel test's pointer at (10, 20) is
// therefore expected at (110, 70), and the leave test's x of 1279 at 1379; changing the origin
// breaks those numbers.
PLATXLATENV Env(bool captured = false) { return PLATXLATENV{kWin, 100, 50, captured}; }

// The Alt and Shift tests leave mod at KMOD_NONE, so the modifier state they expect has to come
// from the key events fed earlier, not from this event.
SDL_Event Key(bool down, SDL_Scancode sc, SDL_Keycode sym, uint16_t mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = kWin;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

// Timestamps are in milliseconds and matter for presses: one soon after the focus arrives counts
// as the activating click. The default is far later than Window's 1000, and the activation test
// passes its own times.
SDL_Event Button(bool down, uint8_t button, int x, int y, uint32_t at = 100000) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = kWin;
  e.button.timestamp = at;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Window(uint8_t kind, int d1 = 0, int d2 = 0, uint32_t at = 1000, uint32_t id = kWin) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = id;
  e.window.timestamp = at;
  e.window.event = kind;
  e.window.data1 = d1;
  e.window.data2 = d2;
  return e;
}

// Drops the result of Translate; a test that needs to know whether the event was taken calls
// Translate itself.
std::vector<PLATMSG> Feed(CPlatEventTranslator& t, const SDL_Event& e, const PLATXLATENV& env = Env()) {
  std::vector<PLATMSG> out;
  t.Translate(e, env, out);
  return out;
}

// A vk of 0 stands for a key with no code. The extended flag separates keys that share one: Return
// and keypad Enter are both 0x0D, and only the keypad one is extended.
struct KEYCASE {
  SDL_Scancode scancode;
  SDL_Keycode sym;
  uint16_t mod;
  int vk;
  bool extended;
};

// The flag cannot tell the two Shift keys apart, as both give 0x10 without it, while the right
// Ctrl and Alt do set it. Keypad 8 without Num Lock shares 0x26 with the Up arrow and differs from
// it only by the flag.
TEST(WindowTranslate, KeyTableGivesTheDocumentedCodes) {
  const KEYCASE cases[] = {
      {SDL_SCANCODE_A, 'a', 0, 'A', false},
      {SDL_SCANCODE_Z, 'z', 0, 'Z', false},
      {SDL_SCANCODE_Q, 'a', 0, 'A', false},  // a French layout: the key that types 'a' is 'A'
      {SDL_SCANCODE_1, '&', 0, '1', false},  // digits by position, whatever the layout types
      {SDL_SCANCODE_0, '0', 0, '0', false},
      {SDL_SCANCODE_F1, SDLK_F1, 0, 0x70, false},
      {SDL_SCANCODE_F4, SDLK_F4, 0, 0x73, false},
      {SDL_SCANCODE_F12, SDLK_F12, 0, 0x7B, false},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, 0, 0x25, true},
      {SDL_SCANCODE_UP, SDLK_UP, 0, 0x26, true},
      {SDL_SCANCODE_RIGHT, SDLK_RIGHT, 0, 0x27, true},
      {SDL_SCANCODE_DOWN, SDLK_DOWN, 0, 0x28, true},
      {SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, 0, 0x21, true},
      {SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, 0, 0x22, true},
      {SDL_SCANCODE_END, SDLK_END, 0, 0x23, true},
      {SDL_SCANCODE_HOME, SDLK_HOME, 0, 0x24, true},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 0, 0x0D, false},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, 0, 0x0D, true},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, 0x1B, false},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, 0, 0x20, false},
      {SDL_SCANCODE_TAB, SDLK_TAB, 0, 0x09, false},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, 0x08, false},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, 0, 0x10, false},
      {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0, 0x10, false},
      {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 0, 0x11, false},
      {SDL_SCANCODE_RCTRL, SDLK_RCTRL, 0, 0x11, true},
      {SDL_SCANCODE_LALT, SDLK_LALT, 0, 0x12, false},
      {SDL_SCANCODE_RALT, SDLK_RALT, 0, 0x12, true},
      {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, 0x68, false},  // Num Lock on: a digit
      {SDL_SCANCODE_KP_8, SDLK_KP_8, 0, 0x26, false},         // off: the arrow, not extended
      {SDL_SCANCODE_KP_1, SDLK_KP_1, 0, 0x23, false},
      {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, 0, 0xBA, false},
      {SDL_SCANCODE_INTERNATIONAL3, 0, 0, 0xDC, false},
      {SDL_SCANCODE_MUTE, SDLK_MUTE, 0, 0, false},  // no code of its own: not reported
  };
  for (const KEYCASE& c : cases) {
    // Starts as the opposite of the expected value, so a lookup that leaves the flag unwritten
    // fails, even for a key whose code is 0.
    bool ext = !c.extended;
    EXPECT_EQ(PlatKey_VkFromSdl(c.scancode, c.sym, c.mod, &ext), c.vk) << "scancode " << c.scancode;
    EXPECT_EQ(ext, c.extended) << "scancode " << c.scancode;
  }
}

// Goes round trip: a code becomes a scancode and keycode, and these must turn back into the same
// code, or into the generic one for a left or right modifier.
TEST(WindowTranslate, EveryCodeTheEngineUsesCanBeTypedByATest) {
  std::vector<int> vks = {PLAT_VK_RETURN, PLAT_VK_ESCAPE,      PLAT_VK_SPACE,  PLAT_VK_TAB,   PLAT_VK_BACK,
                          PLAT_VK_SHIFT,  PLAT_VK_CONTROL,     PLAT_VK_MENU,   PLAT_VK_PRIOR, PLAT_VK_NEXT,
                          PLAT_VK_END,    PLAT_VK_HOME,        PLAT_VK_LEFT,   PLAT_VK_UP,    PLAT_VK_RIGHT,
                          PLAT_VK_DOWN,   PLAT_VK_NUMPAD0 + 5, PLAT_VK_LSHIFT, PLAT_VK_RMENU};
  // Codes within each group are consecutive, so an offset reaches them all: PLAT_VK_F1 is 0x70,
  // and adding 11 gives 0x7B for F12.
  for (int i = 0; i < 26; ++i) vks.push_back(PLAT_VK_A + i);
  for (int i = 0; i < 10; ++i) vks.push_back(PLAT_VK_0 + i);
  for (int i = 0; i < 12; ++i) vks.push_back(PLAT_VK_F1 + i);
  for (int vk : vks) {
    SDL_Scancode sc;
    SDL_Keycode sym;
    // Must be an ASSERT: sc and sym are uninitialised, and after a failed lookup the check below
    // would read them.
    ASSERT_TRUE(PlatKey_SdlFromVk(vk, &sc, &sym)) << vk;
    bool ext;
    // The reverse lookup reports modifiers without their side, so left Shift is expected back as
    // PLAT_VK_SHIFT and right Alt as PLAT_VK_MENU.
    int generic = vk == PLAT_VK_LSHIFT ? PLAT_VK_SHIFT : vk == PLAT_VK_RMENU ? PLAT_VK_MENU : vk;
    // The keypad digit needs KMOD_NUM, because without Num Lock a keypad key gives its navigation
    // code instead.
    EXPECT_EQ(PlatKey_VkFromSdl(sc, sym, vk == PLAT_VK_NUMPAD0 + 5 ? KMOD_NUM : 0, &ext), generic) << vk;
  }
}

TEST(WindowTranslate, KeyMessagesCarryRepeatAndTransitionBits) {
  CPlatEventTranslator t;
  auto first = Feed(t, Key(true, SDL_SCANCODE_LEFT, SDLK_LEFT));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].message, PLAT_WM_KEYDOWN);
  EXPECT_EQ(first[0].wParam, static_cast<uintptr_t>(PLAT_VK_LEFT));
  // The 1 in the low bits is the repeat count, and Left is extended because it is an arrow key.
  EXPECT_EQ(static_cast<uint32_t>(first[0].lParam), 1u | PLAT_KF_EXTENDED);  // no repeat bit on the first press

  auto repeat = Feed(t, Key(true, SDL_SCANCODE_LEFT, SDLK_LEFT, 0, true));
  ASSERT_EQ(repeat.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(repeat[0].lParam), 1u | PLAT_KF_EXTENDED | PLAT_KF_REPEAT);

  auto up = Feed(t, Key(false, SDL_SCANCODE_LEFT, SDLK_LEFT));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].message, PLAT_WM_KEYUP);
  // A release carries PLAT_KF_REPEAT too, although nothing repeats: the bit says that the key was
  // already down before this message.
  EXPECT_EQ(static_cast<uint32_t>(up[0].lParam), 1u | PLAT_KF_EXTENDED | PLAT_KF_REPEAT | PLAT_KF_UP);
}

TEST(WindowTranslate, AltCombinationsAreSystemKeys) {
  // altBit is kept apart from message because the two can differ: F10 alone is a system key
  // without the Alt bit.
  struct STEP {
    bool down;
    SDL_Scancode sc;
    SDL_Keycode sym;
    uint32_t message;
    int vk;
    bool altBit;
  };
  // The rows share one translator and must stay in order. Alt is held from the first row until its
  // own release, which still counts as a system key. Ctrl goes down later and is not released, so
  // the Alt and X after it arrive as plain keys.
  const STEP alt_enter[] = {
      {true, SDL_SCANCODE_LALT, SDLK_LALT, PLAT_WM_SYSKEYDOWN, PLAT_VK_MENU, true},
      {true, SDL_SCANCODE_RETURN, SDLK_RETURN, PLAT_WM_SYSKEYDOWN, PLAT_VK_RETURN, true},
      {false, SDL_SCANCODE_RETURN, SDLK_RETURN, PLAT_WM_SYSKEYUP, PLAT_VK_RETURN, true},
      {true, SDL_SCANCODE_F4, SDLK_F4, PLAT_WM_SYSKEYDOWN, PLAT_VK_F4, true},
      {false, SDL_SCANCODE_LALT, SDLK_LALT, PLAT_WM_SYSKEYUP, PLAT_VK_MENU, true},
      {true, SDL_SCANCODE_F4, SDLK_F4, PLAT_WM_KEYDOWN, PLAT_VK_F4, false},        // Alt released
      {true, SDL_SCANCODE_F10, SDLK_F10, PLAT_WM_SYSKEYDOWN, PLAT_VK_F10, false},  // F10 alone
      {true, SDL_SCANCODE_LCTRL, SDLK_LCTRL, PLAT_WM_KEYDOWN, PLAT_VK_CONTROL, false},
      {true, SDL_SCANCODE_LALT, SDLK_LALT, PLAT_WM_KEYDOWN, PLAT_VK_MENU, false},  // with Ctrl: plain keys
      {true, SDL_SCANCODE_X, 'x', PLAT_WM_KEYDOWN, 'X', false},
  };
  CPlatEventTranslator t;
  for (const STEP& s : alt_enter) {
    auto m = Feed(t, Key(s.down, s.sc, s.sym));
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, s.message) << "vk " << s.vk;
    EXPECT_EQ(m[0].wParam, static_cast<uintptr_t>(s.vk));
    EXPECT_EQ((static_cast<uint32_t>(m[0].lParam) & PLAT_KF_ALTDOWN) != 0, s.altBit) << "vk " << s.vk;
  }
}

TEST(WindowTranslate, ButtonsCarryFlagsAndPackedCoordinates) {
  CPlatEventTranslator t;
  // The negative x checks that the sign survives packing into a 16-bit half; read back unsigned it
  // would be 65531.
  auto down = Feed(t, Button(true, SDL_BUTTON_LEFT, -5, 700));
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].message, PLAT_WM_LBUTTONDOWN);
  EXPECT_EQ(down[0].wParam, PLAT_MK_LBUTTON);  // the flags include the button just pressed
  EXPECT_EQ(PlatMsg_X(down[0].lParam), -5);
  EXPECT_EQ(PlatMsg_Y(down[0].lParam), 700);

  auto right = Feed(t, Button(true, SDL_BUTTON_RIGHT, 1, 2));
  EXPECT_EQ(right[0].message, PLAT_WM_RBUTTONDOWN);
  // Left has not been released yet, so both flags are expected.
  EXPECT_EQ(right[0].wParam, PLAT_MK_LBUTTON | PLAT_MK_RBUTTON);

  // The event's own button state stays zero, so the two flags expected below can only come from
  // the presses the translator remembers.
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = kWin;
  move.motion.x = 640;
  move.motion.y = 360;
  auto m = Feed(t, move);
  EXPECT_EQ(m[0].message, PLAT_WM_MOUSEMOVE);
  EXPECT_EQ(m[0].wParam, PLAT_MK_LBUTTON | PLAT_MK_RBUTTON);
  EXPECT_EQ(m[0].lParam, PlatMsg_MakeLParam(640, 360));

  auto upL = Feed(t, Button(false, SDL_BUTTON_LEFT, 3, 4));
  EXPECT_EQ(upL[0].message, PLAT_WM_LBUTTONUP);
  EXPECT_EQ(upL[0].wParam, PLAT_MK_RBUTTON);  // the released button is no longer among them
  EXPECT_EQ(Feed(t, Button(false, SDL_BUTTON_RIGHT, 3, 4))[0].wParam, 0u);

  // Middle was not pressed before, yet its release still gives a message.
  auto mid = Feed(t, Button(false, SDL_BUTTON_MIDDLE, 3, 4));
  EXPECT_EQ(mid[0].message, PLAT_WM_MBUTTONUP);
}

TEST(WindowTranslate, XButtonsNameTheButtonInTheHighWordAndShowModifiers) {
  CPlatEventTranslator t;
  Feed(t, Button(true, SDL_BUTTON_X1, 0, 0));
  auto up1 = Feed(t, Button(false, SDL_BUTTON_X1, 0, 0));
  EXPECT_EQ(up1[0].message, PLAT_WM_XBUTTONUP);
  // The high word is 1 for X1 and 2 for X2. The low word holds the held buttons and modifiers, and
  // is 0 here because the released button is not counted.
  EXPECT_EQ(up1[0].wParam, 0x10000u);
  auto up2 = Feed(t, Button(false, SDL_BUTTON_X2, 0, 0));
  EXPECT_EQ(up2[0].wParam, 0x20000u);

  // Shift stays down from here on, so the next release has PLAT_MK_SHIFT in its low word.
  Feed(t, Key(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT));
  auto shifted = Feed(t, Button(false, SDL_BUTTON_X1, 0, 0));
  EXPECT_EQ(shifted[0].wParam, 0x10000u | PLAT_MK_SHIFT);  // not exactly 0x10000: the engine ignores it
}

TEST(WindowTranslate, WheelCountsOneHundredTwentyPerNotchAwayFromTheUser) {
  // A nonzero precise value wins over y: -0.5 with y at 0 gives -0.5 * 120 = -60. With precise at
  // 0, y counts whole notches. A flipped direction negates the result, so 1.0 becomes -120.
  struct WHEELCASE {
    float precise;
    int y;
    uint32_t direction;
    int delta;  // 0: no message
  };
  const WHEELCASE cases[] = {
      {1.0f, 1, SDL_MOUSEWHEEL_NORMAL, 120},  {-1.0f, -1, SDL_MOUSEWHEEL_NORMAL, -120},
      {-0.5f, 0, SDL_MOUSEWHEEL_NORMAL, -60},  // a fine wheel: half a notch
      {2.0f, 2, SDL_MOUSEWHEEL_NORMAL, 240},  {1.0f, 1, SDL_MOUSEWHEEL_FLIPPED, -120},
      {0.0f, 1, SDL_MOUSEWHEEL_NORMAL, 120},  // no precise value: whole notches
      {0.0f, 0, SDL_MOUSEWHEEL_NORMAL, 0},    // sideways only
  };
  for (const WHEELCASE& c : cases) {
    CPlatEventTranslator t;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = kWin;
    e.wheel.preciseY = c.precise;
    e.wheel.y = c.y;
    e.wheel.direction = c.direction;
    e.wheel.mouseX = 10;
    e.wheel.mouseY = 20;
    auto m = Feed(t, e);
    // Without a message there is no m[0] to look at, so the case has to end here.
    if (c.delta == 0) {
      EXPECT_TRUE(m.empty());
      continue;
    }
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, PLAT_WM_MOUSEWHEEL);
    EXPECT_EQ(PlatMsg_WheelDelta(m[0].wParam), c.delta);
    // The delta sits in the high word; the low word would show held buttons and modifiers, and
    // this fresh translator has none.
    EXPECT_EQ(PlatMsg_LoWord(m[0].wParam), 0u);
    // The wheel reports the pointer in screen pixels.
    EXPECT_EQ(PlatMsg_X(m[0].lParam), 110);
    EXPECT_EQ(PlatMsg_Y(m[0].lParam), 70);
  }
}

TEST(WindowTranslate, ActivationOrderAndTheClickThatActivates) {
  CPlatEventTranslator t;
  // Losing the focus reports the window first and the application second; gaining it, further
  // down, reports them the other way round.
  auto lost = Feed(t, Window(SDL_WINDOWEVENT_FOCUS_LOST));
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_EQ(lost[0].message, PLAT_WM_ACTIVATE);
  EXPECT_EQ(lost[0].wParam, PLAT_WA_INACTIVE);
  EXPECT_EQ(lost[1].message, PLAT_WM_ACTIVATEAPP);
  EXPECT_EQ(lost[1].wParam, 0u);

  // A press on the inactive window is the click that activates it.
  auto press = Feed(t, Button(true, SDL_BUTTON_LEFT, 5, 6, 2000));
  // No focus event has come since the loss, so the press itself brings the extra message, ahead of
  // the button message. Its lParam holds the hit area in the low word and the button message in
  // the high word.
  ASSERT_EQ(press.size(), 2u);
  EXPECT_EQ(press[0].message, PLAT_WM_MOUSEACTIVATE);
  EXPECT_EQ(PlatMsg_LoWord(press[0].lParam), PLAT_HTCLIENT);
  EXPECT_EQ(PlatMsg_HiWord(press[0].lParam), PLAT_WM_LBUTTONDOWN);
  EXPECT_EQ(press[1].message, PLAT_WM_LBUTTONDOWN);
  Feed(t, Button(false, SDL_BUTTON_LEFT, 5, 6, 2010));

  auto gained = Feed(t, Window(SDL_WINDOWEVENT_FOCUS_GAINED, 0, 0, 3000));
  ASSERT_EQ(gained.size(), 2u);
  EXPECT_EQ(gained[0].message, PLAT_WM_ACTIVATEAPP);
  EXPECT_EQ(gained[0].wParam, 1u);
  EXPECT_EQ(gained[1].message, PLAT_WM_ACTIVATE);
  EXPECT_EQ(gained[1].wParam, PLAT_WA_ACTIVE);

  // Focus first, press right after it (a click-to-focus desktop): still the activating click.
  auto quick = Feed(t, Button(true, SDL_BUTTON_LEFT, 5, 6, 3000 + PLAT_ACTIVATION_CLICK_MS));
  // The press comes exactly PLAT_ACTIVATION_CLICK_MS after the focus, so the limit itself still
  // counts as activating.
  EXPECT_EQ(quick[0].message, PLAT_WM_MOUSEACTIVATE);
  Feed(t, Button(false, SDL_BUTTON_LEFT, 5, 6, 3200));
  // Later presses on the active window are plain clicks.
  auto later = Feed(t, Button(true, SDL_BUTTON_LEFT, 5, 6, 9000));
  // 9000 is 6000 ms after the focus arrived, so the press stands alone.
  ASSERT_EQ(later.size(), 1u);
  EXPECT_EQ(later[0].message, PLAT_WM_LBUTTONDOWN);
}

TEST(WindowTranslate, WindowEventsBecomeMessagesOnceEach) {
  CPlatEventTranslator t;
  auto moved = Feed(t, Window(SDL_WINDOWEVENT_MOVED, -20, 30));
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].message, PLAT_WM_MOVE);
  EXPECT_EQ(PlatMsg_X(moved[0].lParam), -20);
  EXPECT_EQ(PlatMsg_Y(moved[0].lParam), 30);
  EXPECT_TRUE(Feed(t, Window(SDL_WINDOWEVENT_MOVED, -20, 30)).empty());  // the same place again

  auto sized = Feed(t, Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1280, 720));
  ASSERT_EQ(sized.size(), 1u);
  EXPECT_EQ(sized[0].message, PLAT_WM_SIZE);
  EXPECT_EQ(sized[0].lParam, PlatMsg_MakeLParam(1280, 720));

  auto min = Feed(t, Window(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_EQ(min[0].wParam, PLAT_SIZE_MINIMIZED);
  auto restored = Feed(t, Window(SDL_WINDOWEVENT_RESTORED));
  EXPECT_EQ(restored[0].wParam, PLAT_SIZE_RESTORED);
  // The restore event carries no size, since its data fields are 0. The 1280 by 720 expected here
  // is the one remembered from the size event above.
  EXPECT_EQ(restored[0].lParam, PlatMsg_MakeLParam(1280, 720));

  EXPECT_EQ(Feed(t, Window(SDL_WINDOWEVENT_CLOSE))[0].message, PLAT_WM_CLOSE);
  EXPECT_EQ(Feed(t, Window(SDL_WINDOWEVENT_EXPOSED))[0].message, PLAT_WM_PAINT);
  auto max = Feed(t, Window(SDL_WINDOWEVENT_MAXIMIZED));
  // Maximising arrives as a system command, not as a size message like minimising and restoring.
  EXPECT_EQ(max[0].message, PLAT_WM_SYSCOMMAND);
  EXPECT_EQ(max[0].wParam, PLAT_SC_MAXIMIZE);

  // Another window's events are not ours.
  std::vector<PLATMSG> out;
  // The id is 8 while Env names window 7: Translate must return false and leave the output
  // untouched.
  EXPECT_FALSE(t.Translate(Window(SDL_WINDOWEVENT_CLOSE, 0, 0, 0, kWin + 1), Env(), out));
  EXPECT_TRUE(out.empty());
}

TEST(WindowTranslate, LeavingTheClientAreaIsANonClientMoveUnlessCaptured) {
  CPlatEventTranslator t;
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = kWin;
  move.motion.x = 1279;
  move.motion.y = 10;
  // A leave event has no coordinates, so this move supplies the last pointer position; 1279 + 100
  // gives the screen x of 1379 checked below.
  Feed(t, move);
  auto left = Feed(t, Window(SDL_WINDOWEVENT_LEAVE));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].message, PLAT_WM_NCMOUSEMOVE);
  EXPECT_EQ(PlatMsg_X(left[0].lParam), 1379);  // screen pixels
  EXPECT_TRUE(Feed(t, Window(SDL_WINDOWEVENT_LEAVE), Env(true)).empty());
}

TEST(WindowTranslate, KeyStatePollReportsDownNowAndPressedSinceLastQuery) {
  CPlatEventTranslator t;
  // A reference to the translator's own key state, so later events show through it. Query also
  // changes it, which makes the order of the calls below matter.
  CPlatKeyState& k = t.Keys();
  EXPECT_EQ(k.Query(PLAT_VK_CONTROL), 0);
  Feed(t, Key(true, SDL_SCANCODE_RCTRL, SDLK_RCTRL));
  // 0x8000 means down now and 0x0001 pressed since the last query. Asking clears the low bit, so
  // the next call gives 0x8000 alone.
  EXPECT_EQ(k.Query(PLAT_VK_CONTROL), 0x8001);
  EXPECT_EQ(k.Query(PLAT_VK_CONTROL), 0x8000);
  // The pressed bit is kept per code: the two queries of the generic Ctrl have not used up the
  // right one's.
  EXPECT_EQ(k.Query(PLAT_VK_RCONTROL), 0x8001);
  EXPECT_EQ(k.Query(PLAT_VK_LCONTROL), 0);
  Feed(t, Key(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL));
  Feed(t, Key(false, SDL_SCANCODE_RCTRL, SDLK_RCTRL));
  EXPECT_TRUE(k.IsDown(PLAT_VK_CONTROL));  // the left one is still held
  Feed(t, Key(false, SDL_SCANCODE_LCTRL, SDLK_LCTRL));
  // Left Ctrl went down after the last Query of this code, but while the right one already held
  // it, and no pressed bit is expected for that.
  EXPECT_EQ(k.Query(PLAT_VK_CONTROL), 0);

  // A press and release between two polls is still seen once.
  Feed(t, Button(true, SDL_BUTTON_LEFT, 0, 0));
  Feed(t, Button(false, SDL_BUTTON_LEFT, 0, 0));
  EXPECT_EQ(k.Query(PLAT_VK_LBUTTON), 0x0001);
  EXPECT_EQ(k.Query(PLAT_VK_LBUTTON), 0);
  // Codes that name no key, 0 and 300 (beyond the 8-bit range), read as not pressed.
  EXPECT_EQ(k.Query(0), 0);
  EXPECT_EQ(k.Query(300), 0);
}

}  // namespace
