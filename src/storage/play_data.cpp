/*
 * Packs two blocks behind a 16-byte header for the save codec and splits them again on load. The
 * contents pass through the registered callbacks, so PlayData_SetOwners must run before a save or
 * load can carry data. A save calls each writer first for its size and then for its bytes.
 */
#include "storage/play_data.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "storage/save_codec.h"
#include "storage/save_folder.h"

namespace {

constexpr char kMagic[8] = {'K', 'W', 'P', 'L', 'A', 'Y', 'D', 'T'};
constexpr size_t kHeaderSize = 16;

PLAYDATABLOCK Records{};
PLAYDATABLOCK Items{};

uint32_t BlockSize(const PLAYDATABLOCK& block) { return block.write ? block.write(nullptr, 0) : 0; }

std::string FilePath() { return SaveFolder + "syssvkw.dat"; }

}  // namespace

void PlayData_SetOwners(const PLAYDATABLOCK& records, const PLAYDATABLOCK& items) {
  Records = records;
  Items = items;
}

void PlayData_ResetRecords() {
  if (Records.reset) Records.reset();
}

int PlayData_Save() {
  const uint32_t a = BlockSize(Records);
  const uint32_t b = BlockSize(Items);
  // Summed in 64 bits so that two large 32-bit sizes cannot wrap.
  const uint64_t total = kHeaderSize + static_cast<uint64_t>(a) + b;
  if (total > SIZE_MAX) return 0;
  std::vector<uint8_t> plain;
  try {
    plain.assign(static_cast<size_t>(total), 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  std::memcpy(plain.data(), kMagic, sizeof kMagic);
  Storage_PutLe32(plain.data() + 8, a);
  Storage_PutLe32(plain.data() + 12, b);
  // The header already holds the first answer, so a different size now ends the save before the
  // file is touched.
  if (a && Records.write(plain.data() + kHeaderSize, a) != a) return 0;
  if (b && Items.write(plain.data() + kHeaderSize + a, b) != b) return 0;
  return SaveCodec_WriteFile(FilePath().c_str(), plain.data(), plain.size());
}

int PlayData_Load() {
  const bool loaded = SaveCodec_ReadFile(FilePath().c_str(), [](const uint8_t* data, size_t size) {
    if (size < kHeaderSize) return false;
    // The magic is not examined: the sizes and the check bytes decide.
    const uint64_t a = Storage_GetLe32(data + 8);
    const uint64_t b = Storage_GetLe32(data + 12);
    // Decoding yields whole 256-byte blocks, so spare bytes are normal: a = 100 and b = 50 need
    // 166 of 256. Neither reader runs until both blocks are known to fit.
    if (kHeaderSize + a + b > size) return false;
    if (Records.read) Records.read(data + kHeaderSize, static_cast<uint32_t>(a));
    if (Items.read) Items.read(data + kHeaderSize + a, static_cast<uint32_t>(b));
    return true;
  });
  if (loaded) return 1;
  if (Items.reset) Items.reset();
  return 0;
}
