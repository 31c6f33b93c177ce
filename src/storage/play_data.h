// The play data, syssvkw.dat in the save folder: the mini-games' score and counter records and
// their item list, scrambled like the system data and written with the backup-guarded writer.
// Its layout before scrambling (little-endian): "KWPLAYDT", u32 a, u32 b, the records block of a
// bytes, the item-list block of b bytes. The blocks' contents belong to their owners, which
// register a writer, a reader and a reset for each; a block without an owner is empty.
#pragma once

#include <cstdint>

struct PLAYDATABLOCK {
  // With a null buffer: the block's size. With a buffer of capacity bytes: writes the block and
  // returns its size. A result other than the size asked for before fails the save.
  uint32_t (*write)(uint8_t* buffer, uint32_t capacity);
  // Takes the stored block back: size bytes as stored (a file from an older build may hold a
  // shorter block than the owner writes now; the owner checks).
  void (*read)(const uint8_t* data, uint32_t size);
  // Empties the owner's data.
  void (*reset)();
};

// The mini-game records' and the item list's owners; members may be null.
void PlayData_SetOwners(const PLAYDATABLOCK& records, const PLAYDATABLOCK& items);
// Empties the records (a new system data, or a play data that could not be read).
void PlayData_ResetRecords();

// Builds, scrambles and writes SaveFolder + "syssvkw.dat"; 1 on success, 0 on failure.
int PlayData_Save();
// Reads it back (its backup when the file is missing or damaged) and hands the two blocks to
// their owners: 1. When neither copy can be read or their sizes do not fit, the item list is
// reset and the result is 0; a damaged copy is kept aside as with the system data.
int PlayData_Load();
