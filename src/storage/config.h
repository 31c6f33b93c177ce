// The flags of pconfig.dat, an outside configuration beside the saves. The player's settings
// themselves are core/settings.h.
#pragma once

#include <cstdint>

#include "core/settings.h"

// Flags of an outside configuration: the first four bytes of SaveFolder + "save\pconfig.dat"
// (0 when the file cannot be read), with 0x40 always set. The engine never writes the file.
extern uint32_t ExternalConfig;
void ExternalConfig_Read();
