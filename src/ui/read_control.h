// Read control: skip, auto mode, the click-wait mark and the automatic wait of auto mode.
// Stand-in bodies: ui/seams_ui.cpp.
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

// The automatic wait of the current message in auto mode, ms; 0 until it is computed.
extern uint32_t AutoWait;

// The skip and the auto controllers; operation 0 resets.
void ReadCtl_Skip(int32_t operation, int32_t value);
void ReadCtl_Auto(int32_t operation, int32_t value);
// kind 0 forgets the last message's character count and voice length; 4 recomputes AutoWait
// from them.
void ReadCtl_AutoWait(int32_t kind, int32_t a, int32_t b);
// Removes the click-wait mark; show 1 creates it again. Callers skip this while the click-mark
// setting is -1.
void ReadCtl_ShowClickMark(int32_t show);
// The wait of a timed wait without a duration in auto mode, ms.
uint32_t ReadCtl_DefaultAutoWait();
