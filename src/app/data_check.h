// The start-up check that the game's own data files are present: the MD5 digest of the first
// 8,192 bytes (the whole file when shorter) of five files, compared with digests built into
// the program (build-time settings; the default build carries the sample game's).
#pragma once

#include <string>

inline constexpr int kDataCheckFiles = 5;
inline constexpr unsigned kDataCheckBytes = 8192;

// The files in the order they are checked: GAME.ini, BGM.ini, BGM.dat, SE.dat, graphic.bin.
extern const char* const kDataCheckNames[kDataCheckFiles];

// The digest of a file of the game (BaseFolder + name, found through the data-file access
// without a default archive) as 32 lower-case hexadecimal digits; empty when the file cannot
// be opened or read.
std::string App_DataFileDigest(const char* name);
// True when every file's digest equals its expected text exactly (byte by byte, so digits
// written in capitals never match). Stops at the first file that fails.
bool App_CheckDataFilesAgainst(const char* const expected[kDataCheckFiles]);
// The check against the build's digests.
bool App_CheckDataFiles();
