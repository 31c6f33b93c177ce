/*
 * Keeps four small tables in memory: voice volumes by name, an integer map, character entries, and
 * graphics to be released later. The volumes and the graphics live in fixed arrays; the other two
 * are linked lists of REGISTRYNODE that grow at the front, so a search meets the newest entry
 * first. In the volume table entry 0 is the default and named entries fill up from 1 without gaps,
 * which is why a search may stop at the first empty name.
 */
#include "vm/registries.h"

#include <cstring>
#include <new>

#include "platform/sjis.h"
#include "core/bytes.h"

VOICEVOLUMEENTRY VoiceVolumeTable[kVoiceVolumeEntries];
TEMPGRAPHIC TempGraphicsList[kTempGraphicsEntries];

namespace {

REGISTRYNODE* IdMapHead = nullptr;
REGISTRYNODE* CharacterHead = nullptr;
TempGraphicsDeleter ObjectDeleter = nullptr;

// Only a to z change: 'a' (0x61) becomes 'A' (0x41), and bytes from 0x80 up stay as they are.
unsigned char FoldAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// Compares name with the start of text without regard to the case of ASCII letters; the trail
// byte of a double-byte character is compared as it is. With whole, text must end there too.
bool MatchesFolded(const char* name, const char* text, bool whole) {
  const auto* a = reinterpret_cast<const unsigned char*>(name);
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  while (*a) {
    // A trail byte can have the value of an ASCII letter, and folding it would make two different
    // characters equal. The test of a[1] keeps a lone lead byte at the end from being taken as a
    // pair, which would step past the terminator.
    if (PlatText_IsSjisLead(*a) && a[1]) {
      if (a[0] != b[0] || a[1] != b[1]) return false;
      a += 2;
      b += 2;
      continue;
    }
    // If text ends first, its terminator differs from the name's byte and the comparison stops
    // there, so text is not read beyond its end.
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
    ++a;
    ++b;
  }
  // The name "ab" matches the text "ABC" as a start but not as a whole. An empty name would match
  // the start of any text.
  return !whole || *b == '\0';
}

// Copies at most max bytes of src, never splitting a double-byte character, NUL-terminated.
void CopyName(char* dest, size_t max, const char* src) {
  size_t n = 0;
  while (src[n] && n < max) {
    const bool lead = PlatText_IsSjisLead(static_cast<unsigned char>(src[n])) && src[n + 1];
    // With max 5, two double-byte characters take 4 bytes; a third would need 6 and is left out
    // whole.
    if (lead && n + 2 > max) break;
    n += lead ? 2 : 1;
  }
  std::memcpy(dest, src, n);
  // The terminator comes on top of max, so dest needs max + 1 bytes.
  dest[n] = '\0';
}

// The cast needs link to be the first member of REGISTRYNODE, as a link pointer is used as the
// node's own address.
REGISTRYNODE* Next(REGISTRYNODE* node) { return reinterpret_cast<REGISTRYNODE*>(node->link.next); }

void PushFront(REGISTRYNODE** head, REGISTRYNODE* node) {
  node->link.next = *head ? &(*head)->link : nullptr;
  node->link.previous = nullptr;
  if (*head) (*head)->link.previous = &node->link;
  *head = node;
}

void FreeList(REGISTRYNODE** head) {
  for (REGISTRYNODE* node = *head; node;) {
    // The successor is read before the node is deleted.
    REGISTRYNODE* next = Next(node);
    delete node;
    node = next;
  }
  *head = nullptr;
}

// New nodes go in front, so the first default found is the one added last.
const REGISTRYNODE* NewestDefault() {
  for (REGISTRYNODE* node = CharacterHead; node; node = Next(node)) {
    if (node->isDefault) return node;
  }
  return nullptr;
}

}  // namespace

// ---- Voice volume table -----------------------------------------------------------------------

void VoiceVolumes_Clear() { std::memset(VoiceVolumeTable, 0, sizeof VoiceVolumeTable); }

