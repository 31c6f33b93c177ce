// Starting the real program of a copied game folder as a player would, from another folder, and
// waiting for it to end.
#pragma once

#include <sys/types.h>

#include <string>

// Starts the program exe. With onDisplay it runs on the test's display, else with SDL's dummy
// drivers and no display at all. A non-empty errorLog receives its error stream. Returns the
// process id (-1 when it cannot be started).
pid_t TestProgram_Start(const std::string& exe, bool onDisplay, const std::string& errorLog = "");
// The exit code, or -1 when the program has not ended within the time or did not exit normally.
// *ended tells whether it ended (and has been waited for, so its id is no longer ours).
int TestProgram_Wait(pid_t pid, int seconds, bool* ended = nullptr);
