// Interim data-file access: plain files only, until the archive layer is in place.
#include "storage/datafile.h"

#include <cstdio>
#include <string>

struct DATAFILE {
  uint32_t inArchive = 0;
  std::FILE* handle = nullptr;
  uint32_t baseOffset = 0;
  uint32_t size = 0;
  uint32_t requested = 0;
  uint32_t delivered = 0;
  uint32_t position = 0;
};

namespace {
std::string ToPosix(const char* path) {
  std::string p(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}
}  // namespace

DATAFILE* DataFile_OpenEntry(const char* path, const char* /*archivePath*/) {
  if (!path) return nullptr;
  std::FILE* f = std::fopen(ToPosix(path).c_str(), "rb");
  if (!f) return nullptr;
  std::fseek(f, 0, SEEK_END);
  long sz = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (sz < 0) {
    std::fclose(f);
    return nullptr;
  }
  auto* d = new DATAFILE;
  d->handle = f;
  d->size = static_cast<uint32_t>(sz);
  return d;
}

DATAFILE* DataFile_Open(const char* path, const char* defaultArchive) {
  return DataFile_OpenEntry(path, defaultArchive);
}

bool DataFile_Read(DATAFILE* file, void* buffer, uint32_t n) {
  if (!file || !file->handle) return false;
  uint32_t left = file->size - file->position;
  uint32_t want = n < left ? n : left;
  size_t got = want ? std::fread(buffer, 1, want, file->handle) : 0;
  file->requested = n;
  file->delivered = static_cast<uint32_t>(got);
  file->position += static_cast<uint32_t>(got);
  return got == n;
}

bool DataFile_ReadAll(DATAFILE* file, void* buffer) {
  return file && DataFile_Read(file, buffer, file->size - file->position);
}

uint32_t DataFile_Seek(DATAFILE* file, uint32_t position) {
  if (!file || !file->handle) return 0;
  if (position > file->size || std::fseek(file->handle, static_cast<long>(position), SEEK_SET) != 0)
    return 0xFFFFFFFFu;
  file->position = position;
  return position;
}

uint32_t DataFile_GetSize(const DATAFILE* file) { return file ? file->size : 0; }

int DataFile_WaitRead(const DATAFILE* file) {
  return file && file->handle && file->delivered == file->requested ? 1 : 0;
}

void DataFile_Close(DATAFILE* file) {
  if (!file) return;
  if (file->handle) std::fclose(file->handle);
  delete file;
}
