#include "storage/datafile.h"

#include <memory>
#include <new>
#include <string>

#include "core/base_folder.h"
#include "platform/file.h"
#include "storage/archive.h"
#include "storage/loose_files.h"
#include "storage/name_table.h"

namespace {

DATAFILE* NewRecord(PLATFILE* handle) {
  auto* f = new (std::nothrow) DATAFILE{};
  if (!f) {
    PlatFile_Close(handle);
    return nullptr;
  }
  f->handle = handle;
  return f;
}

DATAFILE* OpenPlain(const char* path) {
  PLATFILE* handle = PlatFile_Open(path, PlatFileMode::Read);
  if (!handle) return nullptr;
  int64_t size = PlatFile_Size(handle);
  if (size < 0) {
    PlatFile_Close(handle);
    return nullptr;
  }
  DATAFILE* f = NewRecord(handle);
  if (!f) return nullptr;
  f->size = size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
  return f;
}

// Points the record at the entry of the bare name of path in index; the entry's size, or 0
// when the archive has no usable entry of that name.
uint32_t SeekEntry(DATAFILE* f, const CArchiveIndex& index, const char* path) {
  const ARCHIVEENTRY* e = index.Find(DataFile_BareName(path));
  if (!e || !e->usable) return 0;
  if (PlatFile_Seek(f->handle, static_cast<int64_t>(e->dataOffset), PlatSeek::Begin) < 0) return 0;
  f->baseOffset = e->dataOffset;
  f->position = 0;
  return e->size;
}

// The entry of path's bare name in the archive at archivePath. known is the index the manager
// keeps for it, if any; it is used only while the archive still has the size it had when the
// index was read, so a replaced archive is never read through a stale index.
DATAFILE* OpenInArchive(const char* path, const char* archivePath,
                        std::shared_ptr<const CArchiveIndex> known) {
  PLATFILE* handle = PlatFile_Open(archivePath, PlatFileMode::Read);
  if (!handle) return nullptr;
  int64_t archiveSize = PlatFile_Size(handle);
  DATAFILE* f = archiveSize >= 0 ? NewRecord(handle) : nullptr;
  if (!f) {
    if (archiveSize < 0) PlatFile_Close(handle);
    return nullptr;
  }
  f->inArchive = 1;

  std::shared_ptr<const CArchiveIndex> index = known;
  if (!index && ArchiveManager) index = ArchiveManager->KeptIndex(archivePath);
  if (!index || index->ArchiveSize() != static_cast<uint64_t>(archiveSize)) {
    index = Archive_ReadIndex(handle, static_cast<uint64_t>(archiveSize));
    // Keep it only for archives the list does not name: a listed archive's index stays the
    // one its names were registered from.
    if (index && !known && ArchiveManager) ArchiveManager->KeepIndex(archivePath, index);
  }
  f->size = index ? SeekEntry(f, *index, path) : 0;
  if (f->size == 0) {
    DataFile_Close(f);
    return nullptr;
  }
  return f;
}

}  // namespace

std::string_view DataFile_BareName(std::string_view path) {
  // BaseFolder is a path of the machine (UTF-8 on Linux), not Shift-JIS: not scanned.
  size_t skip = 0;
  if (!BaseFolder.empty() && path.substr(0, BaseFolder.size()) == BaseFolder) skip = BaseFolder.size();
  return Storage_BareName(path, skip);
}

DATAFILE* DataFile_OpenEntry(const char* path, const char* archivePath) {
  if (!path) return nullptr;
  if (DATAFILE* f = OpenPlain(path)) return f;
  if (!archivePath) return nullptr;
  return OpenInArchive(path, archivePath, nullptr);
}

DATAFILE* DataFile_Open(const char* path, const char* defaultArchive) {
  if (!path) return nullptr;
  // A loose file at the requested path wins over every other copy.
  if (DATAFILE* f = OpenPlain(path)) return f;
  // The archive that the list names for this file. The search ends there either way, so a
  // name the list assigns is never taken from elsewhere.
  if (ArchiveManager) {
    int32_t archive = ArchiveManager->ArchiveOf(DataFile_BareName(path));
    if (archive >= 0) {
      uint32_t a = static_cast<uint32_t>(archive);
      return OpenInArchive(path, ArchiveManager->ArchivePath(a).c_str(), ArchiveManager->ListedIndex(a));
    }
  }
  // The caller's default archive.
  if (defaultArchive) {
    std::string archivePath = BaseFolder + defaultArchive;
    if (DATAFILE* f = OpenInArchive(path, archivePath.c_str(), nullptr)) return f;
  }
  // A file of that name below the loose-file folders.
  FileLock_Enter();
  DATAFILE* f = nullptr;
  std::string found;
  if (LooseFiles_Find(path, &found)) f = OpenPlain(found.c_str());
  FileLock_Leave();
  return f;
}

uint32_t DataFile_SeekArchiveEntry(DATAFILE* file, const char* path) {
  if (!file || !file->handle || !path) return 0;
  int64_t archiveSize = PlatFile_Size(file->handle);
  if (archiveSize < 0) return 0;
  std::shared_ptr<const CArchiveIndex> index =
      Archive_ReadIndex(file->handle, static_cast<uint64_t>(archiveSize));
  return index ? SeekEntry(file, *index, path) : 0;
}

bool DataFile_Read(DATAFILE* file, void* buffer, uint32_t n) {
  if (!file || !file->handle) return false;
  uint32_t left = file->size - file->position;
  uint32_t want = n < left ? n : left;
  int64_t got = 0;
  if (want > 0) {
    if (!buffer) return false;
    got = PlatFile_Read(file->handle, buffer, want);
    if (got < 0) got = 0;
  }
  file->requested = n;
  file->delivered = static_cast<uint32_t>(got);
  file->position += static_cast<uint32_t>(got);
  return file->delivered == n;
}

bool DataFile_ReadAll(DATAFILE* file, void* buffer) {
  return file && file->handle && DataFile_Read(file, buffer, file->size);
}

uint32_t DataFile_Seek(DATAFILE* file, uint32_t position) {
  if (!file || !file->handle) return 0;
  if (position > file->size) return 0xFFFFFFFFu;
  int64_t at = PlatFile_Seek(file->handle, static_cast<int64_t>(file->baseOffset + position), PlatSeek::Begin);
  if (at < 0) return 0xFFFFFFFFu;
  file->position = position;
  return static_cast<uint32_t>(at);
}

uint32_t DataFile_GetSize(const DATAFILE* file) { return file ? file->size : 0; }

int DataFile_WaitRead(const DATAFILE* file) {
  return file && file->handle && file->delivered == file->requested ? 1 : 0;
}

void DataFile_Close(DATAFILE* file) {
  if (!file) return;
  if (file->handle) PlatFile_Close(file->handle);
  delete file;
}
