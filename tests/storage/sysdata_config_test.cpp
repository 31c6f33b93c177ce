/*
 * Feeds small inputs to the readers of GAME.ini, Install.ini and pconfig.dat and to the settings
 * conversion, then checks what ends up in memory, including when the input is missing, short or
 * too long. The folder tests write into the fixture's test folder, call the reader and compare its
 * record or a global such as SaveFolder or ExternalConfig. The settings tests need no folder: they
 * build defaults for a desktop size, turn them into bytes and back, and check words and bytes by
 * position.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/base_folder.h"
#include "platform/file.h"
#include "storage/config.h"
#include "storage/game_ini.h"
#include "storage/save_folder.h"
#include "support/game_folder.h"

namespace {

// ---- GAME.ini ---------------------------------------------------------------------------------

using SysGameIni = GameFolder;

TEST_F(SysGameIni, ReadsTitleIconAndModules) {
  Write("GAME.ini", "gametitle = \"My Game\"\r\nicon = game.ico\r\nmodule = 2, fx_blur.so\r\n");
  GAMEINFO info;
  // With the record full of 0x55, the empty modules[0] expected below can come only from the load
  // clearing it.
  std::memset(&info, 0x55, sizeof info);
  EXPECT_EQ(GameIni_Load(&info), 1);
  EXPECT_STREQ(info.title, "My Game");
  EXPECT_STREQ(info.icon, "game.ico");
  EXPECT_STREQ(info.modules[2], "fx_blur.so");
  EXPECT_EQ(info.modules[0][0], '\0');
  EXPECT_EQ(GameIni_Release(), 1);
}

// A failed load still clears the record, and a null record answers 0 just as a missing file does.
TEST_F(SysGameIni, MissingFileLeavesAnEmptyRecord) {
  GAMEINFO info;
  std::memset(&info, 0x55, sizeof info);
  EXPECT_EQ(GameIni_Load(&info), 0);
  EXPECT_EQ(info.title[0], '\0');
  EXPECT_EQ(info.modules[31][0], '\0');
  EXPECT_EQ(GameIni_Load(nullptr), 0);
}

// ---- Install.ini and the save folder -------------------------------------------------------

using SysSaveFolder = GameFolder;

TEST_F(SysSaveFolder, FolderFromInstallIni) {
  struct Case {
    const char* what;
    std::string content;  // "<none>": no Install.ini
    std::string expected;  // relative to BaseFolder unless it starts with '/'
  };
  const std::string abs = (root_ / "elsewhere").string();
  const Case cases[] = {
      {"no file", "<none>", "save\\"},
      {"plain", "save=Saves", "Saves\\"},
      {"CR LF", "save=Saves\r\n", "Saves\\"},
      {"LF and more lines", "save=Saves\nother=1\n", "Saves\\"},
      {"backslashes", "save=data\\saves\\", "data\\saves\\"},
      {"absolute", "save=" + abs + "\r\n", abs + "\\"},
      {"nothing named", "save=\r\n", "save\\"},
      {"another key", "Save=Saves", "save\\"},
      {"too short", "save", "save\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The Install.ini of the case before would otherwise answer for a case that wants none.
    // Removing a file that is not there does not throw.
    std::filesystem::remove(root_ / "Install.ini");
    if (c.content != "<none>") Write("Install.ini", c.content);
    EXPECT_EQ(SaveFolder_Init(), 1);
    const std::string expected = c.expected.front() == '/' ? c.expected : BaseFolder + c.expected;
    EXPECT_EQ(SaveFolder, expected);
    // Made when missing, so the first save can be written.
    EXPECT_TRUE(PlatFile_IsFolder(SaveFolder.c_str()));
  }
}

TEST_F(SysSaveFolder, LongFolderTextIsCut) {
  // Of the 300 letters 258 are kept and the backslash is added after the cut, so 259 characters
  // follow BaseFolder.
  Write("Install.ini", "save=" + std::string(300, 'd'));
  SaveFolder_Init();
  EXPECT_EQ(SaveFolder, BaseFolder + std::string(258, 'd') + "\\");
}

// ---- pconfig.dat --------------------------------------------------------------------------------

using SysExternalConfig = GameFolder;

TEST_F(SysExternalConfig, FirstFourBytesWithBit6) {
  SaveFolder = BaseFolder + "save\\";
  struct Case {
    const char* what;
    std::string content;
    uint32_t expected;
  };
  // The explicit lengths keep the zero bytes, at which a plain literal would end. Bytes 01 02 00
  // 80 read as 0x80000201 in little-endian order, and bit 6 makes that 0x80000241.
  const Case cases[] = {
      {"missing", "<none>", 0x40},
      {"four bytes", std::string("\x01\x02\x00\x80", 4), 0x80000241},
      {"more bytes", std::string("\x01\x00\x00\x00\xFF\xFF", 6), 0x41},
      {"too short", std::string("\x07\x07", 2), 0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(root_ / "save" / "save" / "pconfig.dat");
    if (c.content != "<none>") Write("save/save/pconfig.dat", c.content);
    // A leftover value shows that the read replaces the word: without four bytes to read the
    // result is exactly 0x40.
    ExternalConfig = 0x12345678;
    ExternalConfig_Read();
    EXPECT_EQ(ExternalConfig, c.expected);
  }
}

// ---- Settings -----------------------------------------------------------------------------------

TEST(SysSettingsDefaults, NewSystemDataValues) {
  SYSSETTINGS s;
  std::memset(&s, 0x55, sizeof s);
  SysSettings_SetNew(&s, 1920, 1080);
  uint8_t bytes[kSysSettingsBytes];
  SysSettings_ToBytes(s, bytes);
  auto word = [&bytes](int n) {
    // The top byte is widened to unsigned first, since a byte of 0x80 or more shifted by 24 would
    // not fit in an int.
    return static_cast<uint32_t>(bytes[n * 4] | bytes[n * 4 + 1] << 8 | bytes[n * 4 + 2] << 16 |
                                 static_cast<uint32_t>(bytes[n * 4 + 3]) << 24);
  };
  const std::pair<int, uint32_t> table[] = {
      {0, (320u << 16) | 180u},  // centred on 1920 x 1080
      {1, 0x30B00000},
      {2, 0xFFFFFFFF},
      {3, 0x13},
      {4, 0x10000},
      {5, 0xFFFFFFFF},
      {6, 0}, {7, 0}, {8, 0}, {9, 0},
      {10, 1},
      {11, 255},
      {12, 0}, {13, 0},
      {14, 50},
      {15, 0x14},
      {16, 10000}, {17, 10000}, {18, 10000}, {19, 10000}, {20, 10000},
      {21, 0},
      {22, (320u << 16) | 900u},
      {23, 0}, {24, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0}, {29, 0}, {30, 0}, {31, 0},
  };
  for (auto [n, value] : table) EXPECT_EQ(word(n), value) << "word " << n;
  for (size_t i = 128; i < kSysSettingsBytes; ++i) EXPECT_EQ(bytes[i], 0) << i;

  // A desktop smaller than the window: negative halves, truncated toward zero, in 16 bits each.
  SysSettings_SetNew(&s, 1023, 601);
  // (1023 - 1280) / 2 is -128 and (601 - 720) / 2 is -59. Without the mask the sign bits of -59
  // would overwrite the upper half.
  EXPECT_EQ(static_cast<uint32_t>(s.WindowPosition), (static_cast<uint32_t>(-128) << 16) | (static_cast<uint32_t>(-59) & 0xFFFF));
  // The low half is (601 + 720) / 2 = 660, halved on its own; adding 720 to the truncated -59
  // would give 661.
  EXPECT_EQ(static_cast<uint32_t>(s.reserved22), (static_cast<uint32_t>(-128) << 16) | 660u);
}

TEST(SysSettingsDefaults, StoredFormRoundTrip) {
  SYSSETTINGS s;
  SysSettings_SetNew(&s, 1280, 720);
  s.ConfigFlags = static_cast<int32_t>(0x80000001u);
  s.playTime.totalHours = 12;
  s.firstStart = 0xF1234567;
  s.word31 = -7;
  s.reserved26[4] = 99;
  std::strcpy(s.playerName, "\x83\x41\x83\x43");  // Shift-JIS
  uint8_t bytes[kSysSettingsBytes];
  SysSettings_ToBytes(s, bytes);
  EXPECT_EQ(bytes[4 + 3], 0x80);
  EXPECT_EQ(bytes[31 * 4], 0xF9);
  EXPECT_EQ(bytes[128], 0x83);

  SYSSETTINGS back;
  SysSettings_FromBytes(bytes, &back);
  // back starts uninitialised, so equality over the whole struct needs FromBytes to set the unused
  // end of the name too.
  EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);

  // A stored name without its NUL ends at the last byte.
  std::memset(bytes + 128, 'N', 68);
  // All 68 name bytes are 'N', and the last one gives way to the NUL, which leaves 67.
  SysSettings_FromBytes(bytes, &back);
  EXPECT_EQ(std::strlen(back.playerName), 67u);
}

}  // namespace
