// The one list of command groups. A new group file adds its line here.
#include "script/command_table.h"

namespace {
// The order matters when two groups register one code: Build reads the groups from top to bottom
// and keeps the first entry, so a group listed earlier wins over a later one.
constexpr ScriptCommandGroup kGroups[] = {
    &ScriptCommands_Variables,
    &ScriptCommands_Flow,
    &ScriptCommands_Widgets,
    &ScriptCommands_GraphicObjects,
    &ScriptCommands_Motions,
    &ScriptCommands_ScreenEffects,
    &ScriptCommands_Transitions,
    &ScriptCommands_Messages,
    &ScriptCommands_Backlog,
    &ScriptCommands_Text,
    &ScriptCommands_Particles,
    &ScriptCommands_MiniGameItems,
    &ScriptCommands_MiniGames,
    &ScriptCommands_Touch,
    &ScriptCommands_AnmSlots,
    &ScriptCommands_ImageBuffers,
    &ScriptCommands_SoundAndRegistries,
    &ScriptCommands_Saves,
    &ScriptCommands_Settings,
    &ScriptCommands_Movies,
};
}  // namespace

// The span views a constant array with static lifetime, so callers may keep it.
std::span<const ScriptCommandGroup> ScriptCommands_Groups() { return kGroups; }
