// Files and folders.
//
// Paths are Shift-JIS text, as everywhere in the engine. `\` and `/` both separate
// components (only at single-byte positions: the trail byte of a double-byte character is
// never a separator). A path is resolved component by component without regard to the case
// of ASCII letters; a component with several such matches takes the one that is equal byte
// for byte, else the first in byte order. Names on disk may be UTF-8 (what Linux tools
// write) or raw Shift-JIS; either is found. A file or folder that is created gets the UTF-8
// form of its name, and a name that differs from an existing one only in case opens the
// existing one instead of making a second.
//
// Failures are return values: null, false or -1. Nothing here keeps state between calls, so
// every function may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PLATFILE;

enum class PlatFileMode {
  Read,        // existing file, read only
  Update,      // existing file, read and write, position 0
  Create,      // write, made or emptied
  CreateNew,   // write, made; fails when the file exists
  OpenAlways,  // read and write, made when missing, kept when present
};

enum class PlatSeek { Begin, Current, End };

PLATFILE* PlatFile_Open(const char* path, PlatFileMode mode);
// Reads up to n bytes; returns the number read (less than n only at the end of the file) or
// -1 on an error.
int64_t PlatFile_Read(PLATFILE* file, void* buffer, size_t n);
// Writes all n bytes or fails.
bool PlatFile_Write(PLATFILE* file, const void* data, size_t n);
// Moves the file position; returns the new position or -1 (a position before the start fails).
int64_t PlatFile_Seek(PLATFILE* file, int64_t offset, PlatSeek origin);
int64_t PlatFile_Tell(PLATFILE* file);
int64_t PlatFile_Size(PLATFILE* file);
// Pushes written data to the disk (fsync); true when it got there.
bool PlatFile_Flush(PLATFILE* file);
void PlatFile_Close(PLATFILE* file);
// A new descriptor of the open file (close-on-exec) that the caller owns and closes; -1 on
// failure. For handing an open file to a loaded library.
int PlatFile_DuplicateDescriptor(PLATFILE* file);

// Times are Unix milliseconds (clock.h converts them to local time).
struct PLATFILEINFO {
  bool isFolder;
  uint64_t size;
  int64_t writeTime;
  int64_t accessTime;
  int64_t createTime;  // the birth time where the file system records it, else the change time
};
bool PlatFile_GetInfo(const char* path, PLATFILEINFO* out);
bool PlatFile_GetInfoOf(PLATFILE* file, PLATFILEINFO* out);
bool PlatFile_Exists(const char* path);       // a file or a folder
bool PlatFile_IsFolder(const char* path);

// Copies a file, keeping its write time. With failIfExists an existing target makes it fail;
// otherwise the target is replaced. Copying a file onto itself fails and leaves it intact.
bool PlatFile_Copy(const char* from, const char* to, bool failIfExists);
// Moves or renames a file or folder; fails when the target exists (a target that differs
// from the source only in case is the source itself: that rename is allowed).
bool PlatFile_Move(const char* from, const char* to);
// Renames a file over an existing one in one step: a reader sees the old file or the new,
// never neither. The target's folder is synced so the change survives a power cut.
bool PlatFile_ReplaceRename(const char* from, const char* to);
// Deletes a file (not a folder).
bool PlatFile_Delete(const char* path);
// Makes one folder; false when it exists already or its parent does not.
bool PlatFile_MakeFolder(const char* path);
// Makes a folder and every missing parent; true when the folder exists afterwards.
bool PlatFile_MakeFolderPath(const char* path);

// One entry found by the listing functions.
struct PLATFINDDATA {
  std::string name;  // the Shift-JIS name
  std::string path;  // the folder as given, a separator, and the name: usable with this layer
  bool isFolder;
  uint64_t size;
  int64_t writeTime;
};
// The entries of one folder ("." and ".." left out) in byte order of their names. False when
// the folder cannot be read.
bool PlatFile_ListFolder(const char* folder, std::vector<PLATFINDDATA>* out);
// Visits every entry below folder in byte order, depth first: a folder's entry is visited,
// then its contents, then the next entry. visit returns false to stop the search. The search
// joins names with the folder's own separator (`\` unless the folder uses only `/`) and
// never enters a folder twice (a link loop is skipped). False when folder cannot be read or
// the search was stopped.
bool PlatFile_Search(const char* folder, const std::function<bool(const PLATFINDDATA&)>& visit);

// The path in the file system's own terms (what the path resolves to now; missing components
// in their created form). For the few places that must hand a path to a library.
std::string PlatFile_NativePath(const char* path);
