// Loose-file folders: files found anywhere below "graph", "se", "voice" and "bgm" serve by
// their bare name when no archive holds it. The folders are scanned once at start-up, depth
// first in byte order of names, so the first file of a name is the same on every machine.
#pragma once

#include <string>

// The lock held by DataFile_Open around the loose-file lookup and the open of the file found.
void FileLock_Init();
void FileLock_Delete();

// Replaces the tables with empty ones; Destroy frees them.
void LooseFiles_Create();
void LooseFiles_Destroy();
// Registers and scans the folder of that name beside the program (BaseFolder + name). True
// when it is registered now or was before; false for a null name, missing tables or no
// BaseFolder.
bool LooseFiles_RegisterFolder(const char* name);
// Adds every file below folder to the map (the first file of a bare name stays); always true.
bool LooseFiles_Scan(const char* folder);
// The key a name is filed under (upper-cased).
std::string LooseFiles_MakeKey(const char* name);
// The full path of the file filed under the bare name of path; false when none is, an
// argument is null or the tables do not exist.
bool LooseFiles_Find(const char* path, std::string* out);

// Held by DataFile_Open; a no-op when FileLock_Init was not called.
void FileLock_Enter();
void FileLock_Leave();
