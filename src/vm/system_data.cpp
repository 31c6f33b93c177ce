/*
 * Keeps the system data as one byte image: a header, four sections sized for the current scenario,
 * and a fixed tail. The read, seen and choice bits are tested and set directly in that image,
 * while the variable bank, settings, voice volumes and 64-bit slots live in globals, copied out of
 * it on load and back into it on save. Loading fits a file with other section sizes into the
 * current layout, or falls back to defaults. Until a load has allocated the image, bit queries
 * answer false and setters 0.
 */
#include "vm/system_data.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/game_clock.h"
#include "platform/window.h"
#include "vm/registries.h"
#include "vm/variables.h"
#include "core/bytes.h"
#include "storage/config.h"
#include "storage/play_data.h"
#include "storage/save_codec.h"
#include "storage/save_folder.h"

int32_t RewardMultipliers[8];

namespace {

constexpr char kMagic[16] = {'M', 'V', 'S', 'Y', 'S', 'D', 'A', 'T', '_', 'R', 'e', 'v', '1', '.', '0', '0'};
constexpr uint32_t kSettingsBytes = static_cast<uint32_t>(kSysSettingsBytes);
constexpr uint32_t kVoiceBytes = static_cast<uint32_t>(kVoiceVolumeTableBytes);
constexpr uint32_t kSlotBytes = kInt64SlotCount * 8;
// TakeFile copies the tail as a single block, so its three parts must fill it exactly.
static_assert(kSysDataHeaderSize + kSettingsBytes + kVoiceBytes + kSlotBytes == kSysDataFixedSize);
constexpr int32_t kRewardDefaults[8] = {0, 100, 100, 200, 10, 2, 100, 5};
// Word 31 of the settings is the file's own: a save leaves its stored bytes as they are.
constexpr uint32_t kWord31 = 31 * 4;

// The four sections in the order they are stored.
enum Section { kBank, kMessages, kFiles, kChoices, kSections };

struct SYSTEMDATA {
  std::vector<uint8_t> image;
  uint32_t size[kSections] = {};  // bytes of each section
  uint32_t bits[kSections] = {};  // bits of the three bit sets (the bank's entry unused)
  int readCount = 0;              // messages marked read since the last save by that path
};
SYSTEMDATA* Data = nullptr;

// Passing kSections adds up all four sizes and so gives the start of the tail.
uint32_t SectionOffset(const uint32_t size[kSections], int section) {
  uint32_t at = kSysDataHeaderSize;
  for (int i = 0; i < section; ++i) at += size[i];
  return at;
}

uint32_t TailOffset() { return SectionOffset(Data->size, kSections); }

// Bits count from the low end of each byte: bit 10 is byte 1, mask 4.
bool TestBit(Section s, uint32_t bit) {
  if (!Data || bit >= Data->bits[s]) return false;
  return (Data->image[SectionOffset(Data->size, s) + bit / 8] >> (bit % 8)) & 1;
}

// Gives 1 for a bit that was already set too; 0 means only that there is no such bit.
int SetBit(Section s, uint32_t bit) {
  if (!Data || bit >= Data->bits[s]) return 0;
  Data->image[SectionOffset(Data->size, s) + bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
  return 1;
}

void WriteHeader() {
  uint8_t* h = Data->image.data();
  std::memcpy(h, kMagic, sizeof kMagic);
  Storage_PutLe32(h + 16, Data->size[kBank]);
  Storage_PutLe32(h + 20, Data->size[kMessages]);
  Storage_PutLe32(h + 24, Data->size[kFiles]);
  Storage_PutLe32(h + 28, 0);
  Storage_PutLe32(h + 32, Data->size[kChoices]);
}

// Takes a decoded syssave.dat when its stored sections fit in it: each section as far as both
// layouts hold it (a shorter stored section leaves the rest zero, a longer one is cut), then the
// settings, the voice volumes and the slots from after the stored sections.
bool TakeFile(const uint8_t* data, size_t length) {
  if (length < kSysDataHeaderSize) return false;
  uint32_t stored[kSections];
  stored[kBank] = Storage_GetLe32(data + 16);
  stored[kMessages] = Storage_GetLe32(data + 20);
  stored[kFiles] = Storage_GetLe32(data + 24);
  stored[kChoices] = Storage_GetLe32(data + 32);
  // Summed in 64 bits, so large stored sizes cannot wrap to a small total and pass the check. A
  // refusal here leaves the image untouched.
  uint64_t need = kSysDataFixedSize;
  for (uint32_t n : stored) need += n;
  if (need > length) return false;

  // Walks the stored layout while SectionOffset gives the current one. If a set was stored with
  // 128 bytes and now has 256, 128 are copied, the rest stay zero, and from moves on by 128.
  uint64_t from = kSysDataHeaderSize;
  for (int s = 0; s < kSections; ++s) {
    const uint32_t to = SectionOffset(Data->size, s);
    std::memset(Data->image.data() + to, 0, Data->size[s]);
    std::memcpy(Data->image.data() + to, data + from, std::min(Data->size[s], stored[s]));
    from += stored[s];
  }
  // The magic is not examined: the check bytes and the sizes decide.
  std::memcpy(Data->image.data() + TailOffset(), data + from, kSysDataFixedSize - kSysDataHeaderSize);
  return true;
}

// The live values from the image's bank and tail.
void LoadLiveValues() {
  const uint8_t* bank = Data->image.data() + kSysDataHeaderSize;
  const uint32_t bankValues = std::min<uint32_t>(Data->size[kBank] / 4, kVarBankSize);
  // Values beyond those the bank section holds must read as 0, not keep what was there before.
  std::memset(VarBanks[1], 0, sizeof VarBanks[1]);
  for (uint32_t i = 0; i < bankValues; ++i) VarBanks[1][i] = Storage_GetLeI32(bank + i * 4);
  const uint8_t* tail = Data->image.data() + TailOffset();
  SysSettings_FromBytes(tail, &SysSettings);
  VoiceVolumes_FromBytes(tail + kSettingsBytes);
  const uint8_t* slots = tail + kSettingsBytes + kVoiceBytes;
  for (int i = 0; i < kInt64SlotCount; ++i) {
    // The low word is stored first: words 1 and 2 give 0x0000000200000001.
    Int64Slots[i] = static_cast<int64_t>(uint64_t{Storage_GetLe32(slots + i * 8)} |
                                         uint64_t{Storage_GetLe32(slots + i * 8 + 4)} << 32);
  }
}

void StoreLiveValues() {
  uint8_t* bank = Data->image.data() + kSysDataHeaderSize;
  const uint32_t bankValues = std::min<uint32_t>(Data->size[kBank] / 4, kVarBankSize);
  for (uint32_t i = 0; i < bankValues; ++i) Storage_PutLeI32(bank + i * 4, VarBanks[1][i]);
  uint8_t* tail = Data->image.data() + TailOffset();
  uint8_t settings[kSysSettingsBytes];
  SysSettings_ToBytes(SysSettings, settings);
  // Must come before the copy below, which would otherwise overwrite the stored word in the tail.
  std::memcpy(settings + kWord31, tail + kWord31, 4);
  std::memcpy(tail, settings, sizeof settings);
  VoiceVolumes_ToBytes(tail + kSettingsBytes);
  uint8_t* slots = tail + kSettingsBytes + kVoiceBytes;
  for (int i = 0; i < kInt64SlotCount; ++i) {
    const uint64_t v = static_cast<uint64_t>(Int64Slots[i]);
    Storage_PutLe32(slots + i * 8, static_cast<uint32_t>(v));
    Storage_PutLe32(slots + i * 8 + 4, static_cast<uint32_t>(v >> 32));
  }
}

// Sets the live globals only; the image gets these values at the next StoreLiveValues.
void SetDefaults() {
  const PLATSIZE desktop = PlatWindow_DesktopSize();
  SysSettings_SetNew(&SysSettings, desktop.width, desktop.height);
  std::memset(VarBanks[1], 0, sizeof VarBanks[1]);
  PlayData_ResetRecords();
  VoiceVolumes_Clear();
  std::memset(Int64Slots, 0, sizeof Int64Slots);
  GameClock_InitNew();
}

std::string FilePath() { return SaveFolder + "syssave.dat"; }

}  // namespace

// Rounds up to whole bytes, then to whole 32-bit words: 1025 bits need 129 bytes and take 132. The
// 64-bit sum keeps counts near the 32-bit limit from wrapping.
uint32_t SystemData_BitSetBytes(uint32_t bits) {
  const uint64_t bytes = (uint64_t{bits} + 7) / 8;
  return static_cast<uint32_t>((bytes + 3) / 4 * 4);
}

// Returns 1 when the file was taken, 2 when defaults were used, 0 when memory ran out and nothing
// is loaded. Data held before is dropped without being saved.
int SystemData_Load(uint32_t bankValues, uint32_t messageBits, uint32_t fileBits, uint32_t choiceBits) {
  SystemData_Free();
  Data = new (std::nothrow) SYSTEMDATA;
  if (!Data) return 0;
  Data->bits[kMessages] = std::min(messageBits, kSysDataMaxBits);
  Data->bits[kFiles] = std::min(fileBits, kSysDataMaxBits);
  Data->bits[kChoices] = std::min(choiceBits, kSysDataMaxBits);
  Data->size[kBank] = std::min<uint32_t>(bankValues, kVarBankSize) * 4;
  for (int s = kMessages; s < kSections; ++s) Data->size[s] = SystemData_BitSetBytes(Data->bits[s]);
  try {
    // The sizes must be set by now, since TailOffset adds them up.
    Data->image.assign(TailOffset() + kSysDataFixedSize - kSysDataHeaderSize, 0);
  } catch (const std::bad_alloc&) {
    SystemData_Free();
    return 0;
  }

  const bool loaded = SaveCodec_ReadFile(FilePath().c_str(), TakeFile);
  if (loaded) {
    LoadLiveValues();
  } else {
    SetDefaults();
  }
  // TakeFile does not copy the stored header, so it is written here with the current sizes in both
  // cases.
  WriteHeader();
  ExternalConfig_Read();
  if (!PlayData_Load()) PlayData_ResetRecords();
  GameClock_StartRun();
  std::memcpy(RewardMultipliers, kRewardDefaults, sizeof RewardMultipliers);
  return loaded ? 1 : 2;
}

int SystemData_Save() {
  if (!Data) return 0;
  GameClock_Settle(true);  // the stamps may still wait for the network time
  StoreLiveValues();
  const int written = SaveCodec_WriteFile(FilePath().c_str(), Data->image.data(), Data->image.size());
  // Runs even if the first write failed; the result is 1 only when both succeed.
  const int playWritten = PlayData_Save();
  return written && playWritten ? 1 : 0;
}

void SystemData_Free() {
  delete Data;
  Data = nullptr;
}

bool SystemData_IsLoaded() { return Data != nullptr; }

bool SystemData_IsMessageRead(int32_t id) { return TestBit(kMessages, static_cast<uint32_t>(id)); }

// Every tenth successful call saves everything, and marking the same message again counts too. The
// result of that save is not passed on.
int SystemData_SetMessageRead(int32_t id) {
  if (!SetBit(kMessages, static_cast<uint32_t>(id))) return 0;
  if (++Data->readCount >= 10) {
    Data->readCount = 0;
    SystemData_Save();
  }
  return 1;
}

// Entries count from 1, so entry 1 is bit 0. Entry 0 is refused first because subtracting 1 would
// wrap to 0xFFFFFFFF.
bool SystemData_IsFileSeen(int32_t entry) {
  return entry != 0 && TestBit(kFiles, static_cast<uint32_t>(entry) - 1);
}

int SystemData_SetFileSeen(int32_t entry) {
  return entry != 0 ? SetBit(kFiles, static_cast<uint32_t>(entry) - 1) : 0;
}

bool SystemData_IsChoiceTaken(int32_t id) { return TestBit(kChoices, static_cast<uint32_t>(id)); }

// The id is the bit number itself, without the shift file entries have. The mark reaches the disk
// only with a later save.
int SystemData_SetChoiceTaken(int32_t id) { return SetBit(kChoices, static_cast<uint32_t>(id)); }
