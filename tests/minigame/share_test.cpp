// Result sharing: the address handed to the desktop's opener, and the board picture saved
// through the save dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board_fixture.h"
#include "minigame/mg_share.h"
#include "morva_config.h"
#include "platform/process.h"

namespace {

// The recorded launches and the bound file chooser outlive a single test, so launches are cleared
// on both sides and the chooser is unbound at the end; otherwise counts and indexes such as launch
// 0 could pick up another test's state.
class Share : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    PlatHeadless_ClearLaunches();
  }
  void TearDown() override {
    MgShare_BindFileChooser(nullptr);
    PlatHeadless_ClearLaunches();
    BoardTest::TearDown();
  }
};

TEST_F(Share, PercentEncodingLeavesOnlyUnreservedBytes) {
  EXPECT_EQ(MgShare_PercentEncode("a-Z_0.~"), "a-Z_0.~");
  EXPECT_EQ(MgShare_PercentEncode("a b&c=d\"e'f;g#h"), "a%20b%26c%3Dd%22e%27f%3Bg%23h");
  // Encoding works byte by byte, so one three-byte UTF-8 character becomes three escapes.
  EXPECT_EQ(MgShare_PercentEncode("\xE3\x80\x8E"), "%E3%80%8E");
}

TEST_F(Share, TheConcertPostOpensTheEncodedAddressAsOneArgument) {
  ASSERT_EQ(MgShare_PostResult(3, 12, 0), 1);
  ASSERT_EQ(PlatHeadless_Launches().size(), 1u);
  // A reference into the recorded launches, so it must not be read after the clear further down.
  const std::vector<std::string>& argv = PlatHeadless_Launches()[0].argv;
  ASSERT_EQ(argv.size(), 2u);  // the opener and the address, no shell
  EXPECT_EQ(argv[0], "xdg-open");
  const std::string expected =
      "https://example.org/share?text="
      "%E3%80%90MORVA%20sample%20game%20%40morva_sample%E3%80%91%20%23MorvaConcert%20"
      "%E3%80%8ELast%20Train%20Home%E3%80%8F%20I%20played%20the%20concert%20and%20scored%200pts";
  EXPECT_EQ(argv[1], expected);
  EXPECT_EQ(argv[1].find('"'), std::string::npos);

  PlatHeadless_ClearLaunches();
  // Twelve songs have titles: the concert's stages 13 to 20 post nothing.
  for (int32_t song : {0, 13, 20, 21, -3}) {
    EXPECT_EQ(MgShare_PostResult(3, song, 5), 0) << song;
    EXPECT_EQ(MgShare_ResultAddress(3, song, 5), "") << song;
  }
  EXPECT_EQ(MgShare_PostResult(4, 1, 5), 0);
  EXPECT_TRUE(PlatHeadless_Launches().empty());
  ASSERT_EQ(MgShare_PostResult(3, 1, 123), 1);
  // Kind 2 accepts song 0, which kind 3 refuses above. The minus sign is unreserved, so -7 stays
  // unescaped in the address.
  ASSERT_EQ(MgShare_PostResult(2, 0, -7), 1);
  ASSERT_EQ(PlatHeadless_Launches().size(), 2u);
  EXPECT_NE(PlatHeadless_Launches()[0].argv[1].find("Opening%20Bell"), std::string::npos);
  EXPECT_NE(PlatHeadless_Launches()[1].argv[1].find("MorvaCleaning"), std::string::npos);
  EXPECT_NE(PlatHeadless_Launches()[1].argv[1].find("scored%20-7pts"), std::string::npos);
}

// At namespace scope because the chooser lambda captures nothing; changing it alters the dialog's
// answer without rebinding, and empty means cancelled.
std::string g_chosen;

TEST_F(Share, ACapturedBoardIsWrittenOnlyWhenTheDialogIsConfirmed) {
  StartGraphics();
  ASSERT_TRUE(MgBoard_CreateTarget());
  Solid(3, 0, 30, 40, 0xFFFF0000u, 10.0f, 20.0f);
  g_chosen = (root_ / "shot.bmp").string();
  MgShare_BindFileChooser([](uintptr_t, char* out, size_t size) -> int32_t {
    // Using >= keeps one byte for the terminator: a buffer of 260 takes at most 259 characters.
    if (g_chosen.empty() || g_chosen.size() >= size) return 0;
    std::copy(g_chosen.begin(), g_chosen.end(), out);
    out[g_chosen.size()] = '\0';
    return 1;
  });
  EXPECT_EQ(MgShare_SaveCapture(3, 233), 1);
  ASSERT_TRUE(std::filesystem::exists(root_ / "shot.bmp"));
  // 14 + 40 bytes of BMP headers, then 640 rows of 1080 bytes (360 pixels of three bytes, already
  // a multiple of four, so no padding): 691254.
  EXPECT_EQ(std::filesystem::file_size(root_ / "shot.bmp"), 54u + 640u * 1080u);
  // Removed so that the last check proves none of the later calls wrote a file.
  std::filesystem::remove(root_ / "shot.bmp");
  EXPECT_EQ(MgShare_SaveCapture(5, 233), 5);  // another kind: no dialog
  g_chosen.clear();                           // cancelled
  EXPECT_EQ(MgShare_SaveCapture(2, 237), 0);
  MgShare_BindFileChooser(nullptr);
  EXPECT_EQ(MgShare_SaveCapture(2, 237), 0);
  EXPECT_FALSE(std::filesystem::exists(root_ / "shot.bmp"));
}

}  // namespace
