// The message window. Stand-in bodies: ui/seams_ui.cpp.
#pragma once

#include <cstdint>

// The window's five name boxes and five message boxes by window index (-1 none).
inline constexpr int kMsgWinBoxes = 5;
extern int32_t MsgWinNameBoxIds[kMsgWinBoxes];
extern int32_t MsgWinMessageBoxIds[kMsgWinBoxes];

// Enter, and a click that advances the text: the bound event, else a key layer or a focused
// button, else the current wait state is finished or skipped.
void MsgWin_Advance();

// 0 resets the fade records; 1 fades the window out over duration ms; 2 puts back the alphas
// remembered before the fade.
void MsgWin_Fade(int32_t mode, int32_t duration);
// query != 0: 1 while the window is shown, nothing changed. Otherwise shows (1) or hides (0)
// it, remembering the boxes' visibility when asked; returns the previous state.
int32_t MsgWin_Show(int32_t show, int32_t remember, int32_t query);
// True when no object of the window's layers (11-20) has a running animation.
bool MsgWin_LayersIdle();

// What the saved game keeps of the window: one word (also written after the click rectangles)
// and a 128-byte state block.
extern int32_t MsgWinSaveWord;
extern int32_t MsgWinStateBlock[32];
// Set by a load: the next MsgWin_Show(1, ...) is a full one (boxes, layers and marks).
extern int32_t MsgWinFullShowPending;
// The message command's hold flag; a load clears it.
extern int32_t MsgWinMessageHold;
