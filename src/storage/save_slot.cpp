#include "storage/save_slot.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "graphics/display_object.h"
#include "graphics/graphic_cache.h"
#include "graphics/image.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "script/script_image.h"
#include "script/variables.h"
#include "storage/bytes.h"
#include "storage/datafile.h"
#include "storage/file_write.h"
#include "storage/save_folder.h"
#include "storage/save_state.h"

namespace {

constexpr char kQuickSaveName[] = "qsave.sav";

std::string Numbered(const char* prefix, int32_t slot, const char* suffix) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%03d%s", prefix, static_cast<int>(slot), suffix);
  return name;
}

bool IsGood(const std::vector<uint8_t>& bytes) {
  SAVESTATELAYOUT layout;
  return SaveState_Check(bytes.data(), bytes.size(), &layout);
}

// A copy of the slot below the loose-file folders, when the save folder has none.
bool ReadLooseCopy(const std::string& path, std::vector<uint8_t>* out) {
  DATAFILE* file = DataFile_Open(path.c_str(), nullptr);
  if (!file) return false;
  bool ok = false;
  try {
    out->resize(DataFile_GetSize(file));
    ok = out->empty() || DataFile_ReadAll(file, out->data());
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  DataFile_Close(file);
  return ok && IsGood(*out);
}

// The slot's block, read from its first good copy.
bool ReadBlock(int32_t slot, SAVESTATEBLOCK* block) {
  std::vector<uint8_t> bytes;
  SAVESTATELAYOUT layout;
  if (!SaveSlot_ReadChecked(slot, &bytes) || !SaveState_Check(bytes.data(), bytes.size(), &layout))
    return false;
  SaveStateBlock_FromBytes(bytes.data() + layout.block, block);
  return true;
}

bool DeleteWithBackup(const std::string& path) {
  if (path.empty()) return false;
  const bool main = PlatFile_Delete(path.c_str());
  const bool backup = PlatFile_Delete((path + ".BAK").c_str());
  return main || backup;
}

// The number in a listed name "saveNNN.sav", or -1 for any other name.
int32_t SlotOfName(const std::string& name) {
  if (name.size() != 11) return -1;
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  static constexpr char kPattern[] = "save???.sav";
  int32_t n = 0;
  for (size_t i = 0; i < 11; ++i) {
    const char c = lower(name[i]);
    if (kPattern[i] == '?') {
      if (c < '0' || c > '9') return -1;
      n = n * 10 + (c - '0');
    } else if (c != kPattern[i]) {
      return -1;
    }
  }
  return n;
}

int32_t FindNewest(int32_t first, int32_t last) {
  std::vector<PLATFINDDATA> entries;
  if (SaveFolder.empty() || !PlatFile_ListFolder(SaveFolder.c_str(), &entries)) return -1;
  int32_t best = -1;
  int64_t bestTime = 0;
  for (const PLATFINDDATA& e : entries) {
    if (e.isFolder) continue;
    const int32_t n = SlotOfName(e.name);
    if (n < first || n >= last) continue;
    // A file that went away or whose time cannot be read is skipped.
    PLATFILEINFO info;
    if (!PlatFile_GetInfo(e.path.c_str(), &info) || info.isFolder) continue;
    if (best < 0 || info.writeTime > bestTime) {
      best = n;
      bestTime = info.writeTime;
    }
  }
  return best;
}

}  // namespace

std::string SaveSlot_GetFileName(int32_t slot) {
  if (slot < 0) return {};
  if (slot >= kQuickSaveSlot) return kQuickSaveName;
  return Numbered("save", slot, ".sav");
}

std::string SaveSlot_GetThumbFileName(int32_t slot) {
  if (slot < 0) return {};
  return Numbered("thumb", slot, ".gra");
}

std::string SaveSlot_GetPath(int32_t slot) {
  const std::string name = SaveSlot_GetFileName(slot);
  return name.empty() ? name : SaveFolder + name;
}

std::string SaveSlot_GetThumbPath(int32_t slot) {
  const std::string name = SaveSlot_GetThumbFileName(slot);
  return name.empty() ? name : SaveFolder + name;
}

void SaveSlot_GetThumbMagic(uint8_t out[kThumbHeaderBytes], int32_t width, int32_t height) {
  std::memcpy(out, "THUM", 4);
  Storage_PutLe32(out + 4, 0);
  Storage_PutLeI32(out + 8, width);
  Storage_PutLeI32(out + 12, height);
}

uint32_t SaveSlot_GetThumbHeaderSize() { return kThumbHeaderBytes; }

int32_t SaveSlot_Write(int32_t slot) {
  const std::string path = SaveSlot_GetPath(slot);
  // Before any build there is nothing to save: the slot keeps what it had.
  if (path.empty() || SaveState_Length() == 0) return 0;
  if (slot >= kQuickSaveSlot) return File_SafeWrite(path.c_str(), SaveState_Data(), SaveState_Length());
  std::vector<uint8_t> bytes;
  try {
    bytes.reserve(SaveState_Length() + SaveState_BacklogLength());
  } catch (const std::bad_alloc&) {
    return 0;
  }
  bytes.insert(bytes.end(), SaveState_Data(), SaveState_Data() + SaveState_Length());
  if (SaveState_BacklogLength() != 0)
    bytes.insert(bytes.end(), SaveState_BacklogData(), SaveState_BacklogData() + SaveState_BacklogLength());
  return File_SafeWrite(path.c_str(), bytes.data(), bytes.size());
}

