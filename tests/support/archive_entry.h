// Reading one entry of a built archive back, for tests that rebuild a game's archive with some
// of its entries kept as they were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The entry of that bare name inside the archive file at archivePath; empty when the archive
// or the entry cannot be read.
std::vector<uint8_t> ArchiveEntry_Read(const std::string& archivePath, const std::string& name);

// The game's archive rebuilt without its text image: a script that only ends, its file-name
// table and the game's own graphic.bin (which the data check reads), so start-up gets past the
// data check and fails on the missing text image. Empty when graphic.bin cannot be read.
std::vector<uint8_t> ArchiveEntry_GameWithoutTextImage(const std::string& archivePath);
