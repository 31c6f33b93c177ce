#include "storage/save_folder.h"

#include <cstring>

#include "core/base_folder.h"
#include "platform/file.h"
#include "platform/sjis.h"
#include "storage/datafile.h"

std::string SaveFolder;

namespace {

constexpr char kKey[] = "save=";
constexpr size_t kKeyLength = sizeof kKey - 1;
// The folder text is at most this long, as the buffer it was always read into allowed.
constexpr size_t kMaxFolderText = 258;

// The folder named by Install.ini, or an empty string.
std::string ReadInstallIni() {
  const std::string path = BaseFolder + "Install.ini";
  DATAFILE* file = DataFile_Open(path.c_str(), nullptr);
  if (!file) return {};
  std::string folder;
  char key[kKeyLength];
  const uint32_t size = DataFile_GetSize(file);
  if (size > kKeyLength && DataFile_Read(file, key, kKeyLength) && std::memcmp(key, kKey, kKeyLength) == 0) {
    const uint32_t rest = size - kKeyLength < kMaxFolderText ? size - kKeyLength : kMaxFolderText;
    folder.assign(rest, '\0');
    if (!DataFile_Read(file, folder.data(), rest)) folder.clear();
  }
  DataFile_Close(file);
  // The folder is the first line: a line break or a NUL is never part of it.
  const size_t end = folder.find_first_of(std::string("\r\n\0", 3));
  if (end != std::string::npos) folder.resize(end);
  return folder;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

int SaveFolder_Init() {
  std::string folder = ReadInstallIni();
  if (folder.empty()) {
    SaveFolder = BaseFolder + "save\\";
  } else {
    SaveFolder = IsSeparator(folder.front()) ? folder : BaseFolder + folder;
    // A trail byte 0x5C of a double-byte character is no separator, so only a plain last
    // character counts as one.
    bool endsWithSeparator = false;
    for (size_t i = 0; i < SaveFolder.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(SaveFolder[i]);
      const bool lead = PlatText_IsSjisLead(c) && i + 1 < SaveFolder.size();
      endsWithSeparator = !lead && IsSeparator(SaveFolder[i]);
      if (lead) ++i;
    }
    if (!endsWithSeparator) SaveFolder += '\\';
  }
  if (!PlatFile_IsFolder(SaveFolder.c_str())) PlatFile_MakeFolderPath(SaveFolder.c_str());
  return 1;
}
