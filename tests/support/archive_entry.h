// Reading one entry of a built archive back, for tests that rebuild a game's archive with some
// of its entries kept as they were.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The entry of that bare name inside the archive file at archivePath; empty when the archive
// or the entry cannot be read.
std::vector<uint8_t> ArchiveEntry_Read(const std::string& archivePath, const std::string& name);
