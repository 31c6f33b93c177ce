#include "platform/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include "platform/sjis.h"

struct PLATFILE {
  int fd = -1;
};

namespace {

// ---- names ----

bool IsSjisTrail(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Strict UTF-8 (no overlong forms, no surrogates): only such names are read as UTF-8.
bool IsValidUtf8(const std::string& s) {
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
    else return false;
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

// The Shift-JIS name the engine sees for a name on disk: a UTF-8 name that converts both
// ways without loss, else the bytes as they are.
std::string EngineName(const std::string& disk) {
  if (IsAscii(disk) || !IsValidUtf8(disk)) return disk;
  std::string sjis = PlatText_Utf8ToSjis(disk);
  return PlatText_SjisToUtf8(sjis) == disk ? sjis : disk;
}

// The name a new file or folder gets on disk: UTF-8 when the Shift-JIS name converts both
// ways without loss, else the bytes as they are.
std::string DiskName(const std::string& sjis) {
  if (IsAscii(sjis)) return sjis;
  std::string utf8 = PlatText_SjisToUtf8(sjis);
  return PlatText_Utf8ToSjis(utf8) == sjis ? utf8 : sjis;
}

bool IsSeparatorAt(const std::string& s, size_t i) { return s[i] == '/' || s[i] == '\\'; }

struct SplitPath {
  bool absolute = false;
  std::vector<std::string> parts;
};

// Splits at `/` and `\`. A lead byte followed by a valid trail byte is one character, so a
// trail byte 0x5C never splits; `/` is never a trail byte.
SplitPath Split(const std::string& path) {
  SplitPath sp;
  std::string cur;
  size_t n = path.size();
  if (n > 0 && IsSeparatorAt(path, 0)) sp.absolute = true;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (PlatText_IsSjisLead(c) && i + 1 < n && IsSjisTrail(static_cast<unsigned char>(path[i + 1]))) {
      cur += path[i];
      cur += path[i + 1];
      ++i;
      continue;
    }
    if (c == '/' || c == '\\') {
      if (!cur.empty()) sp.parts.push_back(std::move(cur));
      cur.clear();
      continue;
    }
    cur += static_cast<char>(c);
  }
  if (!cur.empty()) sp.parts.push_back(std::move(cur));
  return sp;
}

// The separator the path itself uses last (at a single-byte position), or 0 when it has none.
char LastSeparator(const std::string& path, bool* endsWithSeparator) {
  char sep = 0;
  *endsWithSeparator = false;
  size_t n = path.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (PlatText_IsSjisLead(c) && i + 1 < n && IsSjisTrail(static_cast<unsigned char>(path[i + 1]))) {
      ++i;
      *endsWithSeparator = false;
      continue;
    }
    *endsWithSeparator = (c == '/' || c == '\\');
    if (*endsWithSeparator) sep = static_cast<char>(c);
  }
  return sep;
}

// ---- resolution ----

struct Resolved {
  bool ok = false;         // the path named something (not empty)
  bool exists = false;     // every component was found
  std::string native;      // the path in file-system terms
  std::string parent;      // native folder holding the last component ("." for the current one)
  std::string leaf;        // native name of the last component
  std::vector<std::string> prefixes;  // native path after each component
  size_t found = 0;        // components found on disk, from the start
};

std::string DirForScan(const std::string& prefix) { return prefix.empty() ? "." : prefix; }

std::string Join(const std::string& prefix, const std::string& name) {
  if (prefix.empty()) return name;
  if (prefix.back() == '/') return prefix + name;
  return prefix + "/" + name;
}

bool EntryExists(const std::string& native) {
  struct stat st;
  return lstat(native.c_str(), &st) == 0;
}

// ---- the folder name cache ----
//
// A lookup that misses the exact name compares the component with every entry of its folder.
// The entries of a folder are kept by their upper-case names (and those of their engine
// names) after the first scan, and used again while the folder's modification time is the
// one seen at the scan. A scan made within kRacyNs of that time is not kept, since a change
// in the same clock tick would not move the time; our own writes forget every folder.

struct FOLDERENTRY {
  std::string name;    // as on disk
  std::string engine;  // in the engine's terms
};

struct FOLDERNAMES {
  int64_t mtimeNs = 0;
  std::multimap<std::string, FOLDERENTRY> byUpper;
};

constexpr int64_t kRacyNs = 50'000'000;
constexpr size_t kMaxFolders = 64;

std::mutex g_folderMu;
std::map<std::string, FOLDERNAMES> g_folders;  // by native folder path

void ForgetFolders() {
  std::lock_guard<std::mutex> l(g_folderMu);
  g_folders.clear();
}

// Forgets the cached folders when the operation that declares it ends.
struct FORGETONEXIT {
  bool on = true;
  ~FORGETONEXIT() {
    if (on) ForgetFolders();
  }
};

int64_t FolderTimeNs(const std::string& dir) {
  struct stat st;
  if (stat(DirForScan(dir).c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

bool ScanFolder(const std::string& dir, FOLDERNAMES* out) {
  DIR* d = opendir(DirForScan(dir).c_str());
  if (!d) return false;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string engine = EngineName(name);
    std::string upper = PlatText_UpperSjisCopy(name);
    if (engine != name) {
      std::string upperEngine = PlatText_UpperSjisCopy(engine);
      if (upperEngine != upper) out->byUpper.emplace(upperEngine, FOLDERENTRY{name, engine});
    }
    out->byUpper.emplace(std::move(upper), FOLDERENTRY{name, std::move(engine)});
  }
  closedir(d);
  return true;
}

// Finds the entry of folder dir that matches component part without regard to ASCII case:
// the one equal in the engine's terms, else the first in byte order. Empty when none does.
std::string FindEntry(const std::string& dir, const std::string& part) {
  const std::string want = PlatText_UpperSjisCopy(part);
  auto pick = [&](const FOLDERNAMES& names) {
    std::string best;
    bool bestExact = false;
    auto [from, to] = names.byUpper.equal_range(want);
    for (auto it = from; it != to; ++it) {
      const FOLDERENTRY& e = it->second;
      const bool exact = e.engine == part;
      if (best.empty() || (exact && !bestExact) || (exact == bestExact && e.name < best)) {
        best = e.name;
        bestExact = exact;
      }
    }
    return best;
  };
  const int64_t mtime = FolderTimeNs(dir);
  if (mtime < 0) return std::string();
  {
    std::lock_guard<std::mutex> l(g_folderMu);
    auto it = g_folders.find(dir);
    if (it != g_folders.end() && it->second.mtimeNs == mtime) return pick(it->second);
  }
  const int64_t scannedAt = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
  FOLDERNAMES names;
  if (!ScanFolder(dir, &names)) return std::string();
  names.mtimeNs = mtime;
  std::string best = pick(names);
  std::lock_guard<std::mutex> l(g_folderMu);
  if (scannedAt - mtime > kRacyNs && FolderTimeNs(dir) == mtime) {
    if (g_folders.size() >= kMaxFolders) g_folders.clear();
    g_folders[dir] = std::move(names);
  } else {
    g_folders.erase(dir);  // an older list is no longer the folder's
  }
  return best;
}

Resolved Resolve(const char* path) {
  Resolved r;
  if (!path || !*path) return r;
  SplitPath sp = Split(path);
  std::string cur = sp.absolute ? "/" : "";
  bool missing = false;
  if (sp.parts.empty()) {
    if (!sp.absolute) return r;
    r.ok = r.exists = true;
    r.native = r.parent = "/";
    return r;
  }
  for (const std::string& part : sp.parts) {
    std::string name;
    if (part == "." || part == "..") {
      name = part;
    } else if (!missing) {
      if (EntryExists(Join(cur, part))) {
        name = part;
      } else {
        name = FindEntry(cur, part);
        if (name.empty()) missing = true;
      }
    }
    if (missing && name.empty()) name = DiskName(part);
    if (!missing) ++r.found;
    r.parent = DirForScan(cur);
    r.leaf = name;
    cur = Join(cur, name);
    r.prefixes.push_back(cur);
  }
  r.ok = true;
  r.exists = !missing && EntryExists(cur);
  r.native = cur;
  return r;
}

// ---- helpers over native paths ----

int64_t TimeMs(const statx_timestamp& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool InfoFromStatx(const struct statx& sx, PLATFILEINFO* out) {
  out->isFolder = S_ISDIR(sx.stx_mode);
  out->size = sx.stx_size;
  out->writeTime = TimeMs(sx.stx_mtime);
  out->accessTime = TimeMs(sx.stx_atime);
  out->createTime = (sx.stx_mask & STATX_BTIME) ? TimeMs(sx.stx_btime) : TimeMs(sx.stx_ctime);
  return true;
}

bool NativeInfo(const std::string& native, PLATFILEINFO* out) {
  struct statx sx;
  if (statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  return InfoFromStatx(sx, out);
}

// close is not retried on EINTR: on Linux the descriptor is gone either way.
int CloseFd(int fd) { return close(fd); }

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    size_t chunk = n < static_cast<size_t>(SSIZE_MAX) ? n : static_cast<size_t>(SSIZE_MAX);
    ssize_t w = write(fd, p, chunk);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

int64_t ReadUpTo(int fd, void* buffer, size_t n) {
  char* p = static_cast<char*>(buffer);
  size_t total = 0;
  while (total < n) {
    size_t chunk = n - total;
    if (chunk > static_cast<size_t>(SSIZE_MAX)) chunk = static_cast<size_t>(SSIZE_MAX);
    ssize_t r = read(fd, p + total, chunk);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    total += static_cast<size_t>(r);
  }
  return static_cast<int64_t>(total);
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: some file systems cannot sync a folder
  CloseFd(fd);
}

// rename that fails with EEXIST when the target exists, also where the file system lacks
// the flag for it (then a hard link does the same for files).
int RenameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int err = errno;
  if (err != EINVAL && err != ENOSYS) return err;
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode) && link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  } else if (!S_ISDIR(st.st_mode) && errno == EEXIST) {
    return EEXIST;
  }
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Copies the open file src into a new temporary file beside target and puts it in place:
// replacing the target, or (noReplace) only where none exists. The target is never left
// half written.
bool CopyInto(int src, const struct stat& srcStat, const Resolved& to, bool noReplace) {
  std::string tmpl = Join(to.parent, ".platcopy-XXXXXX");
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int dst = mkostemp(name.data(), O_CLOEXEC);
  if (dst < 0) return false;
  std::string tmp = name.data();
  bool ok = true;
  std::unique_ptr<char[]> buf(new char[1 << 16]);
  for (;;) {
    int64_t got = ReadUpTo(src, buf.get(), 1 << 16);
    if (got < 0) { ok = false; break; }
    if (got == 0) break;
    if (!WriteAll(dst, buf.get(), static_cast<size_t>(got))) { ok = false; break; }
  }
  if (ok) {
    fchmod(dst, srcStat.st_mode & 07777);
    timespec times[2] = {srcStat.st_atim, srcStat.st_mtim};
    futimens(dst, times);
    ok = fsync(dst) == 0;
  }
  if (CloseFd(dst) != 0) ok = false;
  if (ok) ok = noReplace ? RenameNoReplace(tmp, to.native) == 0 : rename(tmp.c_str(), to.native.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

// ---- open files ----

PLATFILE* PlatFile_Open(const char* path, PlatFileMode mode) {
  Resolved r = Resolve(path);
  FORGETONEXIT forget{mode != PlatFileMode::Read && mode != PlatFileMode::Update};
  if (!r.ok) return nullptr;
  int flags = O_CLOEXEC;
  switch (mode) {
    case PlatFileMode::Read: flags |= O_RDONLY; break;
    case PlatFileMode::Update: flags |= O_RDWR; break;
    case PlatFileMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case PlatFileMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    case PlatFileMode::OpenAlways: flags |= O_RDWR | O_CREAT; break;
  }
  int fd;
  do {
    fd = open(r.native.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {  // a folder is not a file
    CloseFd(fd);
    return nullptr;
  }
  auto* f = new PLATFILE;
  f->fd = fd;
  return f;
}

int64_t PlatFile_Read(PLATFILE* file, void* buffer, size_t n) {
  if (!file || (!buffer && n > 0)) return -1;
  return ReadUpTo(file->fd, buffer, n);
}

bool PlatFile_Write(PLATFILE* file, const void* data, size_t n) {
  if (!file || (!data && n > 0)) return false;
  return WriteAll(file->fd, data, n);
}

int64_t PlatFile_Seek(PLATFILE* file, int64_t offset, PlatSeek origin) {
  if (!file) return -1;
  int whence = origin == PlatSeek::Begin ? SEEK_SET : origin == PlatSeek::Current ? SEEK_CUR : SEEK_END;
  off_t r = lseek(file->fd, static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t PlatFile_Tell(PLATFILE* file) { return PlatFile_Seek(file, 0, PlatSeek::Current); }

int64_t PlatFile_Size(PLATFILE* file) {
  struct stat st;
  if (!file || fstat(file->fd, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool PlatFile_Flush(PLATFILE* file) { return file && fsync(file->fd) == 0; }

void PlatFile_Close(PLATFILE* file) {
  if (!file) return;
  CloseFd(file->fd);
  delete file;
}

// ---- information ----

bool PlatFile_GetInfo(const char* path, PLATFILEINFO* out) {
  if (!out) return false;
  Resolved r = Resolve(path);
  return r.exists && NativeInfo(r.native, out);
}

bool PlatFile_GetInfoOf(PLATFILE* file, PLATFILEINFO* out) {
  if (!file || !out) return false;
  struct statx sx;
  if (statx(file->fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  return InfoFromStatx(sx, out);
}

bool PlatFile_Exists(const char* path) { return Resolve(path).exists; }

bool PlatFile_IsFolder(const char* path) {
  PLATFILEINFO info;
  return PlatFile_GetInfo(path, &info) && info.isFolder;
}

// ---- whole files ----

bool PlatFile_Copy(const char* from, const char* to, bool failIfExists) {
  FORGETONEXIT forget;
  Resolved src = Resolve(from);
  Resolved dst = Resolve(to);
  if (!src.exists || !dst.ok) return false;
  if (dst.exists && (failIfExists || SameFile(src.native, dst.native))) return false;
  int fd = open(src.native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && CopyInto(fd, st, dst, failIfExists);
  CloseFd(fd);
  return ok;
}

bool PlatFile_Move(const char* from, const char* to) {
  FORGETONEXIT forget;
  Resolved src = Resolve(from);
  Resolved dst = Resolve(to);
  if (!src.exists || !dst.ok) return false;
  if (dst.exists) {
    // Only a change of case of the source's own name is allowed onto an existing entry.
    bool sameEntry = src.native == dst.native ||
                     (src.parent == dst.parent && SameFile(src.native, dst.native) &&
                      PlatText_UpperSjisCopy(EngineName(src.leaf)) == PlatText_UpperSjisCopy(EngineName(dst.leaf)));
    if (!sameEntry) return false;
    SplitPath sp = Split(to);
    std::string newLeaf = DiskName(sp.parts.back());
    if (newLeaf == src.leaf) return true;
    return rename(src.native.c_str(), Join(src.parent, newLeaf).c_str()) == 0;
  }
  int err = RenameNoReplace(src.native, dst.native);
  if (err == 0) return true;
  if (err != EXDEV) return false;
  // Another file system: a file is copied and then removed; a folder is not moved.
  int fd = open(src.native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && CopyInto(fd, st, dst, true);
  CloseFd(fd);
  return ok && unlink(src.native.c_str()) == 0;
}

bool PlatFile_ReplaceRename(const char* from, const char* to) {
  FORGETONEXIT forget;
  Resolved src = Resolve(from);
  Resolved dst = Resolve(to);
  if (!src.exists || !dst.ok) return false;
  if (rename(src.native.c_str(), dst.native.c_str()) != 0) return false;
  SyncFolder(dst.parent);
  return true;
}

bool PlatFile_Delete(const char* path) {
  FORGETONEXIT forget;
  Resolved r = Resolve(path);
  if (!r.exists) return false;
  struct stat st;
  if (lstat(r.native.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(r.native.c_str()) == 0;
}

bool PlatFile_MakeFolder(const char* path) {
  FORGETONEXIT forget;
  Resolved r = Resolve(path);
  if (!r.ok || r.exists) return false;
  return mkdir(r.native.c_str(), 0777) == 0;
}

bool PlatFile_MakeFolderPath(const char* path) {
  FORGETONEXIT forget;
  Resolved r = Resolve(path);
  if (!r.ok) return false;
  for (size_t i = r.found; i < r.prefixes.size(); ++i)
    if (mkdir(r.prefixes[i].c_str(), 0777) != 0 && errno != EEXIST) return false;
  struct stat st;
  return stat(r.native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ---- listing ----

namespace {

struct ListEntry {
  PLATFINDDATA data;
  std::string disk;
  dev_t dev;
  ino_t ino;
};

bool ListNative(const std::string& native, const std::string& shownFolder, std::vector<ListEntry>* out) {
  DIR* d = opendir(native.c_str());
  if (!d) return false;
  bool ends;
  char sep = LastSeparator(shownFolder, &ends);
  std::string prefix = shownFolder;
  if (!ends && !prefix.empty()) prefix += sep ? sep : '\\';
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    std::string full = Join(native, name);
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) continue;  // vanished
    ListEntry le;
    le.disk = name;
    le.data.name = EngineName(name);
    le.data.path = prefix + le.data.name;
    le.data.isFolder = S_ISDIR(st.st_mode);
    le.data.size = le.data.isFolder ? 0 : static_cast<uint64_t>(st.st_size);
    le.data.writeTime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    le.dev = st.st_dev;
    le.ino = st.st_ino;
    out->push_back(std::move(le));
  }
  closedir(d);
  std::sort(out->begin(), out->end(), [](const ListEntry& a, const ListEntry& b) {
    if (a.data.name != b.data.name) return a.data.name < b.data.name;
    return a.disk < b.disk;
  });
  return true;
}

// Returns false when the visitor stopped the search.
bool SearchNative(const std::string& native, const std::string& shown,
                  const std::function<bool(const PLATFINDDATA&)>& visit, std::set<std::pair<dev_t, ino_t>>* seen) {
  std::vector<ListEntry> entries;
  if (!ListNative(native, shown, &entries)) return true;  // an unreadable sub-folder is skipped
  for (const ListEntry& e : entries) {
    if (!visit(e.data)) return false;
    if (e.data.isFolder && seen->insert({e.dev, e.ino}).second)
      if (!SearchNative(Join(native, e.disk), e.data.path, visit, seen)) return false;
  }
  return true;
}

}  // namespace

bool PlatFile_ListFolder(const char* folder, std::vector<PLATFINDDATA>* out) {
  if (!out) return false;
  out->clear();
  Resolved r = Resolve(folder);
  if (!r.exists) return false;
  std::vector<ListEntry> entries;
  if (!ListNative(r.native, folder, &entries)) return false;
  out->reserve(entries.size());
  for (ListEntry& e : entries) out->push_back(std::move(e.data));
  return true;
}

bool PlatFile_Search(const char* folder, const std::function<bool(const PLATFINDDATA&)>& visit) {
  if (!visit) return false;
  Resolved r = Resolve(folder);
  if (!r.exists) return false;
  struct stat st;
  if (stat(r.native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::set<std::pair<dev_t, ino_t>> seen{{st.st_dev, st.st_ino}};
  return SearchNative(r.native, folder, visit, &seen);
}

std::string PlatFile_NativePath(const char* path) { return Resolve(path).native; }

int PlatFile_DuplicateDescriptor(PLATFILE* file) {
  if (!file || file->fd < 0) return -1;
  return fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
}
