/*
 * Answers which listed archive holds a given bare file name. Archive_Init creates the manager,
 * parses archive.ini and passes each listed archive to LoadIndex, which reads its index and enters
 * the names into one shared map. Lookups reduce a path to its bare name, find an archive number in
 * that map and turn it into a path. That number is the position in both the path list and the
 * index list, so the two must grow together. Indexes are also kept by upper-cased path in a
 * separate cache with its own lock.
 */
#include "storage/archive.h"

#include <cstring>
#include <new>

#include "core/base_folder.h"
#include "platform/file.h"
#include "storage/datafile.h"
#include "storage/def_reader.h"

CArchiveManager* ArchiveManager = nullptr;

namespace {

// A short read counts as failure, just like an error.
bool ReadExactly(PLATFILE* file, void* buffer, size_t n) {
  return PlatFile_Read(file, buffer, n) == static_cast<int64_t>(n);
}

}  // namespace

std::shared_ptr<const CArchiveIndex> Archive_ReadIndex(PLATFILE* file, uint64_t archiveSize) {
  uint8_t header[kArchiveHeaderSize];
  if (!file || PlatFile_Seek(file, 0, PlatSeek::Begin) != 0 || !ReadExactly(file, header, sizeof header))
    return nullptr;
  ARCHIVEHEADER h;
  uint64_t indexBytes;
  if (!Archive_ParseHeader(header, archiveSize, &h, &indexBytes)) return nullptr;
  try {
    // The index lies inside the file (checked above), so its size is bounded by the file's.
    std::vector<uint8_t> bytes(kArchiveHeaderSize + indexBytes);
    // Parse gets the header and index as one block counted from the start of the archive, so the
    // header already read is put in front.
    std::memcpy(bytes.data(), header, sizeof header);
    if (!ReadExactly(file, bytes.data() + kArchiveHeaderSize, indexBytes)) return nullptr;
    auto index = std::make_shared<CArchiveIndex>();
    if (!index->Parse(bytes.data(), bytes.size(), archiveSize)) return nullptr;
    return index;
  } catch (const std::bad_alloc&) {
    return nullptr;  // an index that cannot be held registers nothing
  }
}

bool CArchiveManager::FindArchive(const char* path, std::string* out) const {
  if (!out) return false;
  // Emptied before the path is checked, so a failed lookup cannot leave an old result behind.
  out->clear();
  if (!path) return false;
  int32_t archive = ArchiveOf(DataFile_BareName(path));
  if (archive < 0) return false;
  *out = paths_[static_cast<size_t>(archive)];
  return true;
}

uint32_t CArchiveManager::AddArchive(const char* path) {
  paths_.emplace_back(path ? path : "");
  // An empty index is added with each path, keeping one number valid for both lists.
  indexes_.emplace_back();
  return static_cast<uint32_t>(paths_.size() - 1);
}

bool CArchiveManager::AddEntry(uint32_t archive, const char* name) {
  if (archive >= paths_.size() || !name) return false;
  // A name that is already registered keeps its first archive, and the call still returns true.
  names_.Insert(name, archive);
  return true;
}

bool CArchiveManager::LoadIndex(const char* path) {
  if (!path) return false;
  // Comes before the open, so an archive that is missing still uses up its number.
  uint32_t archive = AddArchive(path);
  PLATFILE* file = PlatFile_Open(path, PlatFileMode::Read);
  if (!file) return false;
  int64_t size = PlatFile_Size(file);
  std::shared_ptr<const CArchiveIndex> index =
      size >= 0 ? Archive_ReadIndex(file, static_cast<uint64_t>(size)) : nullptr;
  PlatFile_Close(file);
  if (!index) return true;  // listed, but it holds nothing that can be found
  try {
    // The sum is an upper limit, since names already registered by earlier archives add nothing.
    names_.Reserve(names_.Size() + index->Names().Size());
    index->Names().ForEach([&](std::string_view name, uint32_t) { names_.Insert(name, archive); });
    indexes_[archive] = index;
    KeepIndex(path, index);
  } catch (const std::bad_alloc&) {
  }
  return true;
}

