// What the mini-game board's benchmarks stand on: a game folder in the temp folder with noise
// pictures painted into its graph folder, the file layer, a headless window and the software
// device started, and the board reset.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// A w x h picture of noise written as graph/name.bmp (24 bits: no alpha).
void BenchBoard_Paint(const std::filesystem::path& graph, const std::string& name, int32_t w, int32_t h);
// Makes the folder temp/folder (anew), lets paint fill its graph folder, then starts the file
// layer, the window and the device and resets the board. False when the graphics did not start.
bool BenchBoard_Start(const char* folder, const std::function<void(const std::filesystem::path& graph)>& paint);
