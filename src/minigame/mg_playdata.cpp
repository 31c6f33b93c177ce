#include "minigame/mg_playdata.h"

#include "minigame/mg_record.h"
#include "storage/play_data.h"

namespace {

uint32_t WriteRecords(uint8_t* buffer, uint32_t capacity) {
  if (buffer && capacity < kMgRecordBlockBytes) return 0;
  return static_cast<uint32_t>(MgRecord_Save(buffer));
}

void ReadRecords(const uint8_t* data, uint32_t size) { MgRecord_Load(data, size); }

}  // namespace

void MgPlayData_Register() { PlayData_SetOwners({WriteRecords, ReadRecords, MgRecord_Clear}, {}); }
