// Starting outside programs at the script's request. Stand-in bodies: core/seams_core.cpp.
#pragma once

#include <cstdint>

// Forgets any request; with a target (a file name of the scenario) requests a relaunch of the
// game with that target and the option (0 or 1).
void Launch_SetRelaunch(const char* target, int32_t option);
void Launch_ClearRelaunch();
// Starts the game's own program again when a relaunch is requested.
void Launch_RelaunchOnExit();
// Opens base (BaseFolder when null) + subFolder in the desktop's file manager.
bool Launch_OpenFolder(const char* subFolder, const char* base);
bool Launch_OpenVolumeMixer();
