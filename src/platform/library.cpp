#include "platform/library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/file.h"

struct PLATLIB {
  void* handle = nullptr;
};

namespace {

thread_local std::string g_lastError;

void NoteError(const std::string& fallback) {
  const char* e = dlerror();
  g_lastError = e ? e : fallback;
}

bool IsBareName(const char* name) {
  if (!name || !*name || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  // A separator anywhere refuses the name, also where it would be the trail byte of a
  // double-byte character: the file system would read it as a separator.
  return std::strpbrk(name, "/\\") == nullptr;
}

bool EndsWithDll(const std::string& s) {
  if (s.size() < 4) return false;
  std::string tail = s.substr(s.size() - 4);
  for (char& c : tail)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return tail == ".dll";
}

std::string RealPath(const std::string& path) {
  char* real = realpath(path.empty() ? "." : path.c_str(), nullptr);
  if (!real) return std::string();
  std::string out = real;
  std::free(real);
  return out;
}

// The real path (links resolved) of a regular file in folder with that name, when that path
// lies inside the folder's own real path: a link placed in the game folder cannot bring in a
// library from elsewhere. Empty otherwise.
std::string FindLibraryFile(const std::string& folder, const std::string& name) {
  std::string path = folder.empty() ? name : folder + "/" + name;
  PLATFILEINFO info;
  if (!PlatFile_GetInfo(path.c_str(), &info) || info.isFolder) return std::string();
  const std::string real = RealPath(PlatFile_NativePath(path.c_str()));
  std::string inside = RealPath(folder.empty() ? std::string() : PlatFile_NativePath(folder.c_str()));
  if (real.empty() || inside.empty()) return std::string();
  if (inside.back() != '/') inside += '/';
  if (real.compare(0, inside.size(), inside) != 0) return std::string();
  struct stat st{};
  if (stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  return real;  // absolute: the loader takes it literally and searches no paths
}

}  // namespace

PLATLIB* PlatLib_Load(const char* folder, const char* fileName) {
  if (!IsBareName(fileName)) return nullptr;
  std::string dir = folder ? folder : "";
  std::string name = fileName;
  std::string native = FindLibraryFile(dir, name);
  if (native.empty() && EndsWithDll(name))
    native = FindLibraryFile(dir, name.substr(0, name.size() - 4) + ".so");
  if (native.empty()) {
    g_lastError = name + ": no such library";
    return nullptr;
  }
  void* h = dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    NoteError(name + ": cannot be loaded");
    return nullptr;
  }
  auto* lib = new PLATLIB;
  lib->handle = h;
  return lib;
}

void* PlatLib_GetExport(PLATLIB* lib, const char* name) {
  if (!lib || !name) return nullptr;
  dlerror();
  void* p = dlsym(lib->handle, name);
  if (!p) NoteError(std::string(name) + ": no such export");
  return p;
}

const char* PlatLib_LastError() { return g_lastError.c_str(); }

void PlatLib_Unload(PLATLIB* lib) {
  if (!lib) return;
  dlclose(lib->handle);
  delete lib;
}
