// The per-character reveal as alpha tables, one row per drawn frame: the glyphs' alpha after
// each call of TextBoxes_UpdateReveals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sjis.h"
#include "core/sys_settings.h"
#include "text/text_box.h"
#include "text_fixture.h"

namespace {

using Alphas = std::vector<int32_t>;

class RevealTest : public TextTest {
 protected:
  void TearDown() override {
    ConfigFlags = savedFlags_;
    SysSettings.textSpeed = savedSpeed_;
    TextTest::TearDown();
  }
  // A box cleared under the given text display mode and speed, holding the text.
  CTextBox* Box(int32_t mode, int32_t speed, const char* utf8, int32_t style = 0) {
    ConfigFlags = (ConfigFlags & ~0xF0) | (mode << 4);
    SysSettings.textSpeed = speed;
    TEXTBOXDESC d{};
    d.fontType = 1;
    d.id = 1;
    d.width = 640;
    d.height = 120;
    d.pitchX = 26;
    d.pitchY = 30;
    d.fontSize = 24;
    d.style = style;
    EXPECT_EQ(TextBoxes_Register(d, 0), 1);
    CTextBox* b = TextBoxes_Find(1);
    CTextBox::Clear(b);
    if (utf8) Print(b, utf8);
    return b;
  }
  static void Print(CTextBox* b, const char* utf8) {
    CTextBox::Print(b, PlatText_Utf8ToSjis(utf8).c_str(), true);
  }
  // The top-left alpha of every glyph of the box, in cell order.
  static Alphas Now(const CTextBox* b) {
    Alphas a;
    for (const GLYPHSPRITE* g : b->glyphs)
      if (g) a.push_back(static_cast<int32_t>(g->alpha >> 24));
    return a;
  }
  // Runs frames and collects the alphas after each.
  static std::vector<Alphas> Frames(const CTextBox* b, int n) {
    std::vector<Alphas> out;
    for (int i = 0; i < n; ++i) {
      TextBoxes_UpdateReveals();
      out.push_back(Now(b));
    }
    return out;
  }

