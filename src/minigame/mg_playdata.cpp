/*
 * Connects the record tables and the item inventory to the play data by giving it a write, a read
 * and a reset function for each block. The writers return the block's size when the buffer is
 * null.
 */
#include "minigame/mg_playdata.h"

#include "minigame/mg_item.h"
#include "minigame/mg_record.h"
#include "storage/play_data.h"

namespace {

uint32_t WriteRecords(uint8_t* buffer, uint32_t capacity) {
  // MgRecord_Save takes no capacity, so a buffer that is too small has to be refused here.
  if (buffer && capacity < kMgRecordBlockBytes) return 0;
  return static_cast<uint32_t>(MgRecord_Save(buffer));
}

void ReadRecords(const uint8_t* data, uint32_t size) { MgRecord_Load(data, size); }

uint32_t WriteItems(uint8_t* buffer, uint32_t capacity) { return MgItem_ListSave(buffer, capacity); }

void ReadItems(const uint8_t* data, uint32_t size) { MgItem_ListLoad(data, size); }

// A play data that cannot be read leaves an empty inventory.
void ResetItems() { MgItem_ListCreate(); }

}  // namespace

void MgPlayData_Register() { PlayData_SetOwners({WriteRecords, ReadRecords, MgRecord_Clear}, {WriteItems, ReadItems, ResetItems}); }
