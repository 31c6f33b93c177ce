/*
 * Reads save slots through one gate: SaveSlot_ReadChecked succeeds only with bytes that pass
 * SaveState_Check, and loading, testing, copying and reading parts all begin there. The check's
 * layout locates the fixed block, from which the version or a part can be taken without rebuilding
 * the game. Only the two load functions hand the bytes to SaveState_Restore, which tears down the
 * running scene first. Thumbnails go another way, from the object's graphic through a pixel copy
 * to the guarded write.
 */
#include "game/save_game.h"

#include <cstring>
#include <new>

#include "core/bytes.h"
#include "game/save_state.h"
#include "graphics/display_object.h"
#include "graphics/graphic_cache.h"
#include "graphics/image.h"
#include "platform/file.h"
#include "storage/datafile.h"
#include "storage/file_write.h"
#include "storage/save_slot.h"
#include "vm/script_image.h"
#include "vm/variables.h"

namespace {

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
    // An empty file counts as read here but is refused by IsGood below, since a state needs at
    // least its size words.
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
  // Checked a second time for the layout, which IsGood throws away; the block's offset varies with
  // the objects and text stored before it.
  if (!SaveSlot_ReadChecked(slot, &bytes) || !SaveState_Check(bytes.data(), bytes.size(), &layout))
    return false;
  SaveStateBlock_FromBytes(bytes.data() + layout.block, block);
  return true;
}

}  // namespace

bool SaveSlot_ReadChecked(int32_t slot, std::vector<uint8_t>* out) {
  const std::string path = SaveSlot_GetPath(slot);
  if (path.empty() || !out) return false;
  // Asked before the read, because the read moves damaged copies aside; asked afterwards, the
  // folder could look empty and an unrelated loose copy would be taken.
  const bool anyInFolder = PlatFile_Exists(path.c_str()) || PlatFile_Exists((path + ".BAK").c_str());
  // The guarded-read rule: the slot, else its backup; a damaged copy is set aside.
  if (File_ReadWithBackup(path.c_str(), [out](const uint8_t* data, size_t size) {
        // A refused copy can leave its bytes in out, so callers may use out only after true.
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
  // Tested before the restore, because -1 promises that nothing changed. An equal version still
  // loads.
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
      // Banks are numbered from 1 but indexed from 0. This overwrites the running game's variables
      // at once, with no restore.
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

bool SaveSlot_Copy(int32_t a, int32_t b) {
  const std::string target = SaveSlot_GetPath(b);
  std::vector<uint8_t> bytes;
  // The bytes may come from the backup of a, so the copy can succeed even when its main file is
  // damaged.
  if (target.empty() || !SaveSlot_ReadChecked(a, &bytes)) return false;
  // Compared after the read, so copying a slot onto itself still reports failure when it has no
  // good copy, and otherwise writes nothing.
  if (SaveSlot_GetPath(a) == target) return true;
  return File_SafeWrite(target.c_str(), bytes.data(), bytes.size()) == 1;
}

int32_t SaveSlot_WriteThumb(int32_t slot, CDisplayObject* object) {
  const std::string path = SaveSlot_GetThumbPath(slot);
  if (path.empty() || !object || !object->graphic) return 0;
  int32_t width = 0, height = 0;
  // The pixel copy belongs to this function from here on. A failed allocation below is caught, not
  // passed up, so that Image_Free is still reached.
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
    // Stored word by word, which keeps the file little-endian on any host.
    for (size_t i = 0; i < count; ++i) Storage_PutLe32(bytes.data() + kThumbHeaderBytes + 4 * i, pixels[i]);
    result = File_SafeWrite(path.c_str(), bytes.data(), bytes.size());
  }
  Image_Free(pixels);
  return result;
}
