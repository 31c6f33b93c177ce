/*
 * Reads the whole of GAME.ini into a NUL-ended buffer, closes the file and lets Def_ReadGameInfo
 * fill the record, passing its result on.
 */
#include "storage/game_ini.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/base_folder.h"
#include "storage/datafile.h"

GAMEINFO GameInfo;

int GameIni_Load(GAMEINFO* info) {
  if (!info) return 0;
  // Clearing comes before the open, so a failed load leaves zeros and not the values of an earlier
  // one.
  std::memset(info, 0, sizeof *info);
  const std::string path = BaseFolder + "GAME.ini";
  DATAFILE* file = DataFile_Open(path.c_str(), "archive.dat");
  if (!file) return 0;
  // The text ends with a NUL: a few zero bytes follow the file's bytes.
  std::vector<char> text;
  try {
    text.assign(static_cast<size_t>(DataFile_GetSize(file)) + 4, '\0');
  } catch (const std::bad_alloc&) {
    DataFile_Close(file);
    return 0;
  }
  const bool read = DataFile_ReadAll(file, text.data());
  DataFile_Close(file);
  if (!read) return 0;
  return Def_ReadGameInfo(text.data(), info);
}

int GameIni_Release() { return 1; }
