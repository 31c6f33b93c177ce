// The choice list: layout by count, the room rule, keys, highlight and decide, taken style.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/hit_area.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_texture.h"
#include "graphics/gfx_lifecycle.h"
#include "core/sys_settings.h"
#include "platform/sound/sound_device.h"
#include "sound/sound.h"
#include "support/golden.h"
#include "support/ogg_writer.h"
#include "vm/system_data.h"
#include "text/glyph_sprites.h"
#include "text/text_system.h"
#include "ui/choice_list.h"
#include "ui_fixture.h"

namespace {

class ChoiceListTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    if (HasFatalFailure()) return;
    TextSys_Init();
  }
  void TearDown() override {
    delete list_;
    list_ = nullptr;
    GlyphSprites_FlushDeleted();
    TextSys_Shutdown();
    WidgetTest::TearDown();
  }
  // A list whose frame and hover images are w x h (images are cached by name: one name a size).
  CTextBrunch* Make(int32_t w, int32_t h) {
    frame_ = "frame" + std::to_string(w) + "x" + std::to_string(h);
    hover_ = "hover" + std::to_string(w) + "x" + std::to_string(h);
    Image(frame_, w, h, 0xFF202060u);
    Image(hover_, w, h, 0xFF6060C0u);
    list_ = new CTextBrunch();
    CHOICESTYLEDESC normal{hover_.c_str(), frame_.c_str(), 0xFFFFFF, 0xFFFF00, 0xFF0000, 0, nullptr, nullptr, nullptr};
    CHOICESTYLEDESC taken{hover_.c_str(), frame_.c_str(), 0x808080, 0xFFFF00, 0xFF0000, 0, nullptr, nullptr, nullptr};
    list_->SetStyles(normal, taken);
    return list_;
  }
  static int32_t Top(const CTextBrunch* l, int32_t i) {
    int32_t r[4] = {};
    EXPECT_TRUE(l->GetRect(i, r));
    return r[1];
  }
  static int32_t LiveGlyphs() {
    int32_t n = 0;
    for (int32_t i = 0; i < kGlyphSpriteSlots; ++i) {
      const GLYPHSPRITE* g = GlyphSprites_Slot(i);
      if (g && !(g->frameFlags & kGlyphDeleted)) ++n;
    }
    return n;
  }
  static uint32_t FirstColour(const CTextBrunch* l, int32_t i) {
    const TEXTLINE* line = l->Line(i);
    return line && line->glyphs[0] ? line->glyphs[0]->colors[0] : 0xDEADu;
  }

  CTextBrunch* list_ = nullptr;
  std::string frame_, hover_;
};

TEST_F(ChoiceListTest, RowsByCount) {
  struct ROW {
    int32_t count, height;
    std::vector<int32_t> tops;
  };
  const ROW rows[] = {
      {1, 60, {204}},
      {2, 60, {172, 251}},
      {5, 90, {25, 104, 183, 262, 341}},  // whatever the frame height
      {6, 100, {48, 152, 256, 360, 464, 568}},
  };
  for (const ROW& r : rows) {
    SCOPED_TRACE(r.count);
    delete list_;
    CTextBrunch* l = Make(400, r.height);
    for (int32_t i = 0; i < r.count; ++i) EXPECT_EQ(l->AddChoice("ab", 100 + i, 0), i);
    for (int32_t i = 0; i < r.count; ++i) EXPECT_EQ(Top(l, i), r.tops[static_cast<size_t>(i)]) << i;
    int32_t rect[4];
    ASSERT_TRUE(l->GetRect(0, rect));
    EXPECT_EQ(rect[0], 440);
    EXPECT_EQ(rect[2], 840);
    EXPECT_EQ(rect[3] - rect[1], r.height);
  }
}

TEST_F(ChoiceListTest, NoRoomRefusesAndFreesTheChoice) {
  CTextBrunch* l = Make(400, 110);
  for (int32_t i = 0; i < 6; ++i) ASSERT_EQ(l->AddChoice("choice", i, 0), i);
  GlyphSprites_FlushDeleted();
  const int32_t glyphs = LiveGlyphs();
  EXPECT_EQ(glyphs, 36);
  EXPECT_EQ(l->AddChoice("seventh", 7, 0), -1);  // 7 x 110 = 770 > 720 even without gaps
  EXPECT_EQ(l->ChoiceCount(), 6);
  GlyphSprites_FlushDeleted();
  EXPECT_EQ(LiveGlyphs(), glyphs) << "the refused choice's glyphs are freed at once";
  EXPECT_EQ(Top(l, 0), (720 - 6 * 114) / 2);  // the six keep their layout
}

