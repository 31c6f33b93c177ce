#pragma once

#include <cstdint>

bool WindowRecorder_Start();
// Dispatches what was posted, then tells whether message with wParam reached the window.
bool WindowRecorder_Saw(uint32_t message, uintptr_t wParam);
void WindowRecorder_Stop();