int VoiceVolumes_Set(const char* name, int32_t volume, int32_t voiceId) {
  if (!name) {
    // The 1 is no text but a marker that the default has been set; VoiceVolumes_Lookup tests it.
    VoiceVolumeTable[0].name[0] = 1;
    VoiceVolumeTable[0].volume = volume;
    VoiceVolumeTable[0].voiceId = voiceId;
    return 1;
  }
  char key[kVoiceVolumeNameMax + 1];
  // The name is shortened before the search just as it is for storing, so an overlong name set
  // twice updates its own entry and does not take a second one.
  CopyName(key, kVoiceVolumeNameMax, name);
  for (int i = 1; i < kVoiceVolumeEntries; ++i) {
    VOICEVOLUMEENTRY& e = VoiceVolumeTable[i];
    // The used entries have no gaps, so an empty name means no entry matched and this one is free.
    if (e.name[0] == '\0') {
      std::memcpy(e.name, key, sizeof key);
      e.volume = volume;
      e.voiceId = voiceId;
      return 1;
    }
    if (MatchesFolded(e.name, key, true)) {
      e.volume = volume;
      e.voiceId = voiceId;
      return 1;
    }
  }
  // The table is full and the name is not in it; nothing was stored.
  return 0;
}

int32_t VoiceVolumes_Get(const char* name, int32_t* voiceId) {
  if (!name) {
    if (voiceId) *voiceId = VoiceVolumeTable[0].voiceId;
    // The marker is not checked here: after VoiceVolumes_Clear a default that was not set reads as
    // volume 0.
    return VoiceVolumeTable[0].volume;
  }
  for (int i = 1; i < kVoiceVolumeEntries && VoiceVolumeTable[i].name[0]; ++i) {
    if (MatchesFolded(VoiceVolumeTable[i].name, name, true)) {
      if (voiceId) *voiceId = VoiceVolumeTable[i].voiceId;
      return VoiceVolumeTable[i].volume;
    }
  }
  // No entry has this name; voiceId is left unchanged.
  return -1;
}

int32_t VoiceVolumes_Lookup(const char* fileName, int32_t* voiceId) {
  if (fileName && fileName[0]) {
    for (int i = 1; i < kVoiceVolumeEntries && VoiceVolumeTable[i].name[0]; ++i) {
      // The entry's name only has to begin the file name, so "abc" covers "ABC_01". The first
      // match in table order wins: an earlier entry "a" hides a later "ab" for such files.
      if (MatchesFolded(VoiceVolumeTable[i].name, fileName, false)) {
        if (voiceId) *voiceId = VoiceVolumeTable[i].voiceId;
        return VoiceVolumeTable[i].volume;
      }
    }
  }
  if (VoiceVolumeTable[0].name[0]) {
    if (voiceId) *voiceId = VoiceVolumeTable[0].voiceId;
    return VoiceVolumeTable[0].volume;
  }
  // With neither a matching entry nor a default, the answer is volume 10000 and voice -1.
  if (voiceId) *voiceId = -1;
  return 10000;
}

void VoiceVolumes_ToBytes(uint8_t out[kVoiceVolumeTableBytes]) {
  for (int i = 0; i < kVoiceVolumeEntries; ++i) {
    // The stride is the size of the struct while the numbers sit at fixed bytes 32 and 36, so a
    // change to VOICEVOLUMEENTRY also changes the stored form.
    uint8_t* p = out + i * sizeof(VOICEVOLUMEENTRY);
    std::memcpy(p, VoiceVolumeTable[i].name, sizeof VoiceVolumeTable[i].name);
    Storage_PutLeI32(p + 32, VoiceVolumeTable[i].volume);
    Storage_PutLeI32(p + 36, VoiceVolumeTable[i].voiceId);
  }
}

void VoiceVolumes_FromBytes(const uint8_t in[kVoiceVolumeTableBytes]) {
  for (int i = 0; i < kVoiceVolumeEntries; ++i) {
    const uint8_t* p = in + i * sizeof(VOICEVOLUMEENTRY);
    VOICEVOLUMEENTRY& e = VoiceVolumeTable[i];
    std::memcpy(e.name, p, sizeof e.name);
    // The stored bytes may lack a terminator, and the searches rely on one.
    e.name[kVoiceVolumeNameMax] = '\0';
    e.volume = Storage_GetLeI32(p + 32);
    e.voiceId = Storage_GetLeI32(p + 36);
  }
}

// ---- Lists ------------------------------------------------------------------------------------

void ListNode_Unlink(LISTNODE* node) {
  if (!node) return;
  if (node->next) node->next->previous = node->previous;
  if (node->previous) node->previous->next = node->next;
  node->next = nullptr;
  node->previous = nullptr;
}

void Registries_Reset() {
  // Nothing is held at engine start; a start that follows an earlier one in the same process
  // must not leak what that one left.
  Registries_FreeAll();
}

void Registries_FreeAll() {
  FreeList(&IdMapHead);
  FreeList(&CharacterHead);
}

