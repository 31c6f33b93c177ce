/*
 * Hashes the start of each listed data file and compares the result with an expected digest. An
 * empty string stands for any failure to open or read, so the comparison has a single failure
 * path.
 */
#include "app/data_check.h"

#include <cstring>
#include <vector>

#include "core/base_folder.h"
#include "morva_config.h"
#include "platform/md5.h"
#include "storage/datafile.h"

const char* const kDataCheckNames[kDataCheckFiles] = {"GAME.ini", "BGM.ini", "BGM.dat", "SE.dat", "graphic.bin"};

std::string App_DataFileDigest(const char* name) {
  if (!name) return std::string();
  const std::string path = BaseFolder + name;
  DATAFILE* file = DataFile_Open(path.c_str(), nullptr);
  if (!file) return std::string();
  uint32_t n = DataFile_GetSize(file);
  if (n > kDataCheckBytes) n = kDataCheckBytes;
  // The buffer has its full size even for an empty file, so data() is never null. Only the first n
  // bytes are hashed; the zero fill stays out of a short file's digest.
  std::vector<uint8_t> bytes(kDataCheckBytes, 0);
  const bool read = DataFile_Read(file, bytes.data(), n);
  DataFile_Close(file);
  if (!read) return std::string();
  return PlatMd5_HexOf(bytes.data(), n);
}

bool App_CheckDataFilesAgainst(const char* const expected[kDataCheckFiles]) {
  for (int i = 0; i < kDataCheckFiles; ++i) {
    const std::string digest = App_DataFileDigest(kDataCheckNames[i]);
    // A file that cannot be read fails like a wrong digest.
    if (digest.empty() || !expected[i] || digest != expected[i]) return false;
  }
  return true;
}

bool App_CheckDataFiles() {
  // The order must match kDataCheckNames, since the two arrays are paired by index.
  static const char* const kExpected[kDataCheckFiles] = {
      MorvaConfig::kDigestGameIni, MorvaConfig::kDigestBgmIni,  MorvaConfig::kDigestBgmDat,
      MorvaConfig::kDigestSeDat,   MorvaConfig::kDigestGraphic,
  };
  return App_CheckDataFilesAgainst(kExpected);
}
