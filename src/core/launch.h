// Starting outside programs at the script's request: the desktop's file manager on a folder,
// the desktop's volume mixer, and the game's own program again (the relaunch). Every path goes
// to the program as one argument of its own, never through a shell, so spaces and quotes in a
// folder's name reach it unchanged. Failures are silent: the routines answer false and the
// callers go on. Main thread only.
#pragma once

#include <cstdint>
#include <string>

// Forgets any request; with a target (a file name of the scenario) requests a relaunch of the
// game with that target and the option (passed on as 0 or 1).
void Launch_SetRelaunch(const char* target, int32_t option);
void Launch_ClearRelaunch();
// Starts the game's own program again when a relaunch is requested: its arguments are the
// target's path in the program's folder and "1" or "0" for the option (the program reads no
// command line, so the new instance simply starts the game afresh). Nothing otherwise.
void Launch_RelaunchOnExit();
// Opens base + subFolder in the desktop's file manager. A null or relative base is taken in
// BaseFolder (an absolute one starts with / or \). False, with nothing started, when the
// path is not an existing folder.
bool Launch_OpenFolder(const char* subFolder, const char* base);
// Opens the desktop's volume mixer when one is installed; false (and nothing) otherwise.
bool Launch_OpenVolumeMixer();

// The request as it stands (for the shell and tests).
struct RELAUNCHREQUEST {
  bool pending;
  std::string target;
  int32_t option;
};
const RELAUNCHREQUEST& Launch_Request();
