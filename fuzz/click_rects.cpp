// Saved click rectangles and the input table of a save, then pointer moves over them: the
// restore must refuse blocks that do not hold what they claim, and the enter and leave walk
// must survive rectangles of any shape, level and offset. Input: u16 size of the click-rectangle
// block, the block, 380 bytes of input table (when present), then moves of 4 bytes each
// (x, y as signed 16-bit little-endian).
#include <cstdint>
#include <vector>

#include "core/click_rect.h"
#include "core/hit_area.h"
#include "vm/input_events.h"
#include "core/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t blockSize = static_cast<size_t>(data[0] | data[1] << 8);
  if (blockSize > size - 2) blockSize = size - 2;
  const std::vector<uint8_t> block(data + 2, data + 2 + blockSize);
  size_t at = 2 + blockSize;

  HitArea_ResetList();
  ClickRects_ResetList();
  if (!InputEvents_Create()) return 0;
  const uint32_t used = ClickRects_Restore(block.data(), static_cast<uint32_t>(block.size()));
  if (used > block.size()) __builtin_trap();
  if (size - at >= kInputEventTableBytes) {
    InputEvents_Load(data + at);
    at += kInputEventTableBytes;
  }
  for (int level = 0; at + 4 <= size; at += 4, level = (level + 1) % 5) {
    const int32_t x = static_cast<int16_t>(Storage_GetLe16(data + at));
    const int32_t y = static_cast<int16_t>(Storage_GetLe16(data + at + 2));
    HitArea_OnMouseMove(x, y, level);
    int32_t value;
    while (HitArea_PopDecision(&value) != kHitDecideNone) {
    }
  }
  // What was restored saves back to a block of the size it reports.
  std::vector<uint8_t> out(ClickRects_Serialize(nullptr));
  if (ClickRects_Serialize(out.data()) != out.size()) __builtin_trap();
  ClickRects_FreeAll();
  HitArea_FreeAll();
  InputEvents_Destroy();
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::vector<std::vector<uint8_t>> seeds;
  auto word = [](std::vector<uint8_t>& v, int32_t w) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
  };
  std::vector<uint8_t> block;
  word(block, 3);
  const int32_t rects[3][8] = {{0, 0, 100, 100, 40, 44, 1, 0},
                               {50, 50, 300, 200, 0, -1, 2, -1},
                               {-20, -20, 2000, 900, 0x7FFFFFFF, 48, 1, 3}};
  for (const auto& r : rects)
    for (int32_t w : r) word(block, w);
  std::vector<uint8_t> seed = {static_cast<uint8_t>(block.size()), 0};
  seed.insert(seed.end(), block.begin(), block.end());
  seed.resize(seed.size() + kInputEventTableBytes, 0);
  for (int32_t p : {10, 10, 60, 60, 250, 150, -1, -1, 1279, 719, 10, 10}) {
    seed.push_back(static_cast<uint8_t>(p));
    seed.push_back(static_cast<uint8_t>(p >> 8));
  }
  seeds.push_back(seed);
  seeds.push_back({4, 0, 0xFF, 0xFF, 0xFF, 0xFF});  // count -1
  seeds.push_back({8, 0, 9, 0, 0, 0, 1, 2, 3, 4});  // count 9, one word
  return seeds;
}
