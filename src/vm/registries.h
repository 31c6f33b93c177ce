// Small tables the scenario fills and the engine consults: the voice volume table (kept in the
// system data), the id map, the character table and the temporary graphics list (all three
// belong to the running process and start empty). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- Voice volume table -----------------------------------------------------------------------

struct VOICEVOLUMEENTRY {
  char name[32];    // prefix of voice file names, Shift-JIS, NUL-terminated; empty = free
  int32_t volume;   // 0-10000
  int32_t voiceId;  // -1 none
};
static_assert(sizeof(VOICEVOLUMEENTRY) == 40);

inline constexpr int kVoiceVolumeEntries = 64;
inline constexpr size_t kVoiceVolumeTableBytes = 2560;
inline constexpr size_t kVoiceVolumeNameMax = 31;

// Entry 0 is the default: its name field is no name, its first byte is 1 once a default was
// set. Entries 1-63 are filled in order; the first with an empty name ends the used part.
extern VOICEVOLUMEENTRY VoiceVolumeTable[kVoiceVolumeEntries];

// Zeroes the table: no default, every name empty.
void VoiceVolumes_Clear();
// A null name sets the default (result 1). Otherwise the entry of that name (case of ASCII
// letters ignored; names longer than 31 bytes are cut) gets the values, else the first free
// entry takes the name; 0 when all 63 named entries are taken by other names.
int VoiceVolumes_Set(const char* name, int32_t volume, int32_t voiceId);
// A null name gives the default entry's volume (and voice id) whether or not a default was
// set. Otherwise the volume of the entry of exactly that name (case of ASCII letters ignored),
// or -1 with the output untouched.
int32_t VoiceVolumes_Get(const char* name, int32_t* voiceId);
// The volume to play a voice file with: the first entry whose whole name starts the file name
// (case of ASCII letters ignored; the first match wins, not the longest), else the default when
// one was set, else 10000 with voice id -1.
int32_t VoiceVolumes_Lookup(const char* fileName, int32_t* voiceId);
// Stored form (the system data keeps the table whole). The reader keeps every name
// NUL-terminated.
void VoiceVolumes_ToBytes(uint8_t out[kVoiceVolumeTableBytes]);
void VoiceVolumes_FromBytes(const uint8_t in[kVoiceVolumeTableBytes]);

// ---- Id map and character table ---------------------------------------------------------------

// Links of a doubly linked list whose head points at the newest node.
struct LISTNODE {
  LISTNODE* next;      // the next older node, null at the end
  LISTNODE* previous;  // the next newer node, null for the newest
};
// Takes node out of its list, joining its neighbours; the node's own links become null. The
// list's head is the caller's to move when node was the newest.
void ListNode_Unlink(LISTNODE* node);

struct REGISTRYNODE {
  LISTNODE link;           // first, so a LISTNODE* of a registry node is the node
  uint32_t isDefault;      // character table: added without a name
  int32_t key;             // id map
  int32_t value;           // id map
  uint32_t firstValue;     // character table
  uint32_t secondValue;    // character table
  int32_t firstInteger;    // character table
  int32_t secondInteger;   // character table
  char name[128];          // character table: speaker name, NUL-terminated
};

inline constexpr size_t kCharacterNameMax = 127;

// Engine start: both lists empty (nodes a previous start left behind are freed).
void Registries_Reset();
// Shutdown: every node of both lists freed.
void Registries_FreeAll();

// A new node in front; false when it cannot be allocated (the map is unchanged).
bool IdMap_Add(int32_t key, int32_t value);
// The value of the newest node with the key; 0 when there is none.
int32_t IdMap_Find(int32_t key);

// A new node in front with both integers 0; an empty or null name makes a default entry.
// Names longer than 127 bytes are cut. False when it cannot be allocated.
bool CharacterTable_Add(const char* name, uint32_t firstValue, uint32_t secondValue);
bool CharacterTable_AddEx(const char* name, uint32_t firstValue, uint32_t secondValue,
                          int32_t firstInteger, int32_t secondInteger);
// The newest node whose name equals name exactly (case counts); null when none.
const REGISTRYNODE* CharacterTable_Find(const char* name);
// The first (second) value of the newest node of exactly that name, else the first value of the
// newest default entry, else 0.
uint32_t CharacterTable_GetFirst(const char* name);
uint32_t CharacterTable_GetSecond(const char* name);
// Null: frees every node, true. Otherwise frees the newest node of exactly that name; false
// when there is none.
bool CharacterTable_Remove(const char* name);

// ---- Temporary graphics -----------------------------------------------------------------------

struct TEMPGRAPHIC {
  uint8_t used;
  int32_t objectId;
  int32_t kind;
  int32_t action;
  int32_t releaseKey;
};
inline constexpr int kTempGraphicsEntries = 16;
extern TEMPGRAPHIC TempGraphicsList[kTempGraphicsEntries];

// Every entry free (engine start).
void TempGraphics_Clear();
// Takes the first free entry; false when all 16 are in use.
bool TempGraphics_Add(int32_t objectId, int32_t kind, int32_t action, int32_t releaseKey);
// Frees every used entry with the key; an entry of kind 1 and action 1 has its display object
// deleted through the deleter first.
void TempGraphics_Release(int32_t releaseKey);
// The scene list installs the deleter of display objects by id when graphics start, and
// removes it (null) when they stop; without one no object is deleted, as none is shown.
using TempGraphicsDeleter = void (*)(int32_t objectId);
void TempGraphics_SetDeleter(TempGraphicsDeleter deleter);
