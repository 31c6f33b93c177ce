// The one list of command groups. A new group file adds its line here.
#include "script/command_table.h"

namespace {
constexpr ScriptCommandGroup kGroups[] = {
    &ScriptCommands_Variables,
    &ScriptCommands_Flow,
    &ScriptCommands_GraphicObjects,
    &ScriptCommands_Motions,
    &ScriptCommands_ScreenEffects,
    &ScriptCommands_Saves,
    &ScriptCommands_Settings,
};
}  // namespace

std::span<const ScriptCommandGroup> ScriptCommands_Groups() { return kGroups; }
