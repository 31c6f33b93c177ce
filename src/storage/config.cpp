/*
 * Rebuilds the global flags word on each call: a missing or short file leaves the 0 of the reset,
 * and 0x40 is ORed in either way.
 */
#include "storage/config.h"

#include <string>

#include "core/bytes.h"
#include "platform/file.h"
#include "storage/save_folder.h"

uint32_t ExternalConfig;

void ExternalConfig_Read() {
  ExternalConfig = 0;
  const std::string path = SaveFolder + "save\\pconfig.dat";
  if (PLATFILE* file = PlatFile_Open(path.c_str(), PlatFileMode::Read)) {
    uint8_t bytes[4];
    if (PlatFile_Read(file, bytes, sizeof bytes) == static_cast<int64_t>(sizeof bytes)) {
      ExternalConfig = Storage_GetLe32(bytes);
    }
    PlatFile_Close(file);
  }
  ExternalConfig |= 0x40;
}
