// The archive list (archive.ini) and the archive manager: which listed archive holds which
// bare file name, and the index (offset and size per name) of every archive in use.
//
// The manager is built once at start-up, before any second thread runs, and the list and the
// name map are only read afterwards. The one thing that changes later is the cache of indexes
// of archives that were not listed but are opened as a caller's default archive; it has a lock
// of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "storage/archive_index.h"
#include "storage/name_table.h"

struct PLATFILE;

class CArchiveManager {
 public:
  CArchiveManager() = default;
  CArchiveManager(const CArchiveManager&) = delete;
  CArchiveManager& operator=(const CArchiveManager&) = delete;
  virtual ~CArchiveManager() = default;

  // The full path of the listed archive that holds the bare name of path (the part after its
  // last separator). False, with out emptied, when no archive does or an argument is null.
  bool FindArchive(const char* path, std::string* out) const;
  // Appends an archive path to the list; returns its index.
  uint32_t AddArchive(const char* path);
  // Registers the name for the archive unless the name is registered already (the first
  // registration wins). False when the index is not in the list.
  bool AddEntry(uint32_t archive, const char* name);
  // Lists the archive (always, so later indexes do not shift) and registers the names of its
  // index in table order. False when the file does not open.
  bool LoadIndex(const char* path);
  void Clear();

  // The listed archive that holds the bare name, or -1.
  int32_t ArchiveOf(std::string_view bareName) const;
  size_t ArchiveCount() const { return paths_.size(); }
  const std::string& ArchivePath(uint32_t archive) const { return paths_[archive]; }
  // The index read when the archive was listed; null when it could not be read.
  std::shared_ptr<const CArchiveIndex> ListedIndex(uint32_t archive) const;
  // The index kept for the archive file at archivePath (compared without regard to case):
  // a listed archive's, or one cached on first use; null when none is kept.
  std::shared_ptr<const CArchiveIndex> KeptIndex(std::string_view archivePath) const;
  void KeepIndex(std::string_view archivePath, std::shared_ptr<const CArchiveIndex> index);

 private:
  std::vector<std::string> paths_;
  std::vector<std::shared_ptr<const CArchiveIndex>> indexes_;
  CNameTable names_;  // upper-cased bare name -> archive index
  mutable std::mutex keptLock_;
  std::unordered_map<std::string, std::shared_ptr<const CArchiveIndex>> kept_;  // by upper-cased path
};

// The global manager; null before Archive_Init and after Archive_Destroy.
extern CArchiveManager* ArchiveManager;

// Replaces the manager with a new one and indexes the archives that archive.ini lists
// (opened through DataFile_Open beside the program, else from archive.dat, else from the
// loose-file folders). False only when the manager cannot be made; a missing list or a list
// that does not parse leaves it empty.
bool Archive_Init();
void Archive_Destroy();
// CArchiveManager::FindArchive on the global manager; false when there is none.
bool Archive_FindFor(const char* path, std::string* out);
// Appends the value of every "file" line to list in text order. True at the end of the text;
// false (with what was appended so far) when a "file" line has no "=".
bool Archive_ParseList(const char* text, std::vector<std::string>* list);

// Reads the header and index of the archive open in file (archiveSize bytes long).
// Null when they cannot be read or the entry count cannot fit.
std::shared_ptr<const CArchiveIndex> Archive_ReadIndex(PLATFILE* file, uint64_t archiveSize);
