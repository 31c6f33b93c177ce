// The system data, syssave.dat in the save folder: what the engine keeps across runs and across
// saves. One zero-filled image of the file is held from the start-up to the shutdown, laid out
// as stored (little-endian):
//
//   0                  16  magic "MVSYSDAT_Rev1.00"
//   16                 16  A, B, C, 0: sizes of the bank section and of two bit sets
//   32                 4   D: size of the choice bit set; then 28 zero bytes
//   64                 A   bank 2 of VarBanks
//   64 + A             B   message-read bits: bit n is message id n
//   .. + B             C   file-seen bits: bit k - 1 is entry k of the file-name table
//   .. + C             D   choice-taken bits: bit n is choice id n
//   .. + D             196 SYSSETTINGS
//   + 196              2560 VoiceVolumeTable
//   + 2560             8000 Int64Slots
//
// A bit set of n bits takes (n + 7) / 8 bytes rounded up to a multiple of 4. The file is written
// scrambled (storage/save_codec.h) with the backup-guarded writer; a file that fails to decode
// is never silently replaced: its backup is read instead, and a copy that cannot be read is kept
// aside under another name before the defaults take over. Main thread only.
#pragma once

#include <cstdint>

inline constexpr uint32_t kSysDataHeaderSize = 64;
// Header, settings, voice volumes and 64-bit slots: the image size besides the four sections.
inline constexpr uint32_t kSysDataFixedSize = 10820;
// Bounds on the scenario's id counts: a damaged scenario word must not ask for gigabytes.
inline constexpr uint32_t kSysDataMaxBits = 1u << 24;

// Reward factors of the mini-games by game type (0 for none); set at every system-data load.
extern int32_t RewardMultipliers[8];

// Bytes of a bit set of n bits.
uint32_t SystemData_BitSetBytes(uint32_t bits);

// Builds the image for the scenario's counts (bank values, message ids, file entries + 1, choice
// ids; each bit count is capped at kSysDataMaxBits) and fills it from syssave.dat or its backup,
// else with the defaults of a new system data. Then reads pconfig.dat, loads the play data,
// starts the game clock's run and sets RewardMultipliers. 1 when the file was read, 2 when the
// defaults were used, 0 when the image could not be allocated.
int SystemData_Load(uint32_t bankValues, uint32_t messageBits, uint32_t fileBits, uint32_t choiceBits);
// Copies bank 2, the settings (but word 31), the voice volume table and the 64-bit slots into
// the image and writes syssave.dat, then the play data. 1 when both files were written, 0 when
// either write failed or no image is held.
int SystemData_Save();
void SystemData_Free();
bool SystemData_IsLoaded();

// Bit testers and setters. Without an image, or for an id at or beyond its bit count, a tester
// gives false and a setter does nothing and gives 0; a setter that set its bit gives 1.
// Every tenth message marked read saves the system data.
bool SystemData_IsMessageRead(int32_t id);
int SystemData_SetMessageRead(int32_t id);
// Entries count from 1; entry 0 is never seen.
bool SystemData_IsFileSeen(int32_t entry);
int SystemData_SetFileSeen(int32_t entry);
bool SystemData_IsChoiceTaken(int32_t id);
int SystemData_SetChoiceTaken(int32_t id);
