// Input state beside the messages: the key-state poll, the pointer's position, capture,
// clipping and the cursor's display count. Main thread.
//
// The key state follows the key and button messages of the main window (platform/window.h),
// so it reads the same on the real and the headless backend.
#pragma once

#include <cstdint>

#include "platform/window.h"

// 0x8000 when the key (or mouse button, PLAT_VK_LBUTTON...) is down now, | 0x0001 when it
// went down since the previous query of the same key. Generic codes (PLAT_VK_SHIFT) and the
// left/right ones (PLAT_VK_LSHIFT) are both kept.
uint16_t PlatInput_GetAsyncKeyState(int vk);
bool PlatInput_IsKeyDown(int vk);

// Pointer position in screen pixels; setting it moves the pointer (and, like a real move,
// sends WM_MOUSEMOVE when it lands on the client area).
void PlatInput_GetCursorPos(int* x, int* y);
void PlatInput_SetCursorPos(int x, int y);

// While captured, the pointer's moves and releases outside the client area still come as
// client messages.
void PlatInput_SetCapture();
void PlatInput_ReleaseCapture();
bool PlatInput_HasCapture();

// Keeps the pointer inside a rectangle of screen pixels; null releases it.
void PlatInput_ClipCursor(const PLATRECT* screenRect);
// The rectangle in force; false when the pointer is free.
bool PlatInput_GetClipCursor(PLATRECT* screenRect);

// The display count: show adds one, hide takes one away, and the cursor is visible while the
// count is 0 or more. Returns the new count. The count starts at 0.
int PlatInput_ShowCursor(bool show);
int PlatInput_CursorDisplayCount();
bool PlatInput_IsCursorVisible();

// ---- headless backend: the test's side -------------------------------------------------
void PlatInput_ResetHeadless();
