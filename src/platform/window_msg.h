// Window-message vocabulary of the engine: message numbers, virtual-key codes, button and
// modifier flags, wheel units and box codes. The values are the documented ones of the
// desktop system the engine was written against, because scripts bind keys by these codes
// and the engine posts and reads these message numbers; everything else about the window
// layer is ours.
#pragma once

#include <cstdint>

// One message as the window procedure receives it.
struct PLATMSG {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

// ---- messages ---------------------------------------------------------------------------
inline constexpr uint32_t PLAT_WM_NULL = 0x0000;
inline constexpr uint32_t PLAT_WM_CREATE = 0x0001;
inline constexpr uint32_t PLAT_WM_DESTROY = 0x0002;
inline constexpr uint32_t PLAT_WM_MOVE = 0x0003;      // lParam: client origin x | y << 16 (signed 16 each)
inline constexpr uint32_t PLAT_WM_SIZE = 0x0005;      // wParam: PLAT_SIZE_*; lParam: client w | h << 16
inline constexpr uint32_t PLAT_WM_ACTIVATE = 0x0006;  // wParam: PLAT_WA_* | minimised << 16
inline constexpr uint32_t PLAT_WM_PAINT = 0x000F;
inline constexpr uint32_t PLAT_WM_CLOSE = 0x0010;
inline constexpr uint32_t PLAT_WM_QUIT = 0x0012;
inline constexpr uint32_t PLAT_WM_ACTIVATEAPP = 0x001C;    // wParam: 1 active, 0 inactive
inline constexpr uint32_t PLAT_WM_MOUSEACTIVATE = 0x0021;  // wParam: window; lParam: hit test | msg << 16
inline constexpr uint32_t PLAT_WM_NCMOUSEMOVE = 0x00A0;    // wParam: hit test; lParam: screen x | y << 16
inline constexpr uint32_t PLAT_WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr uint32_t PLAT_WM_KEYDOWN = 0x0100;  // wParam: virtual key; lParam: PLAT_KF_* bits
inline constexpr uint32_t PLAT_WM_KEYUP = 0x0101;
inline constexpr uint32_t PLAT_WM_CHAR = 0x0102;
inline constexpr uint32_t PLAT_WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t PLAT_WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t PLAT_WM_SYSCOMMAND = 0x0112;  // wParam: PLAT_SC_*
inline constexpr uint32_t PLAT_WM_MOUSEMOVE = 0x0200;   // wParam: PLAT_MK_*; lParam: client x | y << 16
inline constexpr uint32_t PLAT_WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t PLAT_WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t PLAT_WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t PLAT_WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t PLAT_WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t PLAT_WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t PLAT_WM_MBUTTONUP = 0x0208;
// wParam: delta << 16 | PLAT_MK_*; lParam: screen x | y << 16. Positive delta: away from the user.
inline constexpr uint32_t PLAT_WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t PLAT_WM_XBUTTONDOWN = 0x020B;  // wParam: PLAT_XBUTTON* << 16 | PLAT_MK_*
inline constexpr uint32_t PLAT_WM_XBUTTONUP = 0x020C;
inline constexpr uint32_t PLAT_WM_PARENTNOTIFY = 0x0210;
inline constexpr uint32_t PLAT_WM_USER = 0x0400;
inline constexpr uint32_t PLAT_WM_APP = 0x8000;

// The engine's private messages (0x500 to 0x601) may be posted from any thread.
inline constexpr uint32_t PLAT_WM_PRIVATE_FIRST = 0x0500;
inline constexpr uint32_t PLAT_WM_PRIVATE_LAST = 0x0601;

// ---- parameters -------------------------------------------------------------------------
inline constexpr uint32_t PLAT_MK_LBUTTON = 0x0001;
inline constexpr uint32_t PLAT_MK_RBUTTON = 0x0002;
inline constexpr uint32_t PLAT_MK_SHIFT = 0x0004;
inline constexpr uint32_t PLAT_MK_CONTROL = 0x0008;
inline constexpr uint32_t PLAT_MK_MBUTTON = 0x0010;
inline constexpr uint32_t PLAT_MK_XBUTTON1 = 0x0020;
inline constexpr uint32_t PLAT_MK_XBUTTON2 = 0x0040;
inline constexpr uint32_t PLAT_XBUTTON1 = 0x0001;
inline constexpr uint32_t PLAT_XBUTTON2 = 0x0002;
inline constexpr int PLAT_WHEEL_DELTA = 120;  // one notch of a classic wheel

inline constexpr uint32_t PLAT_WA_INACTIVE = 0;
inline constexpr uint32_t PLAT_WA_ACTIVE = 1;
inline constexpr uint32_t PLAT_WA_CLICKACTIVE = 2;
inline constexpr uint32_t PLAT_SIZE_RESTORED = 0;
inline constexpr uint32_t PLAT_SIZE_MINIMIZED = 1;
inline constexpr uint32_t PLAT_SIZE_MAXIMIZED = 2;
inline constexpr uint32_t PLAT_HTNOWHERE = 0;
inline constexpr uint32_t PLAT_HTCLIENT = 1;
inline constexpr uint32_t PLAT_HTCAPTION = 2;
inline constexpr intptr_t PLAT_MA_ACTIVATE = 1;
inline constexpr intptr_t PLAT_MA_ACTIVATEANDEAT = 2;
inline constexpr intptr_t PLAT_MA_NOACTIVATE = 3;
inline constexpr intptr_t PLAT_MA_NOACTIVATEANDEAT = 4;

inline constexpr uint32_t PLAT_SC_SIZE = 0xF000;
inline constexpr uint32_t PLAT_SC_MOVE = 0xF010;
inline constexpr uint32_t PLAT_SC_MINIMIZE = 0xF020;
inline constexpr uint32_t PLAT_SC_MAXIMIZE = 0xF030;
inline constexpr uint32_t PLAT_SC_CLOSE = 0xF060;
inline constexpr uint32_t PLAT_SC_KEYMENU = 0xF100;
inline constexpr uint32_t PLAT_SC_RESTORE = 0xF120;
inline constexpr uint32_t PLAT_SC_SCREENSAVE = 0xF140;

// Key-message lParam bits: repeat count in bits 0-15 (always 1 here), then these.
inline constexpr uint32_t PLAT_KF_EXTENDED = 0x01000000;  // a key of the extended set (arrows, Home, ...)
inline constexpr uint32_t PLAT_KF_ALTDOWN = 0x20000000;   // Alt was held (system keys)
inline constexpr uint32_t PLAT_KF_REPEAT = 0x40000000;    // the key was already down: auto-repeat
inline constexpr uint32_t PLAT_KF_UP = 0x80000000;        // set on key-up messages

// ---- message boxes ----------------------------------------------------------------------
inline constexpr uint32_t PLAT_MB_OK = 0x00;
inline constexpr uint32_t PLAT_MB_OKCANCEL = 0x01;
inline constexpr uint32_t PLAT_MB_YESNO = 0x04;
inline constexpr uint32_t PLAT_MB_TYPEMASK = 0x0F;
inline constexpr uint32_t PLAT_MB_ICONERROR = 0x10;
inline constexpr uint32_t PLAT_MB_ICONQUESTION = 0x20;
inline constexpr uint32_t PLAT_MB_ICONWARNING = 0x30;
inline constexpr uint32_t PLAT_MB_ICONINFORMATION = 0x40;
inline constexpr uint32_t PLAT_MB_ICONMASK = 0xF0;
inline constexpr int PLAT_IDOK = 1;
inline constexpr int PLAT_IDCANCEL = 2;
inline constexpr int PLAT_IDYES = 6;
inline constexpr int PLAT_IDNO = 7;

// ---- virtual keys -----------------------------------------------------------------------
inline constexpr int PLAT_VK_LBUTTON = 0x01;
inline constexpr int PLAT_VK_RBUTTON = 0x02;
inline constexpr int PLAT_VK_MBUTTON = 0x04;
inline constexpr int PLAT_VK_XBUTTON1 = 0x05;
inline constexpr int PLAT_VK_XBUTTON2 = 0x06;
inline constexpr int PLAT_VK_BACK = 0x08;
inline constexpr int PLAT_VK_TAB = 0x09;
inline constexpr int PLAT_VK_CLEAR = 0x0C;
inline constexpr int PLAT_VK_RETURN = 0x0D;
inline constexpr int PLAT_VK_SHIFT = 0x10;
inline constexpr int PLAT_VK_CONTROL = 0x11;
inline constexpr int PLAT_VK_MENU = 0x12;  // Alt
inline constexpr int PLAT_VK_PAUSE = 0x13;
inline constexpr int PLAT_VK_CAPITAL = 0x14;
inline constexpr int PLAT_VK_ESCAPE = 0x1B;
inline constexpr int PLAT_VK_SPACE = 0x20;
inline constexpr int PLAT_VK_PRIOR = 0x21;  // Page Up
inline constexpr int PLAT_VK_NEXT = 0x22;   // Page Down
inline constexpr int PLAT_VK_END = 0x23;
inline constexpr int PLAT_VK_HOME = 0x24;
inline constexpr int PLAT_VK_LEFT = 0x25;
inline constexpr int PLAT_VK_UP = 0x26;
inline constexpr int PLAT_VK_RIGHT = 0x27;
inline constexpr int PLAT_VK_DOWN = 0x28;
inline constexpr int PLAT_VK_SNAPSHOT = 0x2C;
inline constexpr int PLAT_VK_INSERT = 0x2D;
inline constexpr int PLAT_VK_DELETE = 0x2E;
inline constexpr int PLAT_VK_0 = 0x30;  // digits '0'..'9' are 0x30..0x39
inline constexpr int PLAT_VK_A = 0x41;  // letters 'A'..'Z' are 0x41..0x5A
inline constexpr int PLAT_VK_LWIN = 0x5B;
inline constexpr int PLAT_VK_RWIN = 0x5C;
inline constexpr int PLAT_VK_APPS = 0x5D;
inline constexpr int PLAT_VK_NUMPAD0 = 0x60;  // ..0x69
inline constexpr int PLAT_VK_MULTIPLY = 0x6A;
inline constexpr int PLAT_VK_ADD = 0x6B;
inline constexpr int PLAT_VK_SUBTRACT = 0x6D;
inline constexpr int PLAT_VK_DECIMAL = 0x6E;
inline constexpr int PLAT_VK_DIVIDE = 0x6F;
inline constexpr int PLAT_VK_F1 = 0x70;  // F1..F24 are 0x70..0x87
inline constexpr int PLAT_VK_F4 = 0x73;
inline constexpr int PLAT_VK_F10 = 0x79;
inline constexpr int PLAT_VK_F12 = 0x7B;
inline constexpr int PLAT_VK_NUMLOCK = 0x90;
inline constexpr int PLAT_VK_SCROLL = 0x91;
inline constexpr int PLAT_VK_LSHIFT = 0xA0;
inline constexpr int PLAT_VK_RSHIFT = 0xA1;
inline constexpr int PLAT_VK_LCONTROL = 0xA2;
inline constexpr int PLAT_VK_RCONTROL = 0xA3;
inline constexpr int PLAT_VK_LMENU = 0xA4;
inline constexpr int PLAT_VK_RMENU = 0xA5;
inline constexpr int PLAT_VK_OEM_1 = 0xBA;  // ;:
inline constexpr int PLAT_VK_OEM_PLUS = 0xBB;
inline constexpr int PLAT_VK_OEM_COMMA = 0xBC;
inline constexpr int PLAT_VK_OEM_MINUS = 0xBD;
inline constexpr int PLAT_VK_OEM_PERIOD = 0xBE;
inline constexpr int PLAT_VK_OEM_2 = 0xBF;  // /?
inline constexpr int PLAT_VK_OEM_3 = 0xC0;  // `~
inline constexpr int PLAT_VK_OEM_4 = 0xDB;  // [{
inline constexpr int PLAT_VK_OEM_5 = 0xDC;  // \|
inline constexpr int PLAT_VK_OEM_6 = 0xDD;  // ]}
inline constexpr int PLAT_VK_OEM_7 = 0xDE;  // '"
inline constexpr int PLAT_VK_OEM_102 = 0xE2;

// ---- packing helpers --------------------------------------------------------------------
inline constexpr intptr_t PlatMsg_MakeLParam(int lo, int hi) {
  return static_cast<intptr_t>((static_cast<uint32_t>(lo) & 0xFFFFu) | ((static_cast<uint32_t>(hi) & 0xFFFFu) << 16));
}
inline constexpr uint32_t PlatMsg_LoWord(uintptr_t v) { return static_cast<uint32_t>(v & 0xFFFFu); }
inline constexpr uint32_t PlatMsg_HiWord(uintptr_t v) { return static_cast<uint32_t>((v >> 16) & 0xFFFFu); }
// Signed coordinates packed into an lParam (client or screen pixels).
inline constexpr int PlatMsg_X(intptr_t lParam) {
  return static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFFu);
}
inline constexpr int PlatMsg_Y(intptr_t lParam) {
  return static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFFu);
}
inline constexpr int PlatMsg_WheelDelta(uintptr_t wParam) {
  return static_cast<int16_t>((static_cast<uint32_t>(wParam) >> 16) & 0xFFFFu);
}
