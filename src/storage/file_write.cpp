#include "storage/file_write.h"
#include <cstdint>
#include <cstdio>

#include <atomic>
#include <new>
#include <string>
#include <vector>

#include "platform/file.h"

namespace {

std::atomic<FileFaultHook> FaultHook{nullptr};

bool Fails(FileWriteStep step, const char* path) {
  FileFaultHook hook = FaultHook.load();
  return hook && hook(step, path);
}

PLATFILE* OpenForWrite(const char* path, PlatFileMode mode) {
  if (!path || Fails(FileWriteStep::Create, path)) return nullptr;
  return PlatFile_Open(path, mode);
}

bool WriteBytes(PLATFILE* file, const char* path, const void* data, size_t n) {
  if (Fails(FileWriteStep::Write, path)) return false;
  return n == 0 || (data && PlatFile_Write(file, data, n));
}

// Writes the parts into a new or emptied file at path; false on any failure.
bool WriteParts(const char* path, const void* a, size_t na, const void* b, size_t nb, bool flush) {
  PLATFILE* file = OpenForWrite(path, PlatFileMode::Create);
  if (!file) return false;
  bool ok = WriteBytes(file, path, a, na) && WriteBytes(file, path, b, nb);
  if (ok && flush) ok = !Fails(FileWriteStep::Flush, path) && PlatFile_Flush(file);
  PlatFile_Close(file);
  return ok;
}

}  // namespace

void File_SetFaultHook(FileFaultHook hook) { FaultHook.store(hook); }

int File_WriteWhole(const char* path, const void* data, size_t n) {
  return WriteParts(path, data, n, nullptr, 0, false) ? 1 : 0;
}

int File_WriteTwoParts(const char* path, const void* a, size_t na, const void* b, size_t nb) {
  return WriteParts(path, a, na, b, nb, false) ? 1 : 0;
}

int File_Append(const char* path, const void* data, size_t n) {
  if (!path) return 0;
  PLATFILE* file = OpenForWrite(path, PlatFileMode::OpenAlways);
  if (!file) return 0;
  bool ok = PlatFile_Seek(file, 0, PlatSeek::End) >= 0 && WriteBytes(file, path, data, n);
  PlatFile_Close(file);
  return ok ? 1 : 0;
}

int File_SafeWrite(const char* path, const void* data, size_t n) {
  if (!path) return 0;
  const std::string target(path);
  const std::string temp = target + ".TMP";
  const std::string backup = target + ".BAK";

  // The new content is complete on the disk before anything touches the target.
  if (!WriteParts(temp.c_str(), data, n, nullptr, 0, true)) {
    PlatFile_Delete(temp.c_str());
    return 0;
  }
  // The previous file becomes the backup by a copy, so the target itself never goes missing.
  if (PlatFile_Exists(path)) {
    if (Fails(FileWriteStep::Backup, path) || !PlatFile_Copy(path, backup.c_str(), false)) {
      PlatFile_Delete(temp.c_str());
      return 0;
    }
  }
  // One step: a reader sees the old file or the new one.
  if (Fails(FileWriteStep::Replace, path) || !PlatFile_ReplaceRename(temp.c_str(), path)) {
    PlatFile_Delete(temp.c_str());
    return 0;
  }
  return 1;
}

namespace {

// The whole file; false when it cannot be opened, sized, allocated or read.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* out) {
  PLATFILE* file = PlatFile_Open(path.c_str(), PlatFileMode::Read);
  if (!file) return false;
  const int64_t size = PlatFile_Size(file);
  bool ok = false;
  try {
    if (size >= 0 && static_cast<uint64_t>(size) <= SIZE_MAX) {
      out->resize(static_cast<size_t>(size));
      ok = PlatFile_Read(file, out->data(), out->size()) == size;
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  PlatFile_Close(file);
  return ok;
}

// Renames a copy nobody could use to path.BAD (.BAD2, .BAD3, ... when taken), so that the next
// guarded write cannot overwrite what the player had.
void MoveAside(const std::string& path) {
  for (int n = 1; n < 100; ++n) {
    const std::string aside = path + ".BAD" + (n == 1 ? std::string() : std::to_string(n));
    if (PlatFile_Exists(aside.c_str())) continue;
    if (PlatFile_Move(path.c_str(), aside.c_str())) {
      // Paths are built with '\'; the player reads them as the file system writes them.
      std::fprintf(stderr, "%s could not be read; kept as %s\n", PlatFile_NativePath(path.c_str()).c_str(),
                   PlatFile_NativePath(aside.c_str()).c_str());
    }
    return;
  }
}

}  // namespace

bool File_ReadWithBackup(const char* path,
                         const std::function<bool(const uint8_t* data, size_t size)>& accept) {
  if (!path || !accept) return false;
  const std::string candidates[2] = {path, std::string(path) + ".BAK"};
  std::vector<uint8_t> bytes;
  for (const std::string& candidate : candidates) {
    if (!PlatFile_Exists(candidate.c_str())) continue;
    if (ReadWhole(candidate, &bytes) && accept(bytes.data(), bytes.size())) return true;
    MoveAside(candidate);
  }
  return false;
}