 private:
  int32_t savedFlags_ = ConfigFlags;
  int32_t savedSpeed_ = SysSettings.textSpeed;
};

TEST_F(RevealTest, AlphaPerFrameByModeAndSpeed) {
  const Alphas done = {255, 255, 255};
  struct Row {
    const char* what;
    int32_t mode, speed;
    std::vector<Alphas> frames;  // the reveal ends after the last
  } rows[] = {
      // delay 50, clock step 20, fade 5: a character every 2.5 frames, each in 5 frames.
      {"mode 0, speed 50", 0, 50,
       {{0, 0, 0}, {51, 0, 0}, {102, 0, 0}, {153, 0, 0}, {204, 51, 0}, {255, 102, 0}, {255, 153, 51},
        {255, 204, 102}, {255, 255, 153}, {255, 255, 204}, done}},
      {"mode 0, speed 0: all at once", 0, 0, {{0, 0, 0}, done}},
      {"mode 0, speed 100: all at once", 0, 100, {{0, 0, 0}, done}},
      {"mode 1", 1, 50, {{0, 0, 0}, {128, 0, 0}, {255, 0, 0}, {255, 128, 0}, {255, 255, 128}, done}},
      {"mode 2", 2, 50, {{0, 0, 0}, {255, 0, 0}, done}},
      {"mode 3", 3, 0, {{0, 0, 0}, {255, 0, 0}, done}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    CTextBox* b = Box(r.mode, r.speed, "あいう");
    CTextBox::StartReveal(b);
    EXPECT_EQ(Now(b), (Alphas{0, 0, 0}));
    EXPECT_TRUE(TextBoxes_AnyRevealing());
    EXPECT_EQ(Frames(b, static_cast<int>(r.frames.size())), r.frames);
    EXPECT_FALSE(TextBoxes_AnyRevealing());
    TextBoxes_UnregisterAll();
  }
  // Mode 3 starts six characters per frame.
  CTextBox* b = Box(3, 0, "あいうえおかき");
  CTextBox::StartReveal(b);
  EXPECT_EQ(Frames(b, 3), (std::vector<Alphas>{{0, 0, 0, 0, 0, 0, 0},
                                               {255, 0, 0, 0, 0, 0, 0},
                                               {255, 255, 255, 255, 255, 255, 255}}));
}

TEST_F(RevealTest, PrintingAfterAFinishContinuesFromTheClock) {
  CTextBox* b = Box(0, 50, "あい");
  CTextBox::StartReveal(b);
  Frames(b, 2);
  TextBoxes_FinishReveals();
  EXPECT_EQ(Now(b), (Alphas{255, 255}));
  EXPECT_FALSE(TextBoxes_AnyRevealing());
  Print(b, "う");
  CTextBox::StartReveal(b);
  // The new character starts at once (its start is the clock), not after the first two.
  EXPECT_EQ(Frames(b, 7), (std::vector<Alphas>{{255, 255, 0},
                                               {255, 255, 51},
                                               {255, 255, 102},
                                               {255, 255, 153},
                                               {255, 255, 204},
                                               {255, 255, 255},
                                               {255, 255, 255}}));
}

TEST_F(RevealTest, RemovingAGlyphPullsLaterStartsForward) {
  CTextBox* b = Box(0, 50, "あいう");
  CTextBox::StartReveal(b);
  CTextBox::Backspace(b);
  Print(b, "え");
  ASSERT_EQ(b->reveal->bodyCount, 3);
  EXPECT_EQ(b->reveal->body[2].start, 100) << "え takes the start う had";
  // Writing over the first character removes its glyph: the later ones move up and take the
  // start times before them.
  CTextBox::SetCursor(b, 0, 0);
  Print(b, "か");
  ASSERT_EQ(b->reveal->bodyCount, 3);
  EXPECT_EQ(b->reveal->body[0].glyph, b->glyphs[2]);
  EXPECT_EQ(b->reveal->body[0].start, 0);
  EXPECT_EQ(b->reveal->body[1].glyph, b->glyphs[4]);
  EXPECT_EQ(b->reveal->body[1].start, 50);
  EXPECT_EQ(b->reveal->body[2].glyph, b->glyphs[0]);
  EXPECT_EQ(b->reveal->body[2].start, 100);
}

TEST_F(RevealTest, ARepeatingRevealFadesInAgainSixtyFramesAfterCompleting) {
  CTextBox* b = Box(1, 50, nullptr, kTextStyleRepeatReveal);
  Print(b, "あ");  // printing with the finish starts the reveal of this style
  EXPECT_TRUE(TextBoxes_AnyRevealing());
  EXPECT_EQ(Frames(b, 3), (std::vector<Alphas>{{0}, {128}, {255}}));
  EXPECT_FALSE(TextBoxes_AnyRevealing());
  // The next frame schedules the restart; it comes 60 frames later.
  std::vector<Alphas> wait = Frames(b, 61);
  EXPECT_TRUE(TextBoxes_AnyRevealing());
  EXPECT_EQ(wait[59], Alphas{255});
  EXPECT_EQ(wait[60], Alphas{0});
  EXPECT_EQ(Frames(b, 3), (std::vector<Alphas>{{0}, {128}, {255}}));

  // Without a speed in mode 0 it does not repeat.
  TextBoxes_UnregisterAll();
  b = Box(0, 0, nullptr, kTextStyleRepeatReveal);
  Print(b, "あ");
  EXPECT_FALSE(TextBoxes_AnyRevealing());
  Frames(b, 70);
  EXPECT_FALSE(TextBoxes_AnyRevealing());
}

TEST_F(RevealTest, SuspendedAndHiddenBoxesDoNotAdvance) {
  CTextBox* b = Box(1, 50, "あ");
  CTextBox::StartReveal(b);
  CTextBox::SuspendGlyphs(b, true);
  EXPECT_EQ(b->glyphs[0]->state, kGlyphSpriteVisible & ~kGlyphHiddenEffect);
  EXPECT_EQ(Frames(b, 3), (std::vector<Alphas>{{0}, {0}, {0}}));
  CTextBox::SuspendGlyphs(b, false);
  CTextBox::Show(b, 0);
  EXPECT_EQ(Frames(b, 3), (std::vector<Alphas>{{0}, {0}, {0}}));
  CTextBox::Show(b, 1);
  EXPECT_EQ(Frames(b, 3), (std::vector<Alphas>{{0}, {128}, {255}}));
}

}  // namespace
