// The engine's entry: plays the game whose data files lie in baseFolder.
#pragma once

#include <string>

// The name of the single-instance guard: one copy of the game runs per user.
inline constexpr const char kAppInstanceName[] = "VODERURO";

// Runs the whole program: the single-instance guard, the data files and their check, the
// scripts and the system data, the main window and the frame loop, the shutdown, and a
// relaunch the script asked for. Returns the exit code (0 also after a start-up failure, which
// a box has reported). instanceName: the guard's name (tests use their own); the game's own
// name gives way to MORVA_INSTANCE_GUARD when that is set (PlatInstance_GameGuardName).
int App_Main(const std::string& baseFolder, const char* instanceName = kAppInstanceName);