TEST_F(ChoiceListTest, KeysHighlightWrapAndDecide) {
  CTextBrunch* l = Make(300, 50);
  EXPECT_EQ(l->OnKey(40), -1);  // an empty list stays without highlight
  EXPECT_EQ(l->Selected(), -1);
  for (int32_t i = 0; i < 3; ++i) l->AddChoice("x", 10 * (i + 1), 0);
  l->Show();
  struct STEP {
    int32_t key, result, selected;
  };
  const STEP steps[] = {
      {13, -1, 0},  // the first key only highlights choice 0
      {38, -1, 2},  // Up on the first wraps to the last
      {40, -1, 0},  // Down on the last wraps to the first
      {39, -1, 1}, {37, -1, 0}, {65, -1, 0}, {40, -1, 1},
      {32, 20, 1},  // Space decides
      {13, 20, 1},
  };
  for (const STEP& s : steps) {
    SCOPED_TRACE(s.key);
    EXPECT_EQ(l->OnKey(s.key), s.result);
    EXPECT_EQ(l->Selected(), s.selected);
  }
  EXPECT_EQ(FirstColour(l, 1), 0xFF0000u) << "the decide colour";
  EXPECT_EQ(FirstColour(l, 0), 0xFFFFFFu);
}

TEST_F(ChoiceListTest, HoverDecideByMouseAndTakenStyle) {
  ASSERT_NE(SystemData_Load(16, 16, 16, 16), 0);
  ASSERT_EQ(SystemData_SetChoiceTaken(7), 1);
  CTextBrunch* l = Make(300, 50);
  l->AddChoice("a", 100, 0);
  l->AddChoice("b", 200, 7);
  l->AddChoice("c", 300, 8);
  EXPECT_FALSE(l->IsTakenStyle(0));
  EXPECT_TRUE(l->IsTakenStyle(1));
  EXPECT_FALSE(l->IsTakenStyle(2));
  EXPECT_EQ(FirstColour(l, 1), 0x808080u);
  EXPECT_EQ(l->Decide(-2), -1);  // nothing highlighted
  l->Show();
  l->Select(-2);
  EXPECT_EQ(l->Selected(), 0);
  EXPECT_EQ(FirstColour(l, 0), 0xFFFF00u);
  l->Select(-2);  // something is highlighted: nothing
  EXPECT_EQ(l->Selected(), 0);
  // A click on a choice that is not highlighted highlights it, then decides it.
  EXPECT_FALSE(SystemData_IsChoiceTaken(8));
  EXPECT_EQ(l->Decide(2), 300);
  EXPECT_EQ(l->Selected(), 2);
  EXPECT_EQ(FirstColour(l, 0), 0xFFFFFFu);
  EXPECT_EQ(FirstColour(l, 2), 0xFF0000u);
  EXPECT_TRUE(SystemData_IsChoiceTaken(8));
  SystemData_Free();
}

TEST_F(ChoiceListTest, ShowHideAndTheHitArea) {
  CTextBrunch* l = Make(300, 50);
  l->AddChoice("a", 100, 0);
  l->AddChoice("b", 200, 0);
  const int32_t y = Top(l, 1) + 10;
  CHitArea* area = HitArea_FindAt(640, y, 0);
  EXPECT_EQ(area, nullptr) << "hidden: no hit";
  EXPECT_EQ(l->Line(0)->glyphs[0]->state, kGlyphSpriteVisible & ~kGlyphHiddenChoice);
  l->Show();
  area = HitArea_FindAt(640, y, 0);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->owner, l);
  EXPECT_EQ(area->HitTest(640, y, 0), 1);
  EXPECT_EQ(l->Line(0)->glyphs[0]->state, kGlyphSpriteVisible);
  EXPECT_EQ(HitArea_FindAt(640, y, 1), nullptr) << "only at level 0";
  l->Hide();
  EXPECT_EQ(HitArea_FindAt(640, y, 0), nullptr);
  EXPECT_FALSE(l->IsShown());
}

