// Data-file access: every game data file is opened here, from a loose file at the requested
// path, the archive that the archive list names for it, the caller's default archive, or the
// loose-file folders, in that order.
//
// Start-up, after BaseFolder is set: FileLock_Init, LooseFiles_Create, LooseFiles_RegisterFolder
// for "graph", "se", "voice", "bgm", then Archive_Init (storage/archive.h). Shutdown:
// Archive_Destroy, LooseFiles_Destroy, FileLock_Delete.
#pragma once

#include <cstdint>
#include <string_view>

struct PLATFILE;

// One open data file: a plain file, or an entry inside an archive. Reads never go past the
// entry. The record belongs to the caller that opened it.
struct DATAFILE {
  uint32_t inArchive;   // 1 for an archive entry
  PLATFILE* handle;     // read-only
  uint64_t baseOffset;  // where the data starts inside the file (0 for a plain file)
  uint32_t size;        // of the entry, or of the file (at most 0xFFFFFFFF)
  uint32_t requested;   // bytes asked for by the last read
  uint32_t delivered;   // bytes delivered by the last read
  uint32_t position;    // within the data
};

// Opens path (built from BaseFolder; '\' or '/' separators). defaultArchive is a bare archive
// file name such as "archive.dat", or nullptr. Returns nullptr when the file is found nowhere.
DATAFILE* DataFile_Open(const char* path, const char* defaultArchive);
// The plain file at path, else the entry of that bare name inside the archive at archivePath.
DATAFILE* DataFile_OpenEntry(const char* path, const char* archivePath);
// Reads the whole data (size bytes) from the current position; true when all of it was read.
bool DataFile_ReadAll(DATAFILE* file, void* buffer);
// Reads n bytes from the current position; never reads past the end of the data. True when
// all n were read; a short read is also seen in DataFile_WaitRead.
bool DataFile_Read(DATAFILE* file, void* buffer, uint32_t n);
// Moves to position within the data (at most its size); returns the position in the file
// (its low 32 bits), 0xFFFFFFFF on failure, 0 for no file.
uint32_t DataFile_Seek(DATAFILE* file, uint32_t position);
uint32_t DataFile_GetSize(const DATAFILE* file);
// 1 when the last read delivered every byte it asked for.
int DataFile_WaitRead(const DATAFILE* file);
void DataFile_Close(DATAFILE* file);

// For a file whose handle is an archive: finds the bare name of path in the archive's index
// (read from the file), points the record at the entry's data and returns its size; 0 when
// the archive holds no usable entry of that name.
uint32_t DataFile_SeekArchiveEntry(DATAFILE* file, const char* path);

// The bare file name of a path: the part after its last '\' or '/' (a trail byte of a
// double-byte character is no separator; a leading BaseFolder is not scanned).
std::string_view DataFile_BareName(std::string_view path);