bool SaveSlot_ReadChecked(int32_t slot, std::vector<uint8_t>* out) {
  const std::string path = SaveSlot_GetPath(slot);
  if (path.empty() || !out) return false;
  const bool anyInFolder = PlatFile_Exists(path.c_str()) || PlatFile_Exists((path + ".BAK").c_str());
  // The guarded-read rule: the slot, else its backup; a damaged copy is set aside.
  if (File_ReadWithBackup(path.c_str(), [out](const uint8_t* data, size_t size) {
        out->assign(data, data + size);
        return IsGood(*out);
      }))
    return true;
  // Only when the save folder has no copy at all: a slot file placed below the loose folders.
  return !anyInFolder && ReadLooseCopy(path, out);
}

int32_t SaveSlot_Load(int32_t slot) {
  std::vector<uint8_t> bytes;
  if (!SaveSlot_ReadChecked(slot, &bytes)) return 0;
  return SaveState_Restore(bytes.data(), bytes.size());
}

int32_t SaveSlot_LoadForScript(int32_t slot, int32_t* savedArgument) {
  std::vector<uint8_t> bytes;
  SAVESTATELAYOUT layout;
  if (!SaveSlot_ReadChecked(slot, &bytes) || !SaveState_Check(bytes.data(), bytes.size(), &layout)) return -1;
  SAVESTATEBLOCK block;
  SaveStateBlock_FromBytes(bytes.data() + layout.block, &block);
  if (block.scenarioVersion > ScenarioVersion) return -1;
  if (savedArgument) *savedArgument = block.saveArgument;
  return SaveState_Restore(bytes.data(), bytes.size());
}

int32_t SaveSlot_Exists(int32_t slot) {
  std::vector<uint8_t> bytes;
  return SaveSlot_ReadChecked(slot, &bytes) ? 1 : 0;
}

int32_t SaveSlot_IsLoadable(int32_t slot) {
  SAVESTATEBLOCK block;
  if (!ReadBlock(slot, &block)) return 0;
  return block.scenarioVersion <= ScenarioVersion ? 1 : 0;
}

int32_t SaveSlot_ReadPart(int32_t slot, void* out, int32_t part) {
  if (part != 3 && !out) return 0;
  SAVESTATEBLOCK block;
  if (!ReadBlock(slot, &block)) return 0;
  switch (part) {
    case 1:
      std::memcpy(out, block.stringRegister, sizeof block.stringRegister);
      return 1;
    case 2:
      std::memcpy(out, block.storyCalendar, sizeof block.storyCalendar);
      return 1;
    case 3:
      std::memcpy(VarBanks[0], block.bank1, sizeof block.bank1);
      return 1;
    case 4:
      std::memcpy(out, &block.saveArgument, 4);
      return 1;
    case 7:
      std::memcpy(out, &block.scenarioVersion, 4);
      return 1;
    default:
      return 0;
  }
}

int32_t SaveSlot_GetTime(int32_t slot, PLATLOCALTIME* out) {
  const std::string path = SaveSlot_GetPath(slot);
  PLATFILEINFO info;
  if (path.empty() || !out || !PlatFile_GetInfo(path.c_str(), &info) || info.isFolder) return 0;
  return PlatClock_ToLocalTime(info.writeTime, out) ? 1 : 0;
}

int32_t SaveSlot_FindNewest() { return FindNewest(0, kQuickSaveSlot); }

int32_t SaveSlot_FindNewestInRange(int32_t first, int32_t last) { return FindNewest(first, last); }

bool SaveSlot_Copy(int32_t a, int32_t b) {
  const std::string target = SaveSlot_GetPath(b);
  std::vector<uint8_t> bytes;
  if (target.empty() || !SaveSlot_ReadChecked(a, &bytes)) return false;
  if (SaveSlot_GetPath(a) == target) return true;
  return File_SafeWrite(target.c_str(), bytes.data(), bytes.size()) == 1;
}

bool SaveSlot_Delete(int32_t slot) { return DeleteWithBackup(SaveSlot_GetPath(slot)); }

bool SaveSlot_DeleteThumb(int32_t slot) { return DeleteWithBackup(SaveSlot_GetThumbPath(slot)); }

int32_t SaveSlot_WriteThumb(int32_t slot, CDisplayObject* object) {
  const std::string path = SaveSlot_GetThumbPath(slot);
  if (path.empty() || !object || !object->graphic) return 0;
  int32_t width = 0, height = 0;
  uint32_t* pixels = GraphicCache_CopyOutPixels(object->graphic, &width, &height);
  if (!pixels) return 0;
  int32_t result = 0;
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(kThumbHeaderBytes + count * 4);
  } catch (const std::bad_alloc&) {
    bytes.clear();
  }
  if (!bytes.empty() && width > 0 && height > 0) {
    // The header states the size of the pixels that follow, so the file always reads back.
    SaveSlot_GetThumbMagic(bytes.data(), width, height);
    for (size_t i = 0; i < count; ++i) Storage_PutLe32(bytes.data() + kThumbHeaderBytes + 4 * i, pixels[i]);
    result = File_SafeWrite(path.c_str(), bytes.data(), bytes.size());
  }
  Image_Free(pixels);
  return result;
}
