// The sample game's story text, played through the real frame loop on the virtual clock: the
// message window over the scene with the speakers' names on its plate, its three lines
// revealed character by character with ruby, a coloured word, external glyphs and the run
// counter, a click that shows a line at once, the click-wait mark, and the lines going on by
// themselves.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/util.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_def.h"
#include "platform/crt.h"
#include "platform/sjis.h"
#include "script/interpreter.h"
#include "core/sys_settings.h"
#include "support/golden.h"
#include "support/harness.h"
#include "support/sample_fixture.h"
#include "text/glyph_sprites.h"
#include "text/text_box.h"
#include "text/text_system.h"
#include "ui/message_window.h"

namespace fs = std::filesystem;

namespace {

class SampleStory : public SampleGameTest {
 protected:
    // Without the movie library the title movie is left out and the story starts at once
    // (the movie has its own test: sample_movie_test.cpp).
  void SetUp() override { CopyGame("e2e_sample_story", kSampleWithoutMovieLibrary); }
  bool RunToWait(int32_t state, int maxPasses) {
    return h_.RunUntil([&] { return h_.WaitState() == state; }, maxPasses);
  }
  std::vector<uint32_t> Capture() {
    std::vector<uint32_t> px(size_t{1280} * 720);
    EXPECT_TRUE(GfxDevice_ReadBackBuffer(px.data(), 0, 0, 1280, 720, 1280 * 4));
    return px;
  }
  static std::string Text(const CTextBox* b) {
    std::string sjis;
    for (int32_t i = 0; i < b->cursor && i < b->cells; ++i)
      if (b->codes[static_cast<size_t>(i)]) sjis.push_back(static_cast<char>(b->codes[static_cast<size_t>(i)]));
    return sjis;
  }
  static int Revealed(const CTextBox* b) {
    int n = 0;
    for (const GLYPHSPRITE* g : b->glyphs) n += g && (g->alpha >> 24) == 255;
    return n;
  }

};

std::string S(const char* utf8) { return PlatText_Utf8ToSjis(utf8); }

TEST_F(SampleStory, ThreeLinesRevealOverTheSceneAndGoOnByThemselves) {
  StartStory();
  ASSERT_TRUE(RunToWait(kWaitReveal, 600));
  CTextBox* box = TextBoxes_Find(1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Text(box), S("風の吹く丘に、少女がひとり立っていた。"));
  CTextBox* name = TextBoxes_Find(2);
  ASSERT_NE(name, nullptr);
  EXPECT_FALSE(CTextBox::IsShown(name)) << "narration: no name";
  EXPECT_EQ(MsgWin_Show(0, 0, 1), 1) << "the window shows with the first line";
  EXPECT_EQ(MsgWin_IsRead(), 0) << "a first run: unread";
  // The first line reveals by itself, then its click wait goes on after 2.5 s.
  ASSERT_TRUE(RunToWait(kWaitClick, 200));
  EXPECT_EQ(Revealed(box), 19);
  const uint32_t waitStart = h_.Now();
  ASSERT_TRUE(RunToWait(kWaitReveal, 400));
  EXPECT_GE(h_.Now() - waitStart, 2500u);

  // The second line: ruby over 夕映, a golden word, a heart.
  EXPECT_EQ(Text(box), S("夕映えの空を見上げて、金色の雲に手を伸ばす。") + "\x01\xFF");
  EXPECT_EQ(Text(name), S("ミナ")) << "the display part of the name";
  EXPECT_TRUE(CTextBox::IsShown(name));
  int ruby = 0;
  for (const GLYPHSPRITE* g : box->rubyGlyphs) ruby += g != nullptr;
  EXPECT_EQ(ruby, 3);
  // Half-way through its reveal, as the player sees it.
  h_.Run(26);
  ASSERT_EQ(h_.WaitState(), kWaitReveal);
  const std::vector<uint32_t> screen = Capture();
  // The window as the player sees it: the plate with the name, the frame, the half-revealed line.
  std::vector<uint32_t> part(size_t{1120} * 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 1120; ++x)
      part[static_cast<size_t>(y) * 1120 + x] = screen[static_cast<size_t>(460 + y) * 1280 + 80 + x];
  EXPECT_TRUE(Golden_Match("e2e/story_half_revealed",
                           Png_FromBgra(reinterpret_cast<const uint8_t*>(part.data()), 1120, 240, 1120 * 4)));
  const int halfway = Revealed(box);
  EXPECT_GT(halfway, 3);
  EXPECT_LT(halfway, 20);

  // A click shows the rest at once; the next click goes on.
  h_.Click(h_.Passes() + 1);
  h_.Run(1);
  EXPECT_EQ(h_.WaitState(), kWaitClick);
  EXPECT_EQ(Revealed(box), 23);
  // The whole line: the golden word and the heart from the game's bitmap font, and the
  // click-wait mark in the frame's corner.
  h_.Run(1);
  const std::vector<uint32_t> whole = Capture();
  std::vector<uint32_t> line(size_t{1120} * 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 1120; ++x)
      line[static_cast<size_t>(y) * 1120 + x] = whole[static_cast<size_t>(460 + y) * 1280 + 80 + x];
  EXPECT_TRUE(Golden_Match("e2e/story_line_complete",
                           Png_FromBgra(reinterpret_cast<const uint8_t*>(line.data()), 1120, 240, 1120 * 4)));
  h_.Click(h_.Passes() + 1);
  ASSERT_TRUE(RunToWait(kWaitReveal, 5));

  // The third line prints the run counter (this is the first run) and two glyphs.
  EXPECT_EQ(Text(box), S("この丘に来るのは、これで１回目だ。") + "\x02\xFF\x03\xFF");
  EXPECT_EQ(Text(name), S("ハル"));
  // Two more lines follow (the backlog's), then the window and the box go.
  ASSERT_TRUE(h_.RunUntil([&] { return TextBoxes_Find(1) == nullptr; }, 700));
  EXPECT_EQ(MsgWin_Show(0, 0, 1), 0) << "the window went before the box";
  EXPECT_EQ(TextBoxes_Count(), 0) << "the box goes with its text";
}

}  // namespace
