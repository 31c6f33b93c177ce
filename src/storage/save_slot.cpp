/*
 * Turns slot numbers into file names, writes the published state to a slot's file, and finds,
 * dates or deletes such files. The path functions put SaveFolder before a bare name but pass an
 * empty name through, and writing, dating and deleting treat that empty path as failure. The bytes
 * come from the state buffers, so a build must be published before SaveSlot_Write has anything to
 * store.
 */
#include "storage/save_slot.h"

#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/file.h"
#include "core/bytes.h"
#include "storage/file_write.h"
#include "storage/save_folder.h"
#include "storage/state_buffer.h"

namespace {

constexpr char kQuickSaveName[] = "qsave.sav";

std::string Numbered(const char* prefix, int32_t slot, const char* suffix) {
  char name[32];
  // The width of three is a minimum: 7 becomes "007", while 1234 keeps its four digits. The
  // longest prefix, number and suffix used here fit in the buffer.
  std::snprintf(name, sizeof name, "%s%03d%s", prefix, static_cast<int>(slot), suffix);
  return name;
}

bool DeleteWithBackup(const std::string& path) {
  // Without this test an empty path would still lead to a request to delete ".BAK".
  if (path.empty()) return false;
  const bool main = PlatFile_Delete(path.c_str());
  // Deleted in a statement of its own, so that success with the main file does not skip the
  // backup.
  const bool backup = PlatFile_Delete((path + ".BAK").c_str());
  return main || backup;
}

// The number in a listed name "saveNNN.sav", or -1 for any other name.
int32_t SlotOfName(const std::string& name) {
  // Eleven characters are "save", three digits and ".sav", so "save007.sav.BAK" drops out here.
  if (name.size() != 11) return -1;
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  static constexpr char kPattern[] = "save???.sav";
  int32_t n = 0;
  for (size_t i = 0; i < 11; ++i) {
    const char c = lower(name[i]);
    if (kPattern[i] == '?') {
      if (c < '0' || c > '9') return -1;
      // Builds the number digit by digit: "SAVE042.SAV" goes through 0 and 4 to 42.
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
    // The first usable file is taken whatever its time; after that a strictly later time is
    // needed, so on a tie the file listed first stays.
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
  // Unlike the save name, numbers from 1000 up are not merged: slot 1000 gives "thumb1000.gra".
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
  // The quick save needs no backlog, so the state buffer is written directly without a joined
  // copy.
  if (slot >= kQuickSaveSlot) return File_SafeWrite(path.c_str(), SaveState_Data(), SaveState_Length());
  std::vector<uint8_t> bytes;
  try {
    // Reserving the full size here keeps the one allocation inside the try block; the inserts
    // below then fit without growing the vector.
    bytes.reserve(SaveState_Length() + SaveState_BacklogLength());
  } catch (const std::bad_alloc&) {
    return 0;
  }
  bytes.insert(bytes.end(), SaveState_Data(), SaveState_Data() + SaveState_Length());
  // SaveState_BacklogData returns null for an empty backlog, so the append is skipped.
  if (SaveState_BacklogLength() != 0)
    bytes.insert(bytes.end(), SaveState_BacklogData(), SaveState_BacklogData() + SaveState_BacklogLength());
  return File_SafeWrite(path.c_str(), bytes.data(), bytes.size());
}

int32_t SaveSlot_GetTime(int32_t slot, PLATLOCALTIME* out) {
  const std::string path = SaveSlot_GetPath(slot);
  PLATFILEINFO info;
  if (path.empty() || !out || !PlatFile_GetInfo(path.c_str(), &info) || info.isFolder) return 0;
  return PlatClock_ToLocalTime(info.writeTime, out) ? 1 : 0;
}

// The range ends before the quick save's number, so only numbered slots compete.
int32_t SaveSlot_FindNewest() { return FindNewest(0, kQuickSaveSlot); }

int32_t SaveSlot_FindNewestInRange(int32_t first, int32_t last) { return FindNewest(first, last); }

bool SaveSlot_Delete(int32_t slot) { return DeleteWithBackup(SaveSlot_GetPath(slot)); }

bool SaveSlot_DeleteThumb(int32_t slot) { return DeleteWithBackup(SaveSlot_GetThumbPath(slot)); }
