// Whole-file writers of the save code, and the reader that falls back to the backup copy.
// Every writer closes the file before it returns and reports each failure by its result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

struct PLATFILE;

// Creates or empties the file and writes n bytes; 1 on success, 0 on any failure.
int File_WriteWhole(const char* path, const void* data, size_t n);
// Appends n bytes to the file, made when missing; 1 or 0.
int File_Append(const char* path, const void* data, size_t n);
// Creates or empties the file and writes a then b; 1 only when both were written.
int File_WriteTwoParts(const char* path, const void* a, size_t na, const void* b, size_t nb);
// Backup-guarded write: the data goes to a temporary file beside the target, which is pushed
// to the disk and then renamed over the target; the previous file is kept as path + ".BAK".
// 1 on success. On any failure the target is left as it was and the result is 0.
int File_SafeWrite(const char* path, const void* data, size_t n);

// The one rule for reading a guarded file: reads it whole and hands it to accept; when the file
// is missing or unreadable, or accept refuses it (the caller cannot decode it), the backup
// path + ".BAK" is tried the same way. A copy that exists but is not accepted is moved aside
// to path + ".BAD" (".BAD2", ".BAD3", ... when taken) before the caller starts from defaults,
// so that no later write can overwrite what the player had. True when one was accepted.
bool File_ReadWithBackup(const char* path, const std::function<bool(const uint8_t* data, size_t size)>& accept);

// Steps of the writers at which a test can make the write fail.
enum class FileWriteStep { Create, Write, Flush, Backup, Replace };
// hook(step, path) returning true makes that step fail as if the disk had refused it; null
// removes the hook. For tests only.
using FileFaultHook = bool (*)(FileWriteStep step, const char* path);
void File_SetFaultHook(FileFaultHook hook);
