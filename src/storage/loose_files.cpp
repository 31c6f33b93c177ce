/*
 * Maps bare file names to full paths for files in folders beside the program. Registering a folder
 * scans it at once, and lookups then consult only the table, so a file added later stays unknown
 * until another scan. LooseFiles_Create must come first, or registering and finding just return
 * false. The table functions do not take the file lock themselves.
 */
#include "storage/loose_files.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "core/base_folder.h"
#include "platform/file.h"
#include "storage/datafile.h"
#include "storage/name_table.h"

namespace {

struct LOOSEFILETABLE {
  CNameTable folders;              // registered folder names
  CNameTable files;                // bare file name -> index into paths
  std::vector<std::string> paths;  // full paths, usable with the platform layer
};

std::unique_ptr<LOOSEFILETABLE> LooseFileTable;
std::unique_ptr<std::mutex> FileLock;

}  // namespace

void FileLock_Init() { FileLock = std::make_unique<std::mutex>(); }
// Frees the mutex itself, so no thread may hold it or wait for it at that moment.
void FileLock_Delete() { FileLock.reset(); }
void FileLock_Enter() {
  if (FileLock) FileLock->lock();
}
void FileLock_Leave() {
  if (FileLock) FileLock->unlock();
}

void LooseFiles_Create() { LooseFileTable = std::make_unique<LOOSEFILETABLE>(); }
void LooseFiles_Destroy() { LooseFileTable.reset(); }

std::string LooseFiles_MakeKey(const char* name) { return name ? Storage_UpperName(name) : std::string(); }

bool LooseFiles_Scan(const char* folder) {
  if (!folder || !LooseFileTable) return true;
  LOOSEFILETABLE& t = *LooseFileTable;
  try {
    PlatFile_Search(folder, [&](const PLATFINDDATA& entry) {
      // The index filed is the size of paths before the push, so the fourth accepted file gets 3.
      // A name already present is refused and adds no path, which keeps both tables in step.
      if (!entry.isFolder && t.files.Insert(entry.name, static_cast<uint32_t>(t.paths.size())))
        t.paths.push_back(entry.path);
      return true;
    });
  } catch (const std::bad_alloc&) {
    // What was filed before memory ran out stays usable.
  }
  return true;
}

bool LooseFiles_RegisterFolder(const char* name) {
  if (!name || !LooseFileTable) return false;
  try {
    if (!LooseFileTable->folders.Insert(name, 0)) return true;  // scanned before
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (BaseFolder.empty()) return false;
  std::string folder = BaseFolder + name + "\\";
  return LooseFiles_Scan(folder.c_str());
}

bool LooseFiles_Find(const char* path, std::string* out) {
  if (!path || !out || !LooseFileTable) return false;
  try {
    const uint32_t* i = LooseFileTable->files.Find(DataFile_BareName(path));
    if (!i) return false;
    *out = LooseFileTable->paths[*i];
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}
