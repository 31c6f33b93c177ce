// The message window: name and message boxes, the window's layers 11-28, faces, marks and fade.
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
// A face image in layer 18 (type 0), 19 (1) or 17 (2) with the given id (0 automatic); a
// temporary face goes when the reader moves past the message. The object id, or 0.
uint32_t MsgWin_ShowFace(const char* name, uint32_t id, int32_t type, int32_t temporary, int32_t flags);
// Type 1: the script's face switch; type 2: the window is shown. Faces show while both are on.
void MsgWin_SetFaceShown(int32_t type, int32_t on);
// (0, read) remembers whether the current message was read; (1, shown) shows the read or the
// unread mark (layer 27 or 26) on a shown window, and hides both otherwise.
void MsgWin_SetReadMark(int32_t what, int32_t value);
// 1 when the current message had been read before.
int32_t MsgWin_IsRead();
// Forgets the shown state, what a hide kept and the fade (engine start).
void MsgWin_Reset();
// Suspends (true) or restores the glyph drawing and reveal of the window's five name boxes and
// five message boxes while an animation draws the text itself.
void TextObjects_SetAttribute(bool on);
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
