// Fuzz target: the "ItemList" block of the play data and the item operations over whatever it
// loads.
#include <cstdint>
#include <cstring>
#include <vector>

#include "minigame/mg_item.h"
#include "core/bytes.h"

// Loads the input as the item list, runs a fixed set of operations on the items it yields, then
// searches, counts, removes, saves and deletes. The calls take no list handle, so they work on one
// shared list, and the delete at the end keeps items from carrying over into the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MgItem_ListLoad(data, static_cast<uint32_t>(size));
  for (CMgItem* i = MgItem_First(); i; i = MgItem_Next(i)) {
    i->GetStatus(0);
    i->GetStatus(2);
    i->GetEquip(3);
    i->Regenerate(50);
    i->SumByKey(1);
    i->ClearStatus(1);
    i->AddSkill(7, 0, 1, 0);
    i->SetEntry(3, 1, 0, 2);
  }
  MgItem_FindEx(15, 0, 0, 1);
  MgItem_Count(1, 3);
  MgItem_RemoveById(0, 1, 0);
  // The null call's return value sizes the buffer, so the list must not change before the second
  // call.
  std::vector<uint8_t> out(MgItem_ListSave(nullptr, 0));
  MgItem_ListSave(out.data(), static_cast<uint32_t>(out.size()));
  MgItem_ListDelete();
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  std::vector<uint8_t> block(16 + 2 * 2128, 0);
  std::memcpy(block.data(), "ItemList", 8);
  Storage_PutLe32(&block[8], 2);
  Storage_PutLe32(&block[12], static_cast<uint32_t>(block.size()));
  for (int r = 0; r < 2; ++r) {
    uint8_t* p = &block[16 + r * 2128];
    Storage_PutLeI32(p, 3);
    Storage_PutLeI32(p + 8, 39 + r);
    Storage_PutLeI32(p + 12, 1);
    Storage_PutLeI32(p + 28 + 16, 3);   // entries view count
    Storage_PutLeI32(p + 28 + 44, 5);   // skill capacity
    Storage_PutLeI32(p + 28 + 48, 2);   // skill count
  }
  // This copy claims 2147483647 records but holds two; the last seed stops four bytes into its
  // first record.
  std::vector<uint8_t> lying = block;
  Storage_PutLe32(&lying[8], 0x7FFFFFFF);
  return {block, lying, std::vector<uint8_t>(block.begin(), block.begin() + 20)};
}
