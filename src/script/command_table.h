// The table of command handlers the interpreter dispatches on.
//
// Commands are grouped by the file that implements them. A group file defines an array of
// {code, handler} entries and one function that returns it; the groups are listed once, in
// command_groups.cpp. Adding a group is one new file plus one line in that list. The codes are
// full 32-bit code words, length byte included: the same command with another length byte is
// a different, unknown code.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "vm/script_handler.h"
#include "vm/script_image.h"

using ScriptCommandGroup = std::span<const SCRIPTCOMMAND> (*)();

// The registered groups, in the order of command_groups.cpp.
std::span<const ScriptCommandGroup> ScriptCommands_Groups();

// Every code with a handler (the alias included) in an open-addressed table of a power-of-two
// size at most a quarter full, so that finding a handler is a hash and a probe or two. The
// interpreter looks up every instruction here: the table is built on the first lookup and
// then read without a guard.
struct SCRIPTHANDLERSLOT {
  uint32_t code;
  ScriptHandler handler;  // null: an empty slot
};
struct SCRIPTHANDLERTABLE {
  const SCRIPTHANDLERSLOT* slots = nullptr;  // null until built
  uint32_t mask = 0;                         // slots - 1
  uint32_t shift = 32;                       // 32 - log2(slots)
};
extern SCRIPTHANDLERTABLE ScriptHandlerTable;
inline uint32_t ScriptHandlerSlotOf(uint32_t code, uint32_t shift) { return (code * 0x9E3779B1u) >> shift; }
// Builds the table, then looks up.
ScriptHandler ScriptCommands_FindSlow(uint32_t code);

// The handler of a code; null for a code no group registers.
inline ScriptHandler ScriptCommands_Find(uint32_t code) {
  const SCRIPTHANDLERTABLE& t = ScriptHandlerTable;
  if (!t.slots) [[unlikely]]
    return ScriptCommands_FindSlow(code);
  for (uint32_t i = ScriptHandlerSlotOf(code, t.shift);; i = (i + 1) & t.mask) {
    const SCRIPTHANDLERSLOT& slot = t.slots[i];
    if (slot.code == code && slot.handler) return slot.handler;
    if (!slot.handler) return nullptr;
  }
}
// Number of distinct codes with a handler.
size_t ScriptCommands_Count();
// Codes that more than one entry registers (the first registration wins); empty when sound.
std::vector<uint32_t> ScriptCommands_Duplicates();

// ---- the groups ----
// Category 0x02: variables, arithmetic and comparisons (script/var_commands.h).
std::span<const SCRIPTCOMMAND> ScriptCommands_Variables();
// Group 0x0100: flow, calls, waits, timers, levels and small utilities (flow_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Flow();
// Category 0x01 groups 0x01, 0x02 and 0x04-0x07: choices, buttons, scroll bars, the cursor, menu
// panels and click rectangles (widget_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Widgets();
// Category 0x04 group 0x00: display objects (gfx_object_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_GraphicObjects();
// Category 0x04 group 0x01: the script motion table (gfx_motion_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Motions();
// Category 0x04 group 0x02: screen effects (gfx_effect_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_ScreenEffects();
// Category 0x80 group 0x01: backgrounds, characters and transitions (transition_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Transitions();
// Category 0x80 groups 0x00, 0x02, 0x04 and 0x06: messages, the message window, continuous mode
// and faces (message_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Messages();
// Category 0x80 group 0x03 and category 0xF0 group 0x02: the backlog (backlog_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Backlog();
// Category 0x03: text boxes and the player name (text_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Text();
// Category 0x04 group 0x03 (particles), 0xF0 group 0x00 (weather presets, trails) and 0x80
// group 0x05 (the overlay panel) (particle_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Particles();
// Category 0xF3: the mini-games' items and collection counters (minigame_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_MiniGameItems();
// Category 0xF1: the mini-games themselves (minigame_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_MiniGames();
// Category 0xF2: the touch interaction (touch_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Touch();
// Category 0x04 group 0x05: ANM animation slots (gfx_anm_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_AnmSlots();
// Category 0x04 groups 0x04 and 0x06: image buffers and movie objects (gfx_buffer_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_ImageBuffers();
// Categories 0x05 (sound) and 0x06 (registries) (sound_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_SoundAndRegistries();
// Category 0x01 group 0x03: save slots, save points, thumbnails and slot reading (save_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Saves();
// Category 0x00: settings, skip and auto, clocks, play time and the main window; and 0xF4000101
// (settings_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Settings();
// Category 0x05 group 0x03: the full-screen movie (movie_commands.cpp).
std::span<const SCRIPTCOMMAND> ScriptCommands_Movies();
