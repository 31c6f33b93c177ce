// Save slots on disk: names, the newest slot by file time, copy and delete, and a save that is
// never lost: failed write steps, a writer killed mid-save, and damaged files kept aside.
#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/clock.h"
#include "platform/file.h"
#include "save_fixture.h"
#include "vm/variables.h"
#include "core/bytes.h"
#include "storage/file_write.h"
#include "storage/save_folder.h"
#include "game/save_game.h"
#include "storage/save_slot.h"
#include "game/save_state.h"

namespace {

// Sets a file's write time to Unix second t.
void SetWriteTime(const std::filesystem::path& p, int64_t t) {
  const timespec times[2] = {{static_cast<time_t>(t), 0}, {static_cast<time_t>(t), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

FileWriteStep g_failAt;
bool FailAt(FileWriteStep step, const char*) { return step == g_failAt; }

}  // namespace

TEST(SaveSlotNames, NumbersNameTheirFiles) {
  const struct {
    int32_t slot;
    const char* file;
    const char* thumb;
  } cases[] = {
      {0, "save000.sav", "thumb000.gra"},   {7, "save007.sav", "thumb007.gra"},
      {999, "save999.sav", "thumb999.gra"}, {1000, "qsave.sav", "thumb1000.gra"},
      {4096, "qsave.sav", "thumb4096.gra"}, {-1, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaveSlot_GetFileName(c.slot), c.file) << c.slot;
    EXPECT_EQ(SaveSlot_GetThumbFileName(c.slot), c.thumb) << c.slot;
  }
  uint8_t header[16];
  SaveSlot_GetThumbMagic(header, 160, 90);
  const uint8_t want[16] = {'T', 'H', 'U', 'M', 0, 0, 0, 0, 160, 0, 0, 0, 90, 0, 0, 0};
  EXPECT_EQ(std::memcmp(header, want, 16), 0);
  EXPECT_EQ(SaveSlot_GetThumbHeaderSize(), 16u);
}

TEST_F(SaveTest, TheNewestSlotGoesByFileTime) {
  const std::filesystem::path save = root_ / "save";
  const struct {
    const char* name;
    int64_t time;
  } files[] = {
      {"save010.sav", 1000}, {"save003.sav", 2000}, {"save020.sav", 3000}, {"save015.sav", 1500},
      {"save011.sav", 1500}, {"qsave.sav", 9000},   {"save5.sav", 9000},   {"save012.sav.BAK", 9000},
  };
  EXPECT_EQ(SaveSlot_FindNewest(), -1) << "no slot files";
  for (const auto& f : files) {
    WriteSaveFile(f.name, {1});
    SetWriteTime(save / f.name, f.time);
  }
  // A name that lists but cannot be read is skipped rather than ending the search.
  std::filesystem::create_symlink(save / "gone", save / "save030.sav");

  EXPECT_EQ(SaveSlot_FindNewest(), 20);
  const struct {
    int32_t first, last, want;
  } ranges[] = {
      {10, 20, 11},  // save003 and save020 lie outside; 011 and 015 tie and the earlier name wins
      {0, 10, 3},
      {0, 3, -1},
      {16, 20, -1},
      {0, 1000, 20},
  };
  for (const auto& r : ranges) EXPECT_EQ(SaveSlot_FindNewestInRange(r.first, r.last), r.want) << r.first << ".." << r.last;

  SetWriteTime(save / "save003.sav", 5000);
  EXPECT_EQ(SaveSlot_FindNewest(), 3) << "save003 written after save010 and save020";
}

TEST_F(SaveTest, CopyAndDeleteGoThroughTheGuardedFiles) {
  VarBanks_Set(1, 0, 5);
  ASSERT_EQ(SaveState_Build(0), 1);
  ASSERT_EQ(SaveSlot_Write(1), 1);
  ASSERT_EQ(SaveSlot_Write(1), 1);  // now with a backup
  WriteSaveFile("save002.sav", {9, 9});
  EXPECT_TRUE(SaveSlot_Copy(1, 2));
  EXPECT_EQ(SaveFile("save002.sav"), SaveFile("save001.sav"));
  EXPECT_EQ(SaveFile("save002.sav.BAK"), (std::vector<uint8_t>{9, 9})) << "the replaced copy is kept";
  EXPECT_FALSE(SaveSlot_Copy(5, 2)) << "nothing to copy";
  EXPECT_FALSE(SaveSlot_Copy(1, -3));

  EXPECT_TRUE(SaveSlot_Delete(1));
  EXPECT_FALSE(SaveFileExists("save001.sav"));
  EXPECT_FALSE(SaveFileExists("save001.sav.BAK"));
  EXPECT_FALSE(SaveSlot_Delete(1));
  EXPECT_EQ(SaveSlot_Exists(1), 0);
  EXPECT_EQ(SaveSlot_Exists(2), 1);

  WriteSaveFile("thumb002.gra", {1});
  EXPECT_TRUE(SaveSlot_DeleteThumb(2));
  EXPECT_FALSE(SaveSlot_DeleteThumb(2));
}

TEST_F(SaveTest, EveryFailedWriteStepKeepsTheLastSave) {
  VarBanks_Set(1, 0, 1);
  ASSERT_EQ(SaveState_Build(0), 1);
  ASSERT_EQ(SaveSlot_Write(6), 1);
  const std::vector<uint8_t> good = SaveFile("save006.sav");
  VarBanks_Set(1, 0, 2);
  ASSERT_EQ(SaveState_Build(0), 1);
  for (FileWriteStep step : {FileWriteStep::Create, FileWriteStep::Write, FileWriteStep::Flush,
                             FileWriteStep::Backup, FileWriteStep::Replace}) {
    SCOPED_TRACE(static_cast<int>(step));
    g_failAt = step;
    File_SetFaultHook(FailAt);
    EXPECT_EQ(SaveSlot_Write(6), 0);
    File_SetFaultHook(nullptr);
    EXPECT_EQ(SaveFile("save006.sav"), good);
    VarBanks_Set(1, 0, 0);
    EXPECT_EQ(SaveSlot_ReadPart(6, nullptr, 3), 1);
    EXPECT_EQ(VarBanks_Value(1, 0), 1);
  }
}

TEST_F(SaveTest, DamagedSlotsAreKeptAsideAndTheBackupLoads) {
  VarBanks_Set(1, 0, 11);
  ASSERT_EQ(SaveState_Build(0), 1);
  ASSERT_EQ(SaveSlot_Write(3), 1);
  const std::vector<uint8_t> older = SaveFile("save003.sav");
  VarBanks_Set(1, 0, 22);
  ASSERT_EQ(SaveState_Build(0), 1);
  ASSERT_EQ(SaveSlot_Write(3), 1);
  const std::vector<uint8_t> good = SaveFile("save003.sav");

  // Damage the file in a way that a check can see: cut short, empty, a size or marker changed,
  // the final word flipped.
  const size_t blockAt = 8 + Storage_GetLe32(good.data()) + Storage_GetLe32(good.data() + 4);
  std::vector<std::pair<const char*, std::vector<uint8_t>>> damaged;
  damaged.push_back({"empty", {}});
  damaged.push_back({"cut in the block", std::vector<uint8_t>(good.begin(), good.begin() + blockAt + 100)});
  damaged.push_back({"cut at the end", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  std::vector<uint8_t> g = good;
  g[0] ^= 0x01;
  damaged.push_back({"object size", g});
  g = good;
  g[blockAt] ^= 0x40;
  damaged.push_back({"marker", g});
  g = good;
  g[good.size() - 4 - SaveState_BacklogLength()] ^= 0x80;
  damaged.push_back({"final word", g});
  g = good;
  g[blockAt + kSaveStateBlockBytes + 3] = 0x7F;  // a call-stack count of billions
  damaged.push_back({"call-stack count", g});

  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    WriteSaveFile("save003.sav", bytes);
    WriteSaveFile("save003.sav.BAK", older);
    VarBanks_Set(1, 0, 0);
    ASSERT_EQ(SaveSlot_Load(3), 1);
    EXPECT_EQ(VarBanks_Value(1, 0), 11) << "the backup was loaded";
    EXPECT_FALSE(SaveFileExists("save003.sav"));
    EXPECT_TRUE(SaveFileExists("save003.sav.BAK"));
  }
  // Each damaged copy was kept under its own name.
  EXPECT_EQ(SaveFile("save003.sav.BAD"), std::vector<uint8_t>{});
  EXPECT_TRUE(SaveFileExists("save003.sav.BAD7"));

  // With no good copy at all the load is refused and nothing changes.
  WriteSaveFile("save003.sav.BAK", damaged[1].second);
  VarBanks_Set(1, 0, 5);
  EXPECT_EQ(SaveSlot_Load(3), 0);
  EXPECT_EQ(SaveSlot_IsLoadable(3), 0);
  EXPECT_EQ(VarBanks_Value(1, 0), 5);
  EXPECT_TRUE(SaveFileExists("save003.sav.BAK.BAD"));
}

// A writer killed at any moment of a save leaves a slot that loads: the old state or the new.
TEST_F(SaveTest, AWriterKilledMidSaveLeavesALoadableSlot) {
  VarBanks_Set(1, 0, 1);
  ASSERT_EQ(SaveState_Build(0), 1);
  ASSERT_EQ(SaveSlot_Write(8), 1);
  std::mt19937 random(8);
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Save over and over with a new value each time until killed.
      for (int32_t v = 2;; ++v) {
        VarBanks_Set(1, 0, v);
        if (SaveState_Build(0)) SaveSlot_Write(8);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    VarBanks_Set(1, 0, 0);
    ASSERT_EQ(SaveSlot_ReadPart(8, nullptr, 3), 1);
    EXPECT_GE(VarBanks_Value(1, 0), 1);
    EXPECT_FALSE(SaveFileExists("save008.sav.BAD")) << "no copy was ever damaged";
  }
}