void CArchiveManager::Clear() {
  paths_.clear();
  indexes_.clear();
  names_.Clear();
  // The lock covers only kept_; the lists and the name map above are cleared without it, so no
  // other thread may be looking up names meanwhile.
  std::lock_guard<std::mutex> lock(keptLock_);
  kept_.clear();
}

int32_t CArchiveManager::ArchiveOf(std::string_view bareName) const {
  const uint32_t* archive = names_.Find(bareName);
  return archive ? static_cast<int32_t>(*archive) : -1;
}

std::shared_ptr<const CArchiveIndex> CArchiveManager::ListedIndex(uint32_t archive) const {
  return archive < indexes_.size() ? indexes_[archive] : nullptr;
}

std::shared_ptr<const CArchiveIndex> CArchiveManager::KeptIndex(std::string_view archivePath) const {
  // The key is built outside the lock, which then covers just the lookup. The returned shared
  // pointer keeps the index alive even if the entry is replaced later.
  std::string key = Storage_UpperName(archivePath);
  std::lock_guard<std::mutex> lock(keptLock_);
  auto it = kept_.find(key);
  return it == kept_.end() ? nullptr : it->second;
}

void CArchiveManager::KeepIndex(std::string_view archivePath,
                                std::shared_ptr<const CArchiveIndex> index) {
  std::string key = Storage_UpperName(archivePath);
  std::lock_guard<std::mutex> lock(keptLock_);
  kept_[key] = std::move(index);
}

bool Archive_ParseList(const char* text, std::vector<std::string>* list) {
  if (!text || !list) return false;
  char key[128];
  char value[260];
  const char* p = text;
  for (;;) {
    p = Def_SkipBlanks(p);
    if (*p == '\0') return true;
    Def_ParseString(key, sizeof key, p);
    // The key must match exactly, in lower case; lines with other keys are skipped whole.
    if (std::strcmp(key, "file") == 0) {
      const char* eq = Def_FindEquals(p);
      if (!eq) return false;
      const char* v = eq + 1;
      while (*v == ' ' || *v == '\t') ++v;  // the value is on the line of its key
      // With nothing after the equals sign, an empty string is appended, and the next line is not
      // taken for the value.
      value[0] = '\0';
      if (*v != '\0' && *v != '\n' && *v != '\r') Def_ParseString(value, sizeof value, v);
      list->emplace_back(value);
    }
    p = Def_EndOfLine(p);
  }
}

bool Archive_Init() {
  Archive_Destroy();
  ArchiveManager = new (std::nothrow) CArchiveManager;
  if (!ArchiveManager) return false;

  std::string listPath = BaseFolder + "archive.ini";
  DATAFILE* file = DataFile_Open(listPath.c_str(), "archive.dat");
  if (!file) return true;
  std::vector<char> text;
  try {
    // Ten extra zero bytes keep the text terminated even when the file fills the rest.
    text.assign(static_cast<size_t>(DataFile_GetSize(file)) + 10, '\0');
  } catch (const std::bad_alloc&) {
    DataFile_Close(file);
    return true;
  }
  DataFile_ReadAll(file, text.data());  // a short read leaves a zero-filled tail
  DataFile_Close(file);

  std::vector<std::string> names;
  // A list that fails to parse loads nothing, not even the names before the bad line.
  if (Archive_ParseList(text.data(), &names)) {
    // List order decides between duplicates: if two archives hold the same name, the earlier one
    // is used. An archive that does not open does not stop the rest.
    for (const std::string& name : names) ArchiveManager->LoadIndex((BaseFolder + name).c_str());
  }
  return true;
}

void Archive_Destroy() {
  delete ArchiveManager;
  ArchiveManager = nullptr;
}

bool Archive_FindFor(const char* path, std::string* out) {
  if (!ArchiveManager) {
    if (out) out->clear();
    return false;
  }
  return ArchiveManager->FindArchive(path, out);
}