bool IdMap_Add(int32_t key, int32_t value) {
  auto* node = new (std::nothrow) REGISTRYNODE{};
  if (!node) return false;
  node->key = key;
  node->value = value;
  // An existing key is not looked for: after adding 5 with 10 and then 5 with 20, IdMap_Find gives
  // 20 and the older node stays behind it.
  PushFront(&IdMapHead, node);
  return true;
}

int32_t IdMap_Find(int32_t key) {
  for (REGISTRYNODE* node = IdMapHead; node; node = Next(node)) {
    if (node->key == key) return node->value;
  }
  // A missing key looks the same as a stored value of 0.
  return 0;
}

bool CharacterTable_Add(const char* name, uint32_t firstValue, uint32_t secondValue) {
  return CharacterTable_AddEx(name, firstValue, secondValue, 0, 0);
}

bool CharacterTable_AddEx(const char* name, uint32_t firstValue, uint32_t secondValue,
                          int32_t firstInteger, int32_t secondInteger) {
  auto* node = new (std::nothrow) REGISTRYNODE{};
  if (!node) return false;
  if (!name || !name[0]) {
    // The name stays empty, so CharacterTable_Find with an empty string also reaches a default
    // entry.
    node->isDefault = 1;
  } else {
    CopyName(node->name, kCharacterNameMax, name);
  }
  node->firstValue = firstValue;
  node->secondValue = secondValue;
  node->firstInteger = firstInteger;
  node->secondInteger = secondInteger;
  PushFront(&CharacterHead, node);
  return true;
}

const REGISTRYNODE* CharacterTable_Find(const char* name) {
  if (!name) return nullptr;
  for (REGISTRYNODE* node = CharacterHead; node; node = Next(node)) {
    // Unlike the voice volumes, the name must match exactly, including case.
    if (std::strcmp(node->name, name) == 0) return node;
  }
  return nullptr;
}

uint32_t CharacterTable_GetFirst(const char* name) {
  // A null name finds nothing here and so falls through to the default entry.
  if (const REGISTRYNODE* node = CharacterTable_Find(name)) return node->firstValue;
  const REGISTRYNODE* fallback = NewestDefault();
  return fallback ? fallback->firstValue : 0;
}

uint32_t CharacterTable_GetSecond(const char* name) {
  if (const REGISTRYNODE* node = CharacterTable_Find(name)) return node->secondValue;
  // The default entry answers with its first value here too.
  const REGISTRYNODE* fallback = NewestDefault();
  return fallback ? fallback->firstValue : 0;
}

bool CharacterTable_Remove(const char* name) {
  // A null name empties the whole list and succeeds even when it was empty already.
  if (!name) {
    FreeList(&CharacterHead);
    return true;
  }
  auto* node = const_cast<REGISTRYNODE*>(CharacterTable_Find(name));
  if (!node) return false;
  // The head has to move on before the unlinking, which clears the node's next pointer. Only the
  // newest entry of this name goes; an older one with the same name is found from then on.
  if (node == CharacterHead) CharacterHead = Next(node);
  ListNode_Unlink(&node->link);
  delete node;
  return true;
}

// ---- Temporary graphics -----------------------------------------------------------------------

void TempGraphics_Clear() { std::memset(TempGraphicsList, 0, sizeof TempGraphicsList); }

bool TempGraphics_Add(int32_t objectId, int32_t kind, int32_t action, int32_t releaseKey) {
  for (TEMPGRAPHIC& e : TempGraphicsList) {
    // The first unused entry is taken, with no check whether the object is already listed; a full
    // list gives false.
    if (!e.used) {
      e = TEMPGRAPHIC{1, objectId, kind, action, releaseKey};
      return true;
    }
  }
  return false;
}

void TempGraphics_Release(int32_t releaseKey) {
  for (TEMPGRAPHIC& e : TempGraphicsList) {
    if (!e.used || e.releaseKey != releaseKey) continue;
    // Only entries with kind 1 and action 1 have their object deleted, and only once a deleter is
    // set. The other entries with this key are just forgotten.
    if (e.kind == 1 && e.action == 1 && ObjectDeleter) ObjectDeleter(e.objectId);
    // The entry is emptied after the deleter has run, so its place stays taken during that call.
    e = TEMPGRAPHIC{};
  }
}

void TempGraphics_SetDeleter(TempGraphicsDeleter deleter) { ObjectDeleter = deleter; }
