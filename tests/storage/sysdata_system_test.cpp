/*
 * Takes the system data through load, change, save and reload, and checks syssave.dat byte by byte
 * as well as the globals it fills. A load answers 1 when a stored file or its backup was used and
 * 2 when it started from defaults. The image holds a header, variables, bit sets for messages,
 * files and choices, then settings, voice volumes and 64-bit slots, so each offset depends on the
 * sizes before it. Variables, settings, volumes and slots are globals that outlive an image, so
 * tests alter or reset them before a reload. Wall time is virtual and moves only through SetNow.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/base_folder.h"
#include "core/net_time.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "vm/registries.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "core/bytes.h"
#include "storage/config.h"
#include "storage/file_write.h"
#include "storage/play_data.h"
#include "storage/save_codec.h"
#include "storage/save_folder.h"
#include "core/sys_settings.h"
#include "vm/system_data.h"
#include "support/game_folder.h"
#include "support/script_builder.h"

namespace {

constexpr int64_t kNow = 1700000000;
// A scenario of 5,000 messages (header count 4,999), 100 file records and 1,024 choices.
constexpr uint32_t kMessages = 5000, kFiles = 101, kChoices = 1024;
// 2,000 variables take 8,000 bytes, and the bit sets are rounded up to 4 bytes: 5000 bits give
// 628, 101 give 16 and 1024 give 128. The 10820 covers the parts of fixed size: a 64-byte header,
// 196 of settings, 2560 of voice volumes and 8000 of slots.
constexpr uint32_t kImageSize = 8000 + 628 + 16 + 128 + 10820;

class SystemData : public GameFolder {
 protected:
  // The desktop and the clock come before any load, because new settings take the window position
  // and the start stamps from them. Variables and voice volumes are cleared since they would carry
  // over from an earlier test.
  void SetUp() override {
    GameFolder::SetUp();
    PlatHeadless_SetDesktop(1920, 1080, {{1280, 720}, {1920, 1080}});
    PlatClock_ResetVirtual();
    SetNow(kNow);
    NetTime_SetServer(nullptr, 0);  // the (virtual) computer's clock answers
    SaveFolder_Init();
    Vars_ResetAll();
    VoiceVolumes_Clear();
  }
  void TearDown() override {
    SystemData_Free();
    // A hook left in place would go on failing writes in later tests.
    File_SetFaultHook(nullptr);
    PlatClock_ResetVirtual();
    GameFolder::TearDown();
  }
  // The clock takes milliseconds, while the settings hold seconds.
  static void SetNow(int64_t unixSeconds) { PlatClock_SetVirtualWallTime(unixSeconds * 1000); }
  static int Load(uint32_t messages = kMessages, uint32_t files = kFiles, uint32_t choices = kChoices) {
    return SystemData_Load(2000, messages, files, choices);
  }
  // syssave.dat decoded; empty when it does not decode.
  std::vector<uint8_t> DecodedFile(const std::string& rel = "save/syssave.dat") const {
    const std::string bytes = ReadBack(rel);
    std::vector<uint8_t> plain(SaveCodec_DecodedSize(bytes.size()));
    // A size of 0 skips the decoding, and the vector is then cut to the number of bytes really
    // decoded.
    const size_t n = plain.empty() ? 0
                                   : SaveCodec_Decode(reinterpret_cast<const uint8_t*>(bytes.data()), plain.data(),
                                                      bytes.size());
    plain.resize(n);
    return plain;
  }
  void WriteEncoded(const std::string& rel, const std::vector<uint8_t>& plain) {
    std::vector<uint8_t> out(SaveCodec_EncodedSize(plain.size()));
    // A fixed seed keeps the encoded bytes the same from run to run.
    SaveCodec_EncodeWithSeed(plain.data(), out.data(), plain.size(), 0x21);
    Write(rel, out);
  }
};

TEST_F(SystemData, NewSystemDataStartsFromDefaults) {
  // These leftovers must be gone after the load, which shows that new system data resets the
  // globals and does not just keep what it finds.
  VarBanks[1][7] = 5;
  Int64Slots[3] = 9;
  VoiceVolumes_Set("KA", 1, 1);
  std::memset(RewardMultipliers, 0, sizeof RewardMultipliers);

  EXPECT_EQ(Load(), 2);
  EXPECT_TRUE(SystemData_IsLoaded());
  EXPECT_EQ(SysSettings.WindowPosition, (320 << 16) | 180);
  EXPECT_EQ(SysSettings.ConfigFlags, 0x30B00000);
  EXPECT_EQ(SysSettings.bgmVolume, 10000);
  EXPECT_EQ(SysSettings.firstStart, kNow);
  EXPECT_EQ(SysSettings.lastLaunch, kNow);
  EXPECT_EQ(SysSettings.lastReading, 0u);
  EXPECT_EQ(VarBanks[1][7], 0);
  EXPECT_EQ(Int64Slots[3], 0);
  EXPECT_EQ(VoiceVolumes_Get("KA", nullptr), -1);
  const int32_t rewards[8] = {0, 100, 100, 200, 10, 2, 100, 5};
  EXPECT_EQ(std::memcmp(RewardMultipliers, rewards, sizeof rewards), 0);
  EXPECT_EQ(ExternalConfig, 0x40u);
  EXPECT_FALSE(Exists("save/syssave.dat"));  // nothing is written until a save
}

TEST_F(SystemData, RoundTripOfEveryPart) {
  ASSERT_EQ(Load(), 2);
  VarBanks[1][0] = 1;
  VarBanks[1][1999] = -5;
  EXPECT_EQ(SystemData_SetMessageRead(0), 1);
  EXPECT_EQ(SystemData_SetMessageRead(4999), 1);
  EXPECT_EQ(SystemData_SetFileSeen(1), 1);
  // File ids start at 1, so kFiles itself is the last valid id, while messages and choices start
  // at 0 and end one below their counts.
  EXPECT_EQ(SystemData_SetFileSeen(kFiles), 1);
  EXPECT_EQ(SystemData_SetChoiceTaken(1023), 1);
  SysSettings.ConfigFlags = kConfigFullScreen;
  SysSettings.textSpeed = 77;
  SysSettings.voiceVolume2 = 1234;
  SysSettings.playTime.totalHours = 3;
  SysSettings.playTime.totalMs = 456;
  SysSettings.cursorShape = 4;
  std::strcpy(SysSettings.playerName, "\x83\x41\x83\x43");
  VoiceVolumes_Set("KA", 8000, 3);
  VoiceVolumes_Set(nullptr, 500, -1);
  Int64Slots[0] = -1;
  Int64Slots[999] = 0x123456789ABCLL;
  ASSERT_EQ(SystemData_Save(), 1);

  // The stored layout: magic, the current sizes, then the sections in order.
  const std::vector<uint8_t> plain = DecodedFile();
  // The image of 19592 bytes is padded to 77 blocks of 256, which makes 19712.
  ASSERT_EQ(plain.size(), (kImageSize + 255) / 256 * 256);
  EXPECT_EQ(std::memcmp(plain.data(), "MVSYSDAT_Rev1.00", 16), 0);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 16), 8000u);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 20), 628u);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 24), 16u);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 28), 0u);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 32), 128u);
  EXPECT_EQ(Storage_GetLeI32(plain.data() + 64 + 1999 * 4), -5);
  // Message 4999 is bit 7 of byte 624, and no other message in that byte was marked, so the whole
  // byte is 0x80.
  EXPECT_EQ(plain[64 + 8000 + 4999 / 8], 1 << (4999 % 8));
  EXPECT_EQ(plain[64 + 8000 + 628], 1);  // entry 1 is bit 0
  // The settings follow the three bit sets, at 64 + 8000 + 628 + 16 + 128 = 8836. Several offsets
  // below build on this one.
  const size_t settings = 64 + 8000 + 628 + 16 + 128;
  EXPECT_EQ(Storage_GetLe32(plain.data() + settings + 14 * 4), 77u);
  // The voice volume table follows the 196 bytes of settings: entry 0 is the default (its
  // first byte 1 once set), then 40-byte named entries.
  const size_t voices = settings + 196;
  EXPECT_EQ(plain[voices], 1);
  EXPECT_EQ(Storage_GetLeI32(plain.data() + voices + 32), 500);
  EXPECT_EQ(Storage_GetLeI32(plain.data() + voices + 36), -1);
  // A named entry keeps its key in the first 32 bytes, then the volume, then the second value.
  EXPECT_EQ(std::memcmp(plain.data() + voices + 40, "KA\0", 3), 0);
  EXPECT_EQ(Storage_GetLeI32(plain.data() + voices + 40 + 32), 8000);
  EXPECT_EQ(Storage_GetLeI32(plain.data() + voices + 40 + 36), 3);
  // Then the 1,000 64-bit slots, eight little-endian bytes each.
  const size_t slots = voices + 2560;
  EXPECT_EQ(Storage_GetLe32(plain.data() + slots), 0xFFFFFFFFu);
  EXPECT_EQ(Storage_GetLe32(plain.data() + slots + 4), 0xFFFFFFFFu);
  EXPECT_EQ(Storage_GetLe32(plain.data() + slots + 999 * 8), 0x56789ABCu);
  EXPECT_EQ(Storage_GetLe32(plain.data() + slots + 999 * 8 + 4), 0x1234u);
  // The slots close the image, so their end has to agree with kImageSize, worked out separately
  // from the section sizes.
  EXPECT_EQ(slots + 8000, kImageSize);

  // Everything changes in memory, then comes back from the file.
  Vars_ResetAll();
  VoiceVolumes_Clear();
  // An 800 x 600 desktop would give the window a position of -240, -60, so the 320, 180 expected
  // after the load must come from the file.
  SysSettings_SetNew(&SysSettings, 800, 600);
  SystemData_Free();
  SetNow(kNow + 100);
  ASSERT_EQ(Load(), 1);
  EXPECT_EQ(VarBanks[1][0], 1);
  EXPECT_EQ(VarBanks[1][1999], -5);
  EXPECT_TRUE(SystemData_IsMessageRead(0));
  EXPECT_TRUE(SystemData_IsMessageRead(4999));
  EXPECT_FALSE(SystemData_IsMessageRead(1));
  EXPECT_TRUE(SystemData_IsFileSeen(1));
  EXPECT_TRUE(SystemData_IsFileSeen(kFiles));
  EXPECT_FALSE(SystemData_IsFileSeen(2));
  EXPECT_TRUE(SystemData_IsChoiceTaken(1023));
  EXPECT_EQ(SysSettings.ConfigFlags, kConfigFullScreen);
  EXPECT_EQ(SysSettings.textSpeed, 77);
  EXPECT_EQ(SysSettings.voiceVolume2, 1234);
  EXPECT_EQ(SysSettings.cursorShape, 4);
  EXPECT_EQ(SysSettings.playTime.totalHours, 3u);
  EXPECT_EQ(SysSettings.playTime.totalMs, 456u);
  EXPECT_STREQ(SysSettings.playerName, "\x83\x41\x83\x43");
  EXPECT_EQ(SysSettings.WindowPosition, (320 << 16) | 180);
  // The lookup ignores case and matches the start of the name, so ka_01 finds KA. A name with no
  // entry, such as zz, gets the default that was set under a null name.
  EXPECT_EQ(VoiceVolumes_Lookup("ka_01", nullptr), 8000);
  EXPECT_EQ(VoiceVolumes_Lookup("zz", nullptr), 500);
  EXPECT_EQ(Int64Slots[0], -1);
  EXPECT_EQ(Int64Slots[999], 0x123456789ABCLL);
  // The clock: the first start stays, the launch moves to now, the run starts at 0.
  EXPECT_EQ(SysSettings.firstStart, kNow);
  EXPECT_EQ(SysSettings.lastLaunch, kNow + 100);
  EXPECT_EQ(SysSettings.playTime.runMs, 0u);
}

TEST_F(SystemData, ClockSetBackKeepsTheLaunchStamp) {
  ASSERT_EQ(Load(), 2);
  // The stored launch lies a day ahead of the clock used for the next load. The stamp moves
  // forward only, so the later value has to stay.
  SysSettings.lastLaunch = kNow + 86400;
  ASSERT_EQ(SystemData_Save(), 1);
  SystemData_Free();
  SetNow(kNow + 60);
  ASSERT_EQ(Load(), 1);
  EXPECT_EQ(SysSettings.lastLaunch, kNow + 86400);
}

TEST_F(SystemData, WordThirtyOneIsLeftAsStored) {
  ASSERT_EQ(Load(), 2);
  ASSERT_EQ(SystemData_Save(), 1);
  std::vector<uint8_t> plain = DecodedFile();
  const size_t word31 = 64 + 8000 + 628 + 16 + 128 + 31 * 4;
  Storage_PutLe32(plain.data() + word31, 77);
  WriteEncoded("save/syssave.dat", plain);
  SystemData_Free();

  ASSERT_EQ(Load(), 1);
  EXPECT_EQ(SysSettings.word31, 77);
  // The change in memory must not reach the file: the save writes back the 77 that was loaded, not
  // the 5.
  SysSettings.word31 = 5;
  ASSERT_EQ(SystemData_Save(), 1);
  EXPECT_EQ(Storage_GetLe32(DecodedFile().data() + word31), 77u);
}

TEST_F(SystemData, FileOfAnotherScenarioSize) {
  ASSERT_EQ(Load(), 2);
  for (int32_t id : {100, 4999}) SystemData_SetMessageRead(id);
  SystemData_SetChoiceTaken(1000);
  SystemData_SetFileSeen(50);
  SysSettings.textSpeed = 33;
  Int64Slots[5] = 55;
  ASSERT_EQ(SystemData_Save(), 1);
  SystemData_Free();

  // A smaller scenario: the surplus bits are dropped, everything after them is found.
  ASSERT_EQ(Load(200, 10, 1024), 1);
  EXPECT_TRUE(SystemData_IsMessageRead(100));
  EXPECT_FALSE(SystemData_IsMessageRead(4999));
  EXPECT_FALSE(SystemData_IsFileSeen(50));
  EXPECT_TRUE(SystemData_IsChoiceTaken(1000));
  EXPECT_EQ(SysSettings.textSpeed, 33);
  EXPECT_EQ(Int64Slots[5], 55);
  ASSERT_EQ(SystemData_Save(), 1);
  EXPECT_EQ(Storage_GetLe32(DecodedFile().data() + 20), 28u);  // 200 bits: 25 bytes, rounded to 28
  SystemData_Free();

  // A larger one: the new bits start cleared.
  ASSERT_EQ(Load(10000, 200, 2048), 1);
  EXPECT_TRUE(SystemData_IsMessageRead(100));
  // The smaller run saved its own shorter set, so a bit it dropped does not return when the
  // scenario grows again.
  EXPECT_FALSE(SystemData_IsMessageRead(4999));  // dropped by the smaller run
  EXPECT_FALSE(SystemData_IsMessageRead(9999));
  EXPECT_TRUE(SystemData_IsChoiceTaken(1000));
  EXPECT_FALSE(SystemData_IsChoiceTaken(2047));
  EXPECT_EQ(SysSettings.textSpeed, 33);
  EXPECT_EQ(Int64Slots[5], 55);
}

TEST_F(SystemData, AlteredByteMakesTheBackupBeRead) {
  ASSERT_EQ(Load(), 2);
  SysSettings.textSpeed = 10;
  ASSERT_EQ(SystemData_Save(), 1);
  SysSettings.textSpeed = 20;
  // The second save turns the first file into the backup, which therefore holds the text speed of
  // 10.
  ASSERT_EQ(SystemData_Save(), 1);
  SystemData_Free();

  std::string bytes = ReadBack("save/syssave.dat");
  // One changed bit is enough for the file to be refused, though its length is still right.
  bytes[bytes.size() - 1] ^= 1;
  Write("save/syssave.dat", bytes);
  SetNow(kNow + 500);
  ASSERT_EQ(Load(), 1);
  EXPECT_EQ(SysSettings.textSpeed, 10);
  // With the clock 500 seconds on, the old stamp shows that the backup was read and no new data
  // was started.
  EXPECT_EQ(SysSettings.firstStart, kNow);
  EXPECT_EQ(ReadBack("save/syssave.dat.BAD"), bytes);
}

TEST_F(SystemData, TruncatedFileWithoutBackupIsKeptAside) {
  ASSERT_EQ(Load(), 2);
  SysSettings.textSpeed = 10;
  ASSERT_EQ(SystemData_Save(), 1);
  SystemData_Free();
  const std::string bytes = ReadBack("save/syssave.dat");
  // There has been a single save, so no backup exists and the load can only fall back to defaults.
  Write("save/syssave.dat", bytes.substr(0, 547));

  SetNow(kNow + 500);
  ASSERT_EQ(Load(), 2);
  EXPECT_EQ(SysSettings.textSpeed, 50);
  EXPECT_EQ(SysSettings.firstStart, kNow + 500);  // a new first-start stamp
  EXPECT_EQ(ReadBack("save/syssave.dat.BAD"), bytes.substr(0, 547));
  EXPECT_FALSE(Exists("save/syssave.dat"));
  ASSERT_EQ(SystemData_Save(), 1);
  // A later save writes a new syssave.dat and leaves the damaged copy alone.
  EXPECT_EQ(ReadBack("save/syssave.dat.BAD"), bytes.substr(0, 547));
}

TEST_F(SystemData, StoredSizesBeyondTheDataAreRefused) {
  // Sections whose 32-bit sum wraps to a size that would fit.
  std::vector<uint8_t> plain(64 + 8000 + 10820, 0);
  std::memcpy(plain.data(), "MVSYSDAT_Rev1.00", 16);
  Storage_PutLe32(plain.data() + 16, 0x80000000u);
  Storage_PutLe32(plain.data() + 20, 0x80000000u);
  // The three sizes add up to 8000 in 32 bits. A check on that sum would accept the file and find
  // the 99 below as the text speed; the default of 50 shows that it was refused.
  Storage_PutLe32(plain.data() + 24, 8000);
  Storage_PutLe32(plain.data() + 64 + 8000 + 14 * 4, 99);
  WriteEncoded("save/syssave.dat", plain);
  EXPECT_EQ(Load(), 2);
  EXPECT_EQ(SysSettings.textSpeed, 50);
  SystemData_Free();

  // Sections one byte too long for the decoded data (the plain data padded to 256 bytes).
  const uint32_t padded = static_cast<uint32_t>((plain.size() + 255) / 256 * 256);
  // The 18884 bytes are padded to 18944, which leaves 18944 - 8000 - 10820 = 124 bytes for the bit
  // sets. 124 just fits and 125 does not.
  const uint32_t fill = padded - 8000 - 10820;
  Storage_PutLe32(plain.data() + 16, 8000);
  Storage_PutLe32(plain.data() + 20, fill + 1);
  Storage_PutLe32(plain.data() + 24, 0);
  WriteEncoded("save/syssave.dat", plain);
  EXPECT_EQ(Load(), 2);
  SystemData_Free();

  // Sections that fill the data exactly are taken.
  Storage_PutLe32(plain.data() + 20, fill);
  plain.resize(padded);
  Storage_PutLe32(plain.data() + 64 + 8000 + fill + 10 * 4, 3);  // word 10 at its stored place
  WriteEncoded("save/syssave.dat", plain);
  // The running scenario has no bits at all, but the stored 124 bytes must still be stepped over
  // to reach the settings.
  EXPECT_EQ(Load(0, 0, 0), 1);
  EXPECT_EQ(SysSettings.FullScreenType, 3);
}

TEST_F(SystemData, BitIdsOutsideTheirSetsAreIgnored) {
  EXPECT_FALSE(SystemData_IsMessageRead(0));  // no image
  EXPECT_EQ(SystemData_SetMessageRead(0), 0);
  EXPECT_EQ(SystemData_SetFileSeen(1), 0);
  EXPECT_EQ(SystemData_SetChoiceTaken(0), 0);
  EXPECT_EQ(SystemData_Save(), 0);
  EXPECT_FALSE(Exists("save/syssave.dat"));

  ASSERT_EQ(Load(), 2);
  struct Case {
    const char* what;
    int (*set)(int32_t);
    bool (*test)(int32_t);
    int32_t id;
    bool exists;
  };
  // Message 5001 matters most: the 628 bytes have room for 5024 bits, so a check against the
  // buffer size would let it through. The limit is the count itself. INT32_MIN covers an id whose
  // sign must not be lost.
  const Case cases[] = {
      {"message -1", SystemData_SetMessageRead, SystemData_IsMessageRead, -1, false},
      {"message 4999", SystemData_SetMessageRead, SystemData_IsMessageRead, 4999, true},
      {"message 5000", SystemData_SetMessageRead, SystemData_IsMessageRead, 5000, false},
      {"message 5001 (inside the rounding)", SystemData_SetMessageRead, SystemData_IsMessageRead, 5001, false},
      {"file 0", SystemData_SetFileSeen, SystemData_IsFileSeen, 0, false},
      {"file -1", SystemData_SetFileSeen, SystemData_IsFileSeen, -1, false},
      {"file 101", SystemData_SetFileSeen, SystemData_IsFileSeen, 101, true},
      {"file 102", SystemData_SetFileSeen, SystemData_IsFileSeen, 102, false},
      {"choice 1023", SystemData_SetChoiceTaken, SystemData_IsChoiceTaken, 1023, true},
      {"choice 1024", SystemData_SetChoiceTaken, SystemData_IsChoiceTaken, 1024, false},
      {"choice INT32_MIN", SystemData_SetChoiceTaken, SystemData_IsChoiceTaken, INT32_MIN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.set(c.id), c.exists ? 1 : 0);
    EXPECT_EQ(c.test(c.id), c.exists);
  }
}

TEST_F(SystemData, ScenarioCountsAreCapped) {
  // Counts this large are cut to kSysDataMaxBits per set instead of failing the load.
  ASSERT_EQ(SystemData_Load(2000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF), 2);
  EXPECT_EQ(SystemData_SetChoiceTaken(kSysDataMaxBits - 1), 1);
  EXPECT_EQ(SystemData_SetChoiceTaken(kSysDataMaxBits), 0);
  EXPECT_EQ(SystemData_SetMessageRead(kSysDataMaxBits - 1), 1);
  // As file ids start at 1, the last valid one equals the cap, one more than for messages and
  // choices.
  EXPECT_EQ(SystemData_SetFileSeen(kSysDataMaxBits), 1);
  EXPECT_EQ(SystemData_SetFileSeen(kSysDataMaxBits + 1), 0);
  EXPECT_EQ(SystemData_BitSetBytes(kSysDataMaxBits), kSysDataMaxBits / 8);
  // The size function does not cap. Adding 31 to this count in 32 bits before dividing would wrap
  // and give 0.
  EXPECT_EQ(SystemData_BitSetBytes(0xFFFFFFFF), 0x20000000u);
  EXPECT_EQ(SystemData_BitSetBytes(5000), 628u);
  EXPECT_EQ(SystemData_BitSetBytes(1), 4u);
  EXPECT_EQ(SystemData_BitSetBytes(0), 0u);
}

TEST_F(SystemData, EveryTenthMessageReadSavesBothFiles) {
  ASSERT_EQ(Load(), 2);
  // Nine marked messages are one short of a save, and the refused id after them must not make up
  // the tenth.
  for (int32_t id = 0; id < 9; ++id) ASSERT_EQ(SystemData_SetMessageRead(id), 1);
  EXPECT_EQ(SystemData_SetMessageRead(5000), 0);  // ignored ids do not count
  EXPECT_FALSE(Exists("save/syssave.dat"));
  ASSERT_EQ(SystemData_SetMessageRead(9), 1);
  EXPECT_TRUE(Exists("save/syssave.dat"));
  EXPECT_TRUE(Exists("save/syssvkw.dat"));
  // With both files removed, the eleventh message would show a save by creating them again.
  std::filesystem::remove(root_ / "save" / "syssave.dat");
  std::filesystem::remove(root_ / "save" / "syssvkw.dat");
  ASSERT_EQ(SystemData_SetMessageRead(10), 1);
  EXPECT_FALSE(Exists("save/syssave.dat"));
  EXPECT_FALSE(Exists("save/syssvkw.dat"));
}

// The fault hook is a plain function and cannot capture, so the name to fail is passed through
// this global.
std::string g_failPath;
bool FailWritesOf(FileWriteStep step, const char* path) {
  // Answering true fails the step. Looking for the name anywhere in the path also catches a path
  // with more text after it.
  return step == FileWriteStep::Create && std::string(path).find(g_failPath) != std::string::npos;
}

TEST_F(SystemData, SaveReportsEitherWriteFailing) {
  ASSERT_EQ(Load(), 2);
  // The two files fail in turn, since an error in either one has to reach the caller.
  for (const char* name : {"syssave.dat", "syssvkw.dat"}) {
    SCOPED_TRACE(name);
    g_failPath = name;
    File_SetFaultHook(FailWritesOf);
    EXPECT_EQ(SystemData_Save(), 0);
    File_SetFaultHook(nullptr);
  }
  EXPECT_EQ(SystemData_Save(), 1);
}

TEST_F(SystemData, ExternalConfigIsReadAtLoad) {
  Write("save/save/pconfig.dat", std::string("\x01\x00\x00\x00", 4));
  // The result is still 2: pconfig.dat is read separately and does not count as stored system
  // data.
  ASSERT_EQ(Load(), 2);
  EXPECT_EQ(ExternalConfig, 0x41u);
}

}  // namespace

namespace {

TEST_F(SystemData, ScriptLoadSizesTheSystemDataFromTheScenario) {
  ScriptBuilder s;
  s.MaxMessage(4999);
  // With 40 files the last valid id is 41, so the set has one bit more than the script has files.
  for (int i = 0; i < 40; ++i) s.File("f" + std::to_string(i));
  // The operand of 2000 makes choice 2000 the highest one accepted, hence 2001 bits, or 251 bytes
  // rounded to 252.
  s.Op(0x01010804, {sb::Imm(2000), 0, 0});
  ASSERT_TRUE(s.WriteFiles(BaseFolder));
  ASSERT_TRUE(Script_Load());
  ASSERT_TRUE(SystemData_IsLoaded());
  EXPECT_EQ(SystemData_SetMessageRead(4999), 1);
  EXPECT_EQ(SystemData_SetMessageRead(5000), 0);
  EXPECT_EQ(SystemData_SetFileSeen(41), 1);
  EXPECT_EQ(SystemData_SetFileSeen(42), 0);
  EXPECT_EQ(SystemData_SetChoiceTaken(2000), 1);
  EXPECT_EQ(SystemData_SetChoiceTaken(2001), 0);
  ASSERT_EQ(SystemData_Save(), 1);
  const std::vector<uint8_t> plain = DecodedFile();
  ASSERT_GE(plain.size(), 64u);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 16), 8000u);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 20), 628u);
  EXPECT_EQ(Storage_GetLe32(plain.data() + 24), 8u);    // 41 bits
  EXPECT_EQ(Storage_GetLe32(plain.data() + 32), 252u);  // 2001 bits
  Script_FreeImages();
}

}  // namespace
