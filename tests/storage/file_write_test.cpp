/*
 * Runs the storage writers and the backup reader against real files and compares what is left on
 * disk after success and after failure. The guarded writer is checked for its main, .BAK and .TMP
 * files, with failures forced through a fault hook that the tests install and remove around a
 * call. The reader is checked with a callback that accepts or refuses the bytes, which decides
 * whether the backup is used. Writers report 1 for success and 0 for failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file.h"
#include "storage/file_write.h"
#include "support/game_folder.h"

namespace {

using FileWrite = GameFolder;

int SafeWrite(const std::string& path, const std::string& data) {
  return File_SafeWrite(path.c_str(), data.data(), data.size());
}

TEST_F(FileWrite, GuardedWriteKeepsThePreviousFileAsBackup) {
  const std::string path = Path("save\\syssave.dat");
  // The folder has to exist first, because the guarded write fails when it is missing.
  std::filesystem::create_directories(root_ / "save");
  ASSERT_EQ(SafeWrite(path, "first"), 1);
  EXPECT_EQ(ReadBack("save/syssave.dat"), "first");
  EXPECT_FALSE(Exists("save/syssave.dat.BAK"));  // nothing to keep yet

  ASSERT_EQ(SafeWrite(path, "second"), 1);
  EXPECT_EQ(ReadBack("save/syssave.dat"), "second");
  EXPECT_EQ(ReadBack("save/syssave.dat.BAK"), "first");
  // Empty data is a valid write, not an error: the main file becomes zero bytes long and "second"
  // moves into the backup, always one write behind.
  ASSERT_EQ(SafeWrite(path, ""), 1);
  EXPECT_EQ(ReadBack("save/syssave.dat"), "");
  EXPECT_EQ(ReadBack("save/syssave.dat.BAK"), "second");
  EXPECT_FALSE(Exists("save/syssave.dat.TMP"));
}

// The step that FailAt reports as failing; a global because the hook is a plain function and
// cannot capture the loop variable.
FileWriteStep g_failAt;
bool FailAt(FileWriteStep step, const char*) { return step == g_failAt; }

TEST_F(FileWrite, GuardedWriteFailureLeavesTheOldFile) {
  const std::string path = Path("data.dat");
  Write("data.dat", "old");
  Write("data.dat.BAK", "older");
  // Every round reuses the same files, so a failure at any step must leave "old" in place for the
  // next one to start from.
  for (FileWriteStep step : {FileWriteStep::Create, FileWriteStep::Write, FileWriteStep::Flush,
                             FileWriteStep::Backup, FileWriteStep::Replace}) {
    SCOPED_TRACE(static_cast<int>(step));
    g_failAt = step;
    File_SetFaultHook(FailAt);
    EXPECT_EQ(SafeWrite(path, "new"), 0);
    // The hook outlives the call that it breaks, so it is removed before the next write.
    File_SetFaultHook(nullptr);
    EXPECT_EQ(ReadBack("data.dat"), "old");
    EXPECT_FALSE(Exists("data.dat.TMP"));
  }
  EXPECT_EQ(SafeWrite(path, "new"), 1);
  EXPECT_EQ(ReadBack("data.dat"), "new");
  EXPECT_EQ(ReadBack("data.dat.BAK"), "old");
}

TEST_F(FileWrite, GuardedWriteIntoAReadOnlyFolder) {
  Write("ro/data.dat", "old");
  std::filesystem::permissions(root_ / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  {
    std::ofstream probe(root_ / "ro" / "probe");
    // Some users, such as root, can write despite the permission bits, and then no failure can be
    // provoked.
    if (probe) GTEST_SKIP() << "the folder stays writable for this user";
  }
  EXPECT_EQ(SafeWrite(Path("ro\\data.dat"), "new"), 0);
  EXPECT_EQ(ReadBack("ro/data.dat"), "old");
}

TEST_F(FileWrite, GuardedWriteWithoutItsFolderFails) {
  EXPECT_EQ(SafeWrite(Path("nowhere\\data.dat"), "x"), 0);
  EXPECT_EQ(File_SafeWrite(nullptr, "x", 1), 0);
}

TEST_F(FileWrite, BackupReaderFallsBackAndSetsDamagedCopiesAside) {
  const std::string path = Path("syssvkw.dat");

  auto decodes = [](const uint8_t* data, size_t size) {
    // The size test comes first so that four bytes exist to compare: "bad" is refused by its
    // length, "garbage" by its content.
    return size >= 4 && std::string(reinterpret_cast<const char*>(data), 4) == "GOOD";
  };
  std::string taken;
  auto take = [&](const uint8_t* data, size_t size) {
    if (!decodes(data, size)) return false;
    // Copied only after acceptance, so a refused file leaves the earlier text in place.
    taken.assign(reinterpret_cast<const char*>(data), size);
    return true;
  };
  // Missing main file: the backup.
  Write("syssvkw.dat.BAK", "GOOD backup");
  EXPECT_TRUE(File_ReadWithBackup(path.c_str(), take));
  EXPECT_EQ(taken, "GOOD backup");
  // A main file that opens but cannot be decoded: the backup too, and the damaged copy is
  // kept aside where no later write reaches it.
  Write("syssvkw.dat", "garbage");
  EXPECT_TRUE(File_ReadWithBackup(path.c_str(), take));
  EXPECT_EQ(taken, "GOOD backup");
  EXPECT_EQ(ReadBack("syssvkw.dat.BAD"), "garbage");
  // A good main file wins.
  Write("syssvkw.dat", "GOOD main");
  EXPECT_TRUE(File_ReadWithBackup(path.c_str(), take));
  EXPECT_EQ(taken, "GOOD main");
  // Neither decodes.
  Write("syssvkw.dat", "bad");
  Write("syssvkw.dat.BAK", "bad too");
  EXPECT_FALSE(File_ReadWithBackup(path.c_str(), take));
  // The name .BAD is already taken by "garbage", so this second damaged copy gets a number and the
  // first one survives.
  EXPECT_EQ(ReadBack("syssvkw.dat.BAD2"), "bad");
  EXPECT_EQ(ReadBack("syssvkw.dat.BAK.BAD"), "bad too");
  EXPECT_FALSE(File_ReadWithBackup(Path("absent.dat").c_str(), take));
}

TEST_F(FileWrite, PlainWriters) {
  const std::string path = Path("shot.bmp");
  EXPECT_EQ(File_WriteWhole(path.c_str(), "head", 4), 1);
  EXPECT_EQ(File_Append(path.c_str(), "row1", 4), 1);
  EXPECT_EQ(File_Append(path.c_str(), "row2", 4), 1);
  EXPECT_EQ(ReadBack("shot.bmp"), "headrow1row2");
  EXPECT_EQ(File_WriteWhole(path.c_str(), "x", 1), 1);  // truncates
  EXPECT_EQ(ReadBack("shot.bmp"), "x");
  EXPECT_EQ(File_Append(Path("new.bin").c_str(), "made", 4), 1);
  EXPECT_EQ(ReadBack("new.bin"), "made");

  EXPECT_EQ(File_WriteTwoParts(Path("save000.sav").c_str(), "state", 5, "log", 3), 1);
  EXPECT_EQ(ReadBack("save000.sav"), "statelog");

  EXPECT_EQ(File_WriteWhole(Path("none\\x").c_str(), "x", 1), 0);
  EXPECT_EQ(File_Append(Path("none\\x").c_str(), "x", 1), 0);
  EXPECT_EQ(File_WriteTwoParts(Path("none\\x").c_str(), "a", 1, "b", 1), 0);
  g_failAt = FileWriteStep::Write;
  File_SetFaultHook(FailAt);
  // The folder exists here, so the 0 comes from the hook, which shows that this writer consults it
  // too.
  EXPECT_EQ(File_WriteTwoParts(Path("save001.sav").c_str(), "a", 1, "b", 1), 0);
  File_SetFaultHook(nullptr);
}

}  // namespace
