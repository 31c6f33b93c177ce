// Read control: skip, auto mode, the click-wait mark and the automatic wait of auto mode.
#pragma once

#include <cstdint>

// Shared flags word. Bits 0x01-0x08 are the skip bits (0x04: Ctrl held); 0x800 is auto mode.
extern uint32_t ReadControl;
inline constexpr uint32_t kReadSkipMask = 0x0F;
inline constexpr uint32_t kReadCtrlHeld = 0x04;
inline constexpr uint32_t kReadAuto = 0x800;

// Mode codes of the skip and auto buttons and key layers.
inline constexpr uint32_t kReadModeSkipFirst = 0xFFFF0001u;  // the four skip modes
inline constexpr uint32_t kReadModeSkipLast = 0xFFFF0004u;
inline constexpr uint32_t kReadModeAuto = 0xFFFF0101u;       // auto mode on and off

// The record beside the word: the linked skip and auto buttons (group slot, kReadNoGroup none;
// entry; mode code, 0 none), whether the current message is unread, what the automatic wait was computed
// from, and whether a click-wait mark is shown.
inline constexpr int32_t kReadNoGroup = -1;
struct READCONTROLSTATE {
  int32_t skipGroup, skipEntry;
  uint32_t skipCode;
  int32_t autoGroup, autoEntry;
  uint32_t autoCode;
  int32_t unread;
  int32_t voiceMs, characters;
  int32_t markShown = 0;
};
extern READCONTROLSTATE ReadCtlState;

// The automatic wait of the current message in auto mode, ms; 0 until it is computed.
extern uint32_t AutoWait;

// The skip and the auto controllers; operation 0 resets. Skip: 1-3 link the button, 4 and 5
// stop, 6 ends a read skip, 7 a choice is reached, 8 stops everything, 9 and 10 the message
// is unread or read, 11-14 (or the mode codes) start a mode, 15 brings the button in line.
// Auto: 1-3 link the button, 4 the auto-wait kind, 5 off, 6 (or the mode code) on, 7 the
// button in line.
void ReadCtl_Skip(int32_t operation, int32_t value);
void ReadCtl_Auto(int32_t operation, int32_t value);
// kind 0 forgets the last message's character count and voice length; 1 a new message (a,
// the voice ms; b, the characters), stamping the level's wait start; 2 text appended; 4
// recomputes AutoWait from what is remembered.
void ReadCtl_AutoWait(int32_t kind, int32_t a, int32_t b);
// Removes the click-wait mark; show 1 creates it again. Callers skip this while the click-mark
// setting is -1.
void ReadCtl_ShowClickMark(int32_t show);
// With a mark shown, creates it again (auto mode has its own mark image).
void ReadCtl_RefreshClickMark();
// The wait of a timed wait without a duration in auto mode, ms.
uint32_t ReadCtl_DefaultAutoWait();
