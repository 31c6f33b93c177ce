// Starting other programs: a program with an argument vector, the desktop's handler for a
// URL or a folder, the volume mixer, and the game itself again (the relaunch).
//
// Arguments go to the program as they are, one by one: never through a shell, so spaces,
// quotes and ';' in a path or URL reach the program unchanged. The started program gets no
// file of ours, and one that is not waited for runs in a session of its own and outlives
// the game. Headless, every start is recorded and nothing runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

// argv[0] names the program (looked up on PATH when it has no '/'). With wait, returns once
// it has ended, its exit status in *exitCode (128 + signal number for a killed program).
// False when argv is empty or the program cannot be started.
bool PlatProcess_Start(const std::vector<std::string>& argv, bool wait, int* exitCode = nullptr);

// The desktop's handler for a URL or a path (xdg-open, given the target as its one argument).
bool PlatProcess_OpenWithDesktop(const std::string& target);
// A folder in the desktop's file manager; '\' separators of the engine's paths become '/'.
bool PlatProcess_OpenFolder(const std::string& path);
// The desktop's volume mixer, the first of the known mixers that starts.
bool PlatProcess_OpenVolumeMixer();

// The program's own executable file ("" when it cannot be read).
std::string PlatProcess_SelfPath();
// Starts the program's own executable with these arguments, not waiting for it.
bool PlatProcess_Relaunch(const std::vector<std::string>& args);

// ---- headless backend: the test's side -------------------------------------------------
struct PLATLAUNCHRECORD {
  std::vector<std::string> argv;
  bool wait;
};
const std::vector<PLATLAUNCHRECORD>& PlatHeadless_Launches();
void PlatHeadless_ClearLaunches();
// Programs (argv[0] as given) that fail to start headless; the others start.
void PlatHeadless_SetMissingPrograms(const std::vector<std::string>& programs);
// Called with each start as it is recorded, so a test sees the world as the started program
// would find it (null: none). Also cleared by PlatHeadless_ClearLaunches.
void PlatHeadless_SetLaunchObserver(std::function<void(const PLATLAUNCHRECORD&)> observer);
