/*
 * Exercises the voice volume table, the id map, the character table, list unlinking and the
 * temporary graphics list, mostly through their functions and in places by reading the global
 * arrays behind them. That state is shared by the whole process, so the fixture empties it before
 * each test and drops the graphics deleter afterwards. Voice entries go in through Set and come
 * out through Get, which wants the whole name, or Lookup, which accepts a stored name as a prefix
 * and falls back to the default. In the id map and the character table a newer entry hides older
 * ones with the same key.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vm/registries.h"

namespace {

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    VoiceVolumes_Clear();
    Registries_Reset();
    TempGraphics_Clear();
  }
  // The deleter outlives a test unless it is reset here: SetUp clears the graphics entries but not
  // the callback, and a later release would still call it.
  void TearDown() override {
    Registries_FreeAll();
    TempGraphics_SetDeleter(nullptr);
  }
};

// ---- Voice volumes ------------------------------------------------------------------------------

TEST_F(Registry, VoiceLookupTakesTheFirstPrefixNotTheLongest) {
  // Order matters: KA is set before KAI, so it is met first and hides KAI for every file name that
  // starts with either.
  ASSERT_EQ(VoiceVolumes_Set("KA", 8000, 3), 1);
  ASSERT_EQ(VoiceVolumes_Set("KAI", 5000, 4), 1);
  ASSERT_EQ(VoiceVolumes_Set("MIO", 7000, -1), 1);

  struct Case {
    const char* file;
    int32_t volume;
    int32_t voiceId;
  };
  const Case cases[] = {
      {"KAI_0001", 8000, 3},   // KA comes first and is a prefix too
      {"ka_0001", 8000, 3},    // case of ASCII letters ignored
      {"Mio_12", 7000, -1},
      {"K_0001", 10000, -1},   // no entry, no default
      {"", 10000, -1},
      {nullptr, 10000, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(null)");
    // No case expects 99, so the check also proves that a name without a match writes -1 to the id
    // instead of leaving it alone.
    int32_t id = 99;
    EXPECT_EQ(VoiceVolumes_Lookup(c.file, &id), c.volume);
    EXPECT_EQ(id, c.voiceId);
  }
  EXPECT_EQ(VoiceVolumes_Lookup("KAI_0001", nullptr), 8000);
}

TEST_F(Registry, VoiceDefaultAnswersUnmatchedNames) {
  ASSERT_EQ(VoiceVolumes_Set(nullptr, 0, 7), 1);  // silence every voice without an entry
  ASSERT_EQ(VoiceVolumes_Set("KA", 6000, 1), 1);
  int32_t id = 0;
  // A volume of 0 is a real setting, not a sign of a missing one; otherwise this would answer
  // 10000.
  EXPECT_EQ(VoiceVolumes_Lookup("XY_01", &id), 0);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(VoiceVolumes_Lookup(nullptr, &id), 0);
  EXPECT_EQ(VoiceVolumes_Lookup("KA01", &id), 6000);
  EXPECT_EQ(id, 1);
  // Entry 0 belongs to the default. It has no name, so once set it is marked with 1 in its first
  // name byte, and names start at entry 1.
  EXPECT_EQ(VoiceVolumeTable[0].name[0], 1);
}

TEST_F(Registry, VoiceSetUpdatesAnEntryWithoutRegardToCase) {
  ASSERT_EQ(VoiceVolumes_Set("Ka", 8000, 3), 1);
  ASSERT_EQ(VoiceVolumes_Set("kA", 2000, 9), 1);
  int32_t id = 0;
  EXPECT_EQ(VoiceVolumes_Get("KA", &id), 2000);
  EXPECT_EQ(id, 9);
  EXPECT_STREQ(VoiceVolumeTable[1].name, "Ka");  // the first spelling stays
  // Entry 2 is still empty, so the second Set reused entry 1 instead of adding a duplicate.
  EXPECT_EQ(VoiceVolumeTable[2].name[0], '\0');

  // Unlike Lookup, Get needs the whole name: the stored Ka is only a prefix of KAI, so the answer
  // is -1.
  id = 55;
  EXPECT_EQ(VoiceVolumes_Get("KAI", &id), -1);
  EXPECT_EQ(id, 55);  // untouched
  // Null asks for the default entry, set or not.
  EXPECT_EQ(VoiceVolumes_Get(nullptr, &id), 0);
  // An unset default reads as zeros here, while Lookup without a default answers 10000 and -1.
  EXPECT_EQ(id, 0);
}

TEST_F(Registry, VoiceNamesFoldOnlyAsciiLetters) {
  // 0x83 0x61 and 0x83 0x41 are two different double-byte characters: their trail bytes
  // look like 'a' and 'A' but must not be folded together.
  const char lower[] = "\x83\x61";
  const char upper[] = "\x83\x41";
  ASSERT_EQ(VoiceVolumes_Set(lower, 1000, 1), 1);
  EXPECT_EQ(VoiceVolumes_Get(upper, nullptr), -1);
  EXPECT_EQ(VoiceVolumes_Lookup((std::string(upper) + "_01").c_str(), nullptr), 10000);
  EXPECT_EQ(VoiceVolumes_Lookup((std::string(lower) + "_01").c_str(), nullptr), 1000);
}

TEST_F(Registry, VoiceTableHoldsSixtyThreeNamesAndCutsLongOnes) {
  // Starts at 1 because entry 0 is kept for the default. Set has to compare whole names: V10
  // begins with V1 yet needs its own entry, or the table would not be full below.
  for (int i = 1; i < kVoiceVolumeEntries; ++i) {
    ASSERT_EQ(VoiceVolumes_Set(("V" + std::to_string(i)).c_str(), i, i), 1) << i;
  }
  EXPECT_EQ(VoiceVolumes_Set("NEW", 1, 1), 0);    // full: nothing changes
  EXPECT_EQ(VoiceVolumes_Get("NEW", nullptr), -1);
  EXPECT_EQ(VoiceVolumes_Set("v63", 500, 5), 1);  // an existing name still updates
  EXPECT_EQ(VoiceVolumes_Get("V63", nullptr), 500);
  EXPECT_EQ(VoiceVolumes_Set(nullptr, 1, 1), 1);  // and the default is separate

  VoiceVolumes_Clear();
  const std::string longName(40, 'N');
  ASSERT_EQ(VoiceVolumes_Set(longName.c_str(), 300, 2), 1);
  EXPECT_EQ(std::strlen(VoiceVolumeTable[1].name), kVoiceVolumeNameMax);
  // The name is cut before it is compared; comparing all 40 letters with the stored name would add
  // a second entry.
  EXPECT_EQ(VoiceVolumes_Set(longName.c_str(), 400, 2), 1);  // the same cut name: updated
  EXPECT_EQ(VoiceVolumeTable[2].name[0], '\0');
  // The cut name is still a prefix of the long file name, so Lookup finds it.
  EXPECT_EQ(VoiceVolumes_Lookup((longName + "_01").c_str(), nullptr), 400);
}

TEST_F(Registry, VoiceTableStoredForm) {
  ASSERT_EQ(VoiceVolumes_Set("KA", 8000, 3), 1);
  ASSERT_EQ(VoiceVolumes_Set(nullptr, 1234, -1), 1);
  uint8_t bytes[kVoiceVolumeTableBytes];
  VoiceVolumes_ToBytes(bytes);
  // Records are 40 bytes: 32 for the name, then volume and id as little-endian 32-bit words. Entry
  // 1 therefore starts at 40, with its volume at 40 + 32 = 72 and its id at 76; 8000 is 0x1F40,
  // stored as 40 1F 00 00.
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(std::memcmp(bytes + 40, "KA\0", 3), 0);
  const uint8_t volume[4] = {0x40, 0x1F, 0, 0};  // 8000
  EXPECT_EQ(std::memcmp(bytes + 72, volume, 4), 0);
  const uint8_t id[4] = {3, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes + 76, id, 4), 0);

  // A stored name without its NUL is cut rather than read past.
  std::memset(bytes + 80, 'Z', 32);
  // Emptied first so that the values read back can only come from the bytes.
  VoiceVolumes_Clear();
  VoiceVolumes_FromBytes(bytes);
  EXPECT_EQ(VoiceVolumes_Get("KA", nullptr), 8000);
  EXPECT_EQ(VoiceVolumes_Get(nullptr, nullptr), 1234);
  EXPECT_EQ(std::strlen(VoiceVolumeTable[2].name), kVoiceVolumeNameMax);
}

// ---- Id map and character table -------------------------------------------------------------------

TEST_F(Registry, IdMapFindsTheNewestNodeOfAKey) {
  // A missing key gives 0, so a stored value of 0 could not be told apart from no entry.
  EXPECT_EQ(IdMap_Find(5), 0);
  ASSERT_TRUE(IdMap_Add(5, 10));
  ASSERT_TRUE(IdMap_Add(6, 11));
  ASSERT_TRUE(IdMap_Add(5, 20));
  EXPECT_EQ(IdMap_Find(5), 20);
  EXPECT_EQ(IdMap_Find(6), 11);
  EXPECT_EQ(IdMap_Find(-1), 0);
  Registries_Reset();
  EXPECT_EQ(IdMap_Find(5), 0);
}

TEST_F(Registry, CharacterTableNamesAndDefault) {
  // With neither the name nor a default present, both getters answer 0.
  EXPECT_EQ(CharacterTable_GetFirst("Ann"), 0u);
  EXPECT_EQ(CharacterTable_GetSecond("Ann"), 0u);
  ASSERT_TRUE(CharacterTable_Add("Ann", 11, 12));
  ASSERT_TRUE(CharacterTable_Add(nullptr, 90, 91));  // default entry
  ASSERT_TRUE(CharacterTable_AddEx("Bo", 21, 22, 5, -6));

  EXPECT_EQ(CharacterTable_GetFirst("Ann"), 11u);
  EXPECT_EQ(CharacterTable_GetSecond("Ann"), 12u);
  EXPECT_EQ(CharacterTable_GetFirst("ann"), 90u);   // case counts: the default answers
  EXPECT_EQ(CharacterTable_GetSecond("Cy"), 90u);   // the default's first value, not its second
  const REGISTRYNODE* bo = CharacterTable_Find("Bo");
  ASSERT_NE(bo, nullptr);
  EXPECT_EQ(bo->firstInteger, 5);
  EXPECT_EQ(bo->secondInteger, -6);
  EXPECT_EQ(bo->isDefault, 0u);

  ASSERT_TRUE(CharacterTable_Add("", 95, 96));  // an empty name is a default too; the newest wins
  EXPECT_EQ(CharacterTable_GetSecond("Cy"), 95u);
}

TEST_F(Registry, CharacterTableRemoveTakesTheNewestOfAName) {
  ASSERT_TRUE(CharacterTable_Add("Ann", 1, 1));
  ASSERT_TRUE(CharacterTable_Add("Bo", 2, 2));
  ASSERT_TRUE(CharacterTable_Add("Ann", 3, 3));
  ASSERT_TRUE(CharacterTable_Add("Cy", 4, 4));

  // Removes the entry holding 3, which uncovers the older Ann holding 1.
  EXPECT_TRUE(CharacterTable_Remove("Ann"));  // from the middle
  EXPECT_EQ(CharacterTable_GetFirst("Ann"), 1u);
  EXPECT_TRUE(CharacterTable_Remove("Cy"));   // the newest: the head moves
  EXPECT_EQ(CharacterTable_GetFirst("Bo"), 2u);
  EXPECT_TRUE(CharacterTable_Remove("Ann"));  // the oldest
  EXPECT_FALSE(CharacterTable_Remove("Ann"));
  EXPECT_EQ(CharacterTable_GetFirst("Bo"), 2u);
  // Adding after removals from the middle, the head and the tail shows that the list still links
  // up.
  ASSERT_TRUE(CharacterTable_Add("Dee", 5, 5));
  // For Remove, null means every entry, not the default as in Add: Bo and Dee both go. It succeeds
  // on an empty table too.
  EXPECT_TRUE(CharacterTable_Remove(nullptr));
  EXPECT_EQ(CharacterTable_GetFirst("Bo"), 0u);
  EXPECT_EQ(CharacterTable_GetFirst("Dee"), 0u);
  EXPECT_TRUE(CharacterTable_Remove(nullptr));
}

TEST_F(Registry, CharacterNamesAreCutAt127Bytes) {
  const std::string longName(200, 'x');
  ASSERT_TRUE(CharacterTable_Add(longName.c_str(), 7, 8));
  EXPECT_EQ(CharacterTable_GetFirst(longName.substr(0, kCharacterNameMax).c_str()), 7u);
}

TEST_F(Registry, ListNodeUnlinkJoinsNeighbours) {
  LISTNODE a{}, b{}, c{};
  a.next = &b;
  b.previous = &a;
  b.next = &c;
  c.previous = &b;
  ListNode_Unlink(&b);
  EXPECT_EQ(a.next, &c);
  EXPECT_EQ(c.previous, &a);
  EXPECT_EQ(b.next, nullptr);
  EXPECT_EQ(b.previous, nullptr);
  // c is now the last node, so only its previous neighbour has a link to mend.
  ListNode_Unlink(&c);
  EXPECT_EQ(a.next, nullptr);
  ListNode_Unlink(nullptr);
}

// ---- Temporary graphics -----------------------------------------------------------------------------

std::vector<int32_t> g_deleted;
// The callback receives nothing but the id, so the list it fills lives outside the test and must
// be cleared before use.
void RecordDelete(int32_t id) { g_deleted.push_back(id); }

TEST_F(Registry, TempGraphicsHoldSixteenEntries) {
  for (int i = 0; i < kTempGraphicsEntries; ++i) ASSERT_TRUE(TempGraphics_Add(100 + i, 1, 1, 1));
  EXPECT_FALSE(TempGraphics_Add(200, 1, 1, 1));  // the 17th
  TempGraphics_Release(2);                        // no entry has the key
  EXPECT_FALSE(TempGraphics_Add(200, 1, 1, 1));
  // All sixteen entries were added with key 1, the last argument, so this frees them.
  TempGraphics_Release(1);
  EXPECT_TRUE(TempGraphics_Add(200, 1, 1, 1));
}

TEST_F(Registry, TempGraphicsReleaseDeletesOnlyKindAndActionOne) {
  g_deleted.clear();
  TempGraphics_SetDeleter(RecordDelete);
  ASSERT_TRUE(TempGraphics_Add(10, 1, 1, 1));
  ASSERT_TRUE(TempGraphics_Add(11, 2, 1, 1));  // freed but not deleted
  ASSERT_TRUE(TempGraphics_Add(12, 1, 1, 2));  // another key
  ASSERT_TRUE(TempGraphics_Add(13, 1, 0, 1));
  TempGraphics_Release(1);
  // Ids 10, 11 and 13 share key 1, but only 10 has 1 in both middle arguments; the other two just
  // give up their entries.
  EXPECT_EQ(g_deleted, std::vector<int32_t>{10});
  EXPECT_TRUE(TempGraphicsList[3].used == 0 && TempGraphicsList[1].used == 0);
  EXPECT_EQ(TempGraphicsList[2].used, 1);
  TempGraphics_Release(2);
  EXPECT_EQ(g_deleted, (std::vector<int32_t>{10, 12}));

  TempGraphics_SetDeleter(nullptr);  // graphics stopped: entries are still freed
  ASSERT_TRUE(TempGraphics_Add(14, 1, 1, 1));
  TempGraphics_Release(1);
  // Id 14 would have qualified for deletion, so the unchanged count shows that no callback ran.
  EXPECT_EQ(g_deleted.size(), 2u);
  EXPECT_EQ(TempGraphicsList[0].used, 0);
}

}  // namespace
