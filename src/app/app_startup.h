// The steps of the start-up that the program and the in-process tests share: the data-file
// layer, the game configuration, the scripts and the system data, the scenario's version, the
// window's placement and the main window itself.
#pragma once

#include <cstdint>

#include "platform/window.h"

inline constexpr int kClientWidth = 1280;
inline constexpr int kClientHeight = 720;

// The saved window position (the frame's top-left corner; x in the high 16 bits of the
// settings word, y in the low, each signed 16-bit).
void WindowPosition_Get(int* x, int* y);
void WindowPosition_Set(int x, int y);

// The data-file layer over BaseFolder: the file lock, the loose-file folders "graph", "se",
// "voice" and "bgm", and the archives of archive.ini. Close releases them (window destruction).
void App_OpenDataFiles();
void App_CloseDataFiles();

// GAME.ini into GameInfo; false (after its box) when it cannot be read: the game then runs
// without a title or screen-effect modules.
bool App_LoadGameConfig();

// The save folder, then the scenario, file-name and text images and the system data (which the
// window's placement and the full-screen setting come from), then ScenarioVersion. False when
// an image cannot be read.
bool App_LoadScripts();
// The scenario's data version: operand 0 of the first instruction 0xFFFF0102; without one,
// 990 when the older scenario's marker 0xFFFF0001 is present, else 1000.
int32_t App_ComputeScenarioVersion();

// Where a new window goes on a desktop of that size: the saved position when its corner lies
// on the desktop, else centred across the desktop and at two fifths of its free height (never
// left of or above it); the saved position is rewritten then.
void App_PlaceWindow(const PLATSIZE& desktop, int* x, int* y);
// Creates the main window (its creation initialises the engine and starts the script) at the
// placement for the desktop, titled with the game's title. False when the window could not be
// made or the engine could not start.
bool App_CreateMainWindow();