// The list's sounds play centred: show, hover and decide each reach both speakers alike (the
// sound thread runs on the headless device; what it mixes is read back).
TEST_F(ChoiceListTest, ShowHoverAndDecideSoundsPlayCentred) {
  // A mono tone per sound in the sound effects' folder.
  std::vector<int16_t> tone(22050 / 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000.0 * std::sin(0.06 * static_cast<double>(i)));
  const std::vector<uint8_t> ogg = OggWriter_Encode(tone, 1, 22050);
  ASSERT_FALSE(ogg.empty());
  std::filesystem::create_directories(root_ / "se");
  for (const char* name : {"show_se", "hover_se", "decide_se"}) {
    std::ofstream f(root_ / "se" / (std::string(name) + ".ogg"), std::ios::binary);
    f.write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
  }
  const SYSSETTINGS saved = SysSettings;
  SysSettings.seVolume2 = 10000;  // the list's sounds are of group 1
  ASSERT_EQ(Sound_Start(0), 1);
  Sound_SetGroupVolume(10000, 1);
  Image("frame", 300, 50);
  list_ = new CTextBrunch();
  const CHOICESTYLEDESC normal{nullptr, "frame", 0xFFFFFF, 0xFFFF00, 0xFF0000, 0, "show_se", "hover_se", "decide_se"};
  list_->SetStyles(normal, normal);
  list_->AddChoice("a", 100, 0);
  list_->AddChoice("b", 200, 0);
  // What both channels carry over 100 ms of the mix.
  auto levels = [](int64_t* left, int64_t* right) {
    Sound_IsAnyVoicePlaying();  // an answered query: every request before it was served
    *left = *right = 0;
    for (int chunk = 0; chunk < 10; ++chunk) {
      int16_t mix[882];
      ASSERT_EQ(PlatSound_RenderHeadless(mix, 441), SndResult::Ok);
      for (int i = 0; i < 441; ++i) {
        *left += std::abs(mix[2 * i]);
        *right += std::abs(mix[2 * i + 1]);
      }
    }
  };
  const struct {
    const char* what;
    void (*act)(CTextBrunch*);
  } steps[] = {
      {"show", [](CTextBrunch* l) { l->Show(); }},
      {"hover", [](CTextBrunch* l) { l->Select(1); }},
      {"decide", [](CTextBrunch* l) { l->Decide(-2); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act(list_);
    int64_t left = 0, right = 0;
    levels(&left, &right);
    EXPECT_GT(left, 0) << "the sound plays";
    EXPECT_EQ(left, right) << "centred, not hard left";
    Sound_Unload(-3, 0);
  }
  Sound_Stop();
  SysSettings = saved;
}

// What the player sees: three framed choices, the middle one hovered (its hover image and
// text colour).
TEST_F(ChoiceListTest, GoldenFrameWithOneChoiceHovered) {
  CTextBrunch* l = Make(400, 50);
  l->AddChoice("Stay a while", 1, 0);
  l->AddChoice("Walk home", 2, 0);
  l->AddChoice("Ask her name", 3, 0);
  l->Show();
  l->Select(1);
  Gfx_Frame(1);
  std::vector<uint32_t> screen(size_t{1280} * 720);
  ASSERT_TRUE(GfxDevice_ReadBackBuffer(screen.data(), 0, 0, 1280, 720, 1280 * 4));
  int32_t first[4], last[4];
  ASSERT_TRUE(l->GetRect(0, first));
  ASSERT_TRUE(l->GetRect(2, last));
  const int32_t w = first[2] - first[0] + 20, h = last[3] - first[1] + 20;
  std::vector<uint32_t> part(static_cast<size_t>(w) * h);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c)
      part[static_cast<size_t>(r) * w + c] = screen[static_cast<size_t>(first[1] - 10 + r) * 1280 + first[0] - 10 + c];
  EXPECT_TRUE(Golden_Match("ui/choice_hovered", Png_FromBgra(reinterpret_cast<const uint8_t*>(part.data()),
                                                           static_cast<uint32_t>(w), static_cast<uint32_t>(h),
                                                           static_cast<uint32_t>(w) * 4)));
}

}  // namespace
