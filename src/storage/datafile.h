// Data-file access: every game data file is opened here, from a loose file at the requested
// path, the archive that the archive list names for it, the caller's default archive, or the
// loose-file folders, in that order.
#pragma once

#include <cstdint>

struct DATAFILE;

// Opens path (built from BaseFolder; '\' or '/' separators). defaultArchive is a bare archive
// file name such as "archive.dat", or nullptr. Returns nullptr when the file is found nowhere.
DATAFILE* DataFile_Open(const char* path, const char* defaultArchive);
// The plain file at path, else the entry of that bare name inside the archive at archivePath.
DATAFILE* DataFile_OpenEntry(const char* path, const char* archivePath);
// Reads the whole data (size bytes) from the current position; true when all of it was read.
bool DataFile_ReadAll(DATAFILE* file, void* buffer);
// Reads n bytes from the current position; never reads past the end of the data.
bool DataFile_Read(DATAFILE* file, void* buffer, uint32_t n);
// Moves to position within the data; returns the position in the file, 0xFFFFFFFF on failure.
uint32_t DataFile_Seek(DATAFILE* file, uint32_t position);
uint32_t DataFile_GetSize(const DATAFILE* file);
// 1 when the last read delivered every byte it asked for.
int DataFile_WaitRead(const DATAFILE* file);
void DataFile_Close(DATAFILE* file);
