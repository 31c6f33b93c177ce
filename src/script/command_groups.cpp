// The one list of command groups. A new group file adds its line here.
#include "script/command_table.h"

namespace {
constexpr ScriptCommandGroup kGroups[] = {
    &ScriptCommands_Variables,
    &ScriptCommands_Flow,
};
}  // namespace

std::span<const ScriptCommandGroup> ScriptCommands_Groups() { return kGroups; }
