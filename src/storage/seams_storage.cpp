// The settings words the engine core reads, with the values of a new system data, until the
// system data holds them.
#include "storage/sys_settings.h"

int32_t ConfigFlags = 0x30B00000;
int32_t SystemFlags = 0x13;
int32_t PauseOptions = 0x10000;
int32_t ClickMarkFile = -1;
int32_t AutoModeSettings = 0x14;
int32_t VoiceVolume = 10000;
