// The engine's entry: plays the game whose data files lie in baseFolder.
#pragma once

#include <string>

// Runs the whole program: start-up, the message loop and shutdown. Returns the exit code.
int App_Main(const std::string& baseFolder);
