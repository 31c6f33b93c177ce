// The scroll bar: thumb placement, drags, keys, the wheel, step buttons, targets, the hit areas
// and the saved block; and the bars whose range or travel is below 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fstream>

#include "core/hit_area.h"
#include "graphics/anm.h"
#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "platform/sound/sound_device.h"
#include "platform/window_msg.h"
#include "sound/sound.h"
#include "support/ogg_writer.h"
#include "vm/variables.h"
#include "core/bytes.h"
#include "sound/ogg_fixture.h"
#include "sound/sound.h"
#include "storage/config.h"
#include "storage/loose_files.h"
#include "support/sound_probe.h"
#include "ui/scroll_bar.h"
#include "ui_fixture.h"

namespace {

constexpr int32_t kX = 100, kY = 100;  // where every test bar stands

class ScrollBarTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    Image("bar_v", 20, 220);
    Image("bar_h", 220, 20);
    Image("thumb", 20, 20);
    Image("step", 10, 10);
  }

  // A bar of the orientation with everything given: the bar at (100, 100), 220 long; the thumb
  // at value 0 at its start in the growing direction; travel 200; range low .. high.
  static SCROLLBARDESC Desc(int32_t orientation, int32_t low = 0, int32_t high = 255, int32_t line = 10,
                            int32_t page = 50) {
    SCROLLBARDESC d{};
    d.flags = kScrollBarPlaced | kScrollThumbPlaced | kScrollRangeGiven | kScrollStepsGiven;
    d.orientation = orientation;
    const bool vertical = orientation == 0 || orientation == 2;
    std::strcpy(d.barImage, vertical ? "bar_v" : "bar_h");
    std::strcpy(d.thumbImage, "thumb");
    d.barX = kX;
    d.barY = kY;
    d.barHit[2] = vertical ? 20 : 220;
    d.barHit[3] = vertical ? 220 : 20;
    d.thumbHit[2] = d.thumbHit[3] = 20;
    d.thumbX = orientation == 3 ? kX + 200 : kX;
    d.thumbY = orientation == 2 ? kY + 200 : kY;
    d.travel = 200;
    d.rangeLow = low;
    d.rangeHigh = high;
    d.lineStep = line;
    d.pageStep = page;
    return d;
  }
  std::unique_ptr<CScrollBar> Make(const SCROLLBARDESC& d) {
    auto bar = std::make_unique<CScrollBar>(3, 0);
    EXPECT_EQ(bar->Setup(d), 1);
    return bar;
  }
  static int32_t ThumbX(const CScrollBar& b) {
    int32_t x, y;
    b.ThumbPosition(&x, &y);
    return x;
  }
  static int32_t ThumbY(const CScrollBar& b) {
    int32_t x, y;
    b.ThumbPosition(&x, &y);
    return y;
  }
  // The thumb's distance from its start, along the direction in which the value grows.
  static int32_t Along(const CScrollBar& b) {
    switch (b.Description()->orientation) {
      case 0: return ThumbY(b) - kY;
      case 1: return ThumbX(b) - kX;
      case 2: return kY + 200 - ThumbY(b);
      default: return kX + 200 - ThumbX(b);
    }
  }
};

uintptr_t Wheel(int16_t delta) { return static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16; }

}  // namespace

TEST_F(ScrollBarTest, TheThumbStandsInProportionInEveryOrientation) {
  for (int32_t o = 0; o < 4; ++o) {
    SCOPED_TRACE(o);
    auto bar = Make(Desc(o));
    bar->SetValue(128);
    EXPECT_EQ(bar->Value(), 128);
    EXPECT_EQ(Along(*bar), 100) << "200 x 128 / 255";
    CDisplayObject* thumb = bar->ThumbObject();
    int32_t x = 0, y = 0;
    CDisplayObject::GetPositionInt(thumb, &x, &y);
    EXPECT_EQ(x, ThumbX(*bar));
    EXPECT_EQ(y, ThumbY(*bar));
    // SetValue takes the value with the range's low end and clamps it.
    auto low = Make(Desc(o, -100, 100));
    low->SetValue(-100);
    EXPECT_EQ(low->Value(), 0);
    low->SetValue(500);
    EXPECT_EQ(low->Value(), 200);
    EXPECT_EQ(Along(*low), 200);
    low->SetValue(-1000);
    EXPECT_EQ(low->Value(), 0);
  }
}

TEST_F(ScrollBarTest, DragsPinAtBothEnds) {
  for (int32_t o = 0; o < 4; ++o) {
    SCOPED_TRACE(o);
    auto bar = Make(Desc(o));
    const bool vertical = o == 0 || o == 2;
    const int32_t sign = o < 2 ? 1 : -1;  // pointer movement that grows the value
    auto drag = [&](int32_t d) { return vertical ? bar->Drag(110, 150 + sign * d) : bar->Drag(150 + sign * d, 110); };
    EXPECT_FALSE(drag(10)) << "no drag yet";
    bar->BeginDrag(vertical ? 110 : 150, vertical ? 150 : 110);
    EXPECT_TRUE(drag(100));
    EXPECT_EQ(bar->Value(), 127);  // 100 x 255 / 200
    EXPECT_EQ(Along(*bar), 100);
    EXPECT_TRUE(drag(-30));
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_EQ(Along(*bar), 0);
    EXPECT_TRUE(drag(1000));
    EXPECT_EQ(bar->Value(), 255);
    EXPECT_EQ(Along(*bar), 200);
    bar->BeginDrag(0, 0);  // ignored while dragging
    EXPECT_TRUE(drag(100));
    EXPECT_TRUE(bar->EndDrag());
    EXPECT_FALSE(bar->EndDrag());
    EXPECT_EQ(bar->Value(), 127);
    EXPECT_EQ(Along(*bar), 99) << "snapped to the value";
  }
}

TEST_F(ScrollBarTest, OneWheelMessageMovesOneLine) {
  struct CASE {
    int32_t orientation;
    int16_t delta;
    int32_t result;  // from value 100, line 10; the returned value with the low end (0)
  };
  const CASE cases[] = {
      {0, -360, 110}, {1, -120, 110}, {0, 240, 90}, {2, -360, 90}, {3, 120, 110}, {0, -60, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.orientation) + " " + std::to_string(c.delta));
    auto bar = Make(Desc(c.orientation));
    bar->SetValue(100);
    EXPECT_EQ(bar->OnWheel(Wheel(c.delta)), c.result);
    EXPECT_EQ(bar->Value(), c.result == 0 ? 100 : c.result);
  }
  auto low = Make(Desc(0, 1000, 1255));
  low->SetValue(1000);
  EXPECT_EQ(low->OnWheel(Wheel(-120)), 1010) << "the value with the range's low end";
}

TEST_F(ScrollBarTest, TheKeyTable) {
  struct CASE {
    int32_t orientation;
    int32_t key;
    int32_t from, to;  // to -1: the key is not handled
  };
  const CASE cases[] = {
      {1, PLAT_VK_RIGHT, 254, 255},  // range - 1, line 10: the range
      {1, PLAT_VK_LEFT, 100, 90},     {1, PLAT_VK_UP, 100, 100},    {1, PLAT_VK_DOWN, 100, 100},
      {0, PLAT_VK_DOWN, 100, 110},    {0, PLAT_VK_UP, 5, 0},        {0, PLAT_VK_LEFT, 100, 100},
      {2, PLAT_VK_UP, 100, 110},      {2, PLAT_VK_DOWN, 100, 90},   {3, PLAT_VK_LEFT, 100, 110},
      {3, PLAT_VK_RIGHT, 100, 90},    {0, PLAT_VK_PRIOR, 100, 50},  {0, PLAT_VK_NEXT, 100, 150},
      {2, PLAT_VK_PRIOR, 100, 150},   {3, PLAT_VK_NEXT, 100, 50},   {1, PLAT_VK_END, 100, 255},
      {1, PLAT_VK_HOME, 100, 0},      {2, PLAT_VK_END, 100, 0},     {3, PLAT_VK_HOME, 100, 255},
      {0, PLAT_VK_NEXT, 240, 255},    {0, 'A', 100, -1},            {0, PLAT_VK_RETURN, 100, -1},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.orientation) + " key " + std::to_string(c.key));
    auto bar = Make(Desc(c.orientation));
    bar->SetValue(c.from);
    EXPECT_EQ(bar->OnKey(c.key), c.to);
    EXPECT_EQ(bar->Value(), c.to < 0 ? c.from : c.to);
    if (c.to >= 0) {
      EXPECT_EQ(Along(*bar), 200 * c.to / 255);
    }
  }
  CScrollBar bare(0, 0);
  EXPECT_EQ(bare.OnKey(PLAT_VK_END), -1) << "not set up";
}

TEST_F(ScrollBarTest, StepButtons) {
  struct CASE {
    int32_t orientation;
    int32_t action;
    int32_t result, value;  // from value 100, line 10, page 50
  };
  const CASE cases[] = {
      {0, 1, 0, 110}, {0, 2, 0, 90},  {0, 3, 0, 150}, {0, 4, 0, 50},     {0, 5, 0, 0},
      {0, 6, 0, 255}, {2, 5, 0, 255}, {3, 6, 0, 0},   {0, 0x800000, 0x800000, 100}, {0, 77, 0, 100},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::to_string(c.orientation) + " action " + std::to_string(c.action));
    auto bar = Make(Desc(c.orientation));
    SCROLLITEMDESC item{};
    std::strcpy(item.image, "step");
    item.action = c.action;
    ASSERT_EQ(bar->AddItem(item), 1);
    bar->SetValue(100);
    EXPECT_EQ(bar->Decide(0), c.result);
    EXPECT_EQ(bar->Value(), c.value);
    EXPECT_EQ(bar->ItemState(0), kScrollItemPressed);
  }
  // Nothing, the thumb or the bar hovered: nothing decided. A click during a drag only ends it.
  auto bar = Make(Desc(0));
  SCROLLITEMDESC item{};
  std::strcpy(item.image, "step");
  item.action = 1;
  ASSERT_EQ(bar->AddItem(item), 1);
  for (int32_t hovered : {-1, kScrollThumbItem, kScrollTrackItem}) {
    bar->Select(hovered);
    EXPECT_EQ(bar->Decide(-2), -1) << hovered;
  }
  bar->SetValue(100);
  bar->BeginDrag(110, 110);
  EXPECT_EQ(bar->Decide(0), -1);
  EXPECT_FALSE(bar->Dragging());
  EXPECT_EQ(bar->Value(), 100);
  EXPECT_EQ(bar->Decide(-2), 0);
  EXPECT_EQ(bar->Value(), 110);
}

// Each item state asks the item's animation for its look, and the leave, press and appear
// states send an event whose end the bar hears: an item that left or appeared is idle again,
// a pressed one hovered. Hiding stops the items' players.
TEST_F(ScrollBarTest, ItemsPlayTheLookOfEachStateAndHearTheEndOfTheirEvents) {
  EndingAnm("step.anm");
  auto bar = Make(Desc(0));
  SCROLLITEMDESC item{};
  std::strcpy(item.image, "step");
  item.action = 1;
  ASSERT_EQ(bar->AddItem(item), 1);
  ASSERT_EQ(bar->AddItem(item), 1);
  CDisplayObject* obj = bar->ItemObject(0);
  ASSERT_NE(obj, nullptr);
  CDisplayObject::LoadAnm(obj, 0, "step.anm");
  const CAnmPlayer* player = obj->anim[0];
  ASSERT_NE(player, nullptr);
  struct STEP {
    const char* what;
    void (*act)(CScrollBar*);
    int32_t uiState, tracks;  // the look asked, and its tracks (2 when an event follows it)
    int32_t state, stateAfter;  // the item's state at once, and once its animation has run
  };
  const STEP steps[] = {
      {"shown: appearing", [](CScrollBar* b) { b->Show(); }, 1, 2, kScrollItemAppearing, kScrollItemIdle},
      {"hovered", [](CScrollBar* b) { b->Select(0); }, 3, 1, kScrollItemHovered, kScrollItemHovered},
      {"left", [](CScrollBar* b) { b->Select(1); }, 4, 2, kScrollItemLeaving, kScrollItemIdle},
      {"pressed: hovered first", [](CScrollBar* b) { b->Decide(0); }, 5, 2, kScrollItemPressed, kScrollItemHovered},
      {"pressed again", [](CScrollBar* b) { b->Decide(-2); }, 5, 2, kScrollItemPressed, kScrollItemHovered},
      {"disabled", [](CScrollBar* b) { b->SetItemState(0, kScrollItemDisabled, 1); }, 11, 1, kScrollItemDisabled,
       kScrollItemDisabled},
      {"recorded only: no look", [](CScrollBar* b) { b->SetItemState(0, kScrollItemIdle, 0); }, 11, 0,
       kScrollItemIdle, kScrollItemIdle},
  };
  for (const STEP& s : steps) {
    SCOPED_TRACE(s.what);
    s.act(bar.get());
    EXPECT_EQ(player->UiState(), s.uiState);
    EXPECT_EQ(player->TrackCount(), s.tracks);
    EXPECT_EQ(bar->ItemState(0), s.state);
    for (int i = 0; i < 3; ++i) AnmRunList_Frame();
    EXPECT_EQ(bar->ItemState(0), s.stateAfter);
  }
  bar->Decide(0);
  EXPECT_NE(player->Tracks(), nullptr);
  bar->Hide();
  EXPECT_EQ(player->Tracks(), nullptr) << "hiding stops the players";
  // A bar deleted while an event is pending: its lingering object hears nothing of it.
  bar->Show();
  EXPECT_NE(player->Tracks(), nullptr);
  bar.reset();
  for (int i = 0; i < 3; ++i) AnmRunList_Frame();
}

TEST_F(ScrollBarTest, RangesAndTravelsBelowOnePinTheValue) {
  // No images: only the description.
  CScrollBar bare(0, 0);
  SCROLLBARDESC none{};
  none.targetKind = kScrollTargetNone;
  EXPECT_EQ(bare.Setup(none), 1);
  bare.SetValue(50);
  EXPECT_EQ(bare.Value(), 0);
  EXPECT_EQ(bare.OnWheel(Wheel(-120)), 0);
  EXPECT_FALSE(bare.JumpTo(10, 10));

  // A thumb as long as its bar: travel 0.
  SCROLLBARDESC d = Desc(0);
  d.travel = 0;
  auto still = Make(d);
  still->SetValue(200);
  EXPECT_EQ(Along(*still), 0);
  still->BeginDrag(110, 110);
  still->Drag(110, 300);
  EXPECT_EQ(still->Value(), 0);
  EXPECT_EQ(Along(*still), 0);
  still->EndDrag();

  // Scrolling targets: the width beyond the screen (the height for a vertical bar); a target
  // no bigger than the screen has nothing to scroll.
  Image("wide", 1280, 100);
  Image("narrow", 640, 900);
  struct CASE {
    const char* image;
    int32_t orientation;
    int32_t range, line, page;
  };
  const CASE cases[] = {
      {"wide", 1, 0, 1, 1},
      {"narrow", 1, 0, 1, 1},
      {"narrow", 0, 180, 1, 18},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(std::string(c.image) + " " + std::to_string(c.orientation));
    CDisplayObject* target = SceneList_CreateObjectPtr(c.image, -1, 0, 0);
    ASSERT_NE(target, nullptr);
    SCROLLBARDESC s = Desc(c.orientation);
    s.flags = kScrollBarPlaced | kScrollThumbPlaced;
    s.targetKind = kScrollTargetScroll;
    s.target = static_cast<int32_t>(target->id);
    auto bar = Make(s);
    EXPECT_EQ(bar->Maximum(), c.range);
    int32_t line = 0, page = 0;
    EXPECT_FALSE(bar->GetSteps(&line, &page)) << "not given";
    EXPECT_EQ(bar->Description()->lineStep, c.line);
    EXPECT_EQ(bar->Description()->pageStep, c.page);
    bar->SetValue(100);
    EXPECT_EQ(bar->Value(), std::min(100, c.range));
    bar->ApplyValue();
    int32_t x = 0, y = 0;
    CDisplayObject::GetPositionInt(target, &x, &y);
    EXPECT_EQ(c.orientation == 0 ? y : x, -bar->Value());
    SceneList_DeleteObject(target);
  }
}

TEST_F(ScrollBarTest, TargetsTakeTheValue) {
  CDisplayObject* pic = SceneList_CreateObjectPtr("thumb", -1, 0, 0);
  ASSERT_NE(pic, nullptr);
  const SYSSETTINGS saved = SysSettings;
  // The sound thread on the headless device with an effect clip in each group: buffers 0 and 1
  // are the music players', 2 the clip of group 0, 3 the clip of group 1.
  std::filesystem::create_directories(root_ / "se");
  const std::vector<uint8_t> chime = MakeOgg(22050, 1, 0.5, 880, 880).ogg;
  std::ofstream(root_ / "se" / "chime.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(chime.data()), static_cast<std::streamsize>(chime.size()));
  ASSERT_TRUE(LooseFiles_RegisterFolder("se"));
  ASSERT_EQ(Sound_Start(0), 1);
  // A clip that plays keeps its slot: the second one takes another.
  const int32_t first = Sound_LoadEffect("chime", -1, 3, 0);
  ASSERT_GE(first, 0);
  ASSERT_EQ(Sound_Play(first, 1), 1);
  ASSERT_GE(Sound_LoadEffect("chime", -1, 3, 1), 0);
  ASSERT_EQ(SoundProbe_Buffers().size(), 4u);
  struct CASE {
    int32_t kind;
    int32_t low, high;
    int32_t* setting;
    std::vector<size_t> buffers;  // the buffers set to the volume; the others stay
  };
  const CASE cases[] = {
      {kScrollTargetBgm, 0, 10000, &SysSettings.bgmVolume, {0, 1}},
      {kScrollTargetSe, 0, 10000, &SysSettings.seVolume, {2}},
      {kScrollTargetSe2, 0, 10000, &SysSettings.seVolume2, {3}},
      {kScrollTargetVoice, 0, 10000, &SysSettings.voiceVolume, {}},
      {kScrollTargetVoice2, 0, 10000, &SysSettings.voiceVolume2, {}},
  };
  int32_t volume = 4000;
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.kind);
    std::vector<SNDBUFFERSTATE> want = SoundProbe_Buffers();
    for (size_t i : c.buffers) want[i].volume = SoundProbe_Attenuation(volume);
    SCROLLBARDESC d = Desc(1, c.low, c.high);
    d.targetKind = c.kind;
    auto bar = Make(d);
    bar->SetValue(volume);
    EXPECT_EQ(bar->ApplyValue(), 1);
    EXPECT_EQ(*c.setting, volume);
    const std::vector<SNDBUFFERSTATE> got = SoundProbe_Buffers();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].volume, want[i].volume) << "buffer " << i;
    volume += 1000;  // each case a volume of its own
  }
  Sound_Stop();
  SysSettings = saved;
  SCROLLBARDESC a = Desc(1);
  a.flags &= ~kScrollRangeGiven;
  a.targetKind = kScrollTargetAlpha;
  a.target = static_cast<int32_t>(pic->id);
  auto alpha = Make(a);
  EXPECT_EQ(alpha->Maximum(), 255);
  alpha->SetValue(77);
  alpha->ApplyValue();
  EXPECT_EQ(CDisplayObject::GetAlpha(pic), 77);
  SceneList_DeleteObject(pic);
}

// The voice targets set the volume of the voices that play: kind 5 every named voice, kind 7
// the voice of id -2 (the sound thread runs on the headless device; its mix is read back).
TEST_F(ScrollBarTest, VoiceTargetsSetTheVolumeOfThePlayingVoices) {
  std::vector<int16_t> tone(22050);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(8000.0 * std::sin(0.05 * static_cast<double>(i)));
  const std::vector<uint8_t> ogg = OggWriter_Encode(tone, 1, 22050);
  ASSERT_FALSE(ogg.empty());
  std::filesystem::create_directories(root_ / "voice");
  {
    std::ofstream f(root_ / "voice" / "line.ogg", std::ios::binary);
    f.write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
  }
  const SYSSETTINGS saved = SysSettings;
  ASSERT_EQ(Sound_Start(0), 1);
  // What the mix carries over 100 ms once every request before has been served.
  auto level = [] {
    Sound_IsAnyVoicePlaying();
    int64_t sum = 0;
    for (int chunk = 0; chunk < 10; ++chunk) {
      int16_t mix[882];
      EXPECT_EQ(PlatSound_RenderHeadless(mix, 441), SndResult::Ok);
      for (int16_t v : mix) sum += std::abs(v);
    }
    return sum;
  };
  const struct {
    int32_t kind, voiceId;
    int32_t* setting;
  } cases[] = {{kScrollTargetVoice, 3, &SysSettings.voiceVolume}, {kScrollTargetVoice2, -2, &SysSettings.voiceVolume2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    ASSERT_GT(Sound_PlayVoice("line", 3, c.voiceId, 10000, 1), 0);
    EXPECT_GT(level(), 100000) << "the voice plays";
    SCROLLBARDESC d = Desc(1, 0, 10000);
    d.targetKind = c.kind;
    auto bar = Make(d);
    bar->SetValue(0);
    bar->ApplyValue();
    EXPECT_EQ(*c.setting, 0);
    EXPECT_LT(level(), 1000) << "the playing voice took the volume";
    Sound_StopVoice(0, c.voiceId);
  }
  Sound_Stop();
  SysSettings = saved;
}

TEST_F(ScrollBarTest, HitAreasFollowTheThumbInsideTheClip) {
  auto bar = Make(Desc(0));
  SCROLLITEMDESC item{};
  item.flags = kScrollItemPlaced;
  std::strcpy(item.image, "step");
  item.x = 130;
  item.y = 100;
  item.hit[2] = item.hit[3] = 10;
  item.action = 1;
  ASSERT_EQ(bar->AddItem(item), 1);
  EXPECT_EQ(HitArea_FindAt(110, 110, 0), nullptr) << "hidden";
  bar->Show();
  CHitArea* area = HitArea_FindAt(110, 110, 0);
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->ownerKind, kHitOwnerScrollBar);
  EXPECT_EQ(area->priority, kHitPriorityScrollBar);
  EXPECT_EQ(area->HitTest(110, 110, 0), kScrollThumbItem);
  EXPECT_EQ(area->HitTest(110, 250, 0), kScrollTrackItem);
  EXPECT_EQ(area->HitTest(135, 105, 0), 0);
  EXPECT_EQ(area->HitTest(110, 110, 1), -1) << "its level only";
  bar->SetValue(255);
  EXPECT_EQ(area->HitTest(110, 305, 0), kScrollThumbItem);
  // The clip cuts the thumb away when it leaves it.
  bar->SetClipRect(0, 0, 1280, 250);
  bar->SetValue(0);
  EXPECT_EQ(area->HitTest(110, 110, 0), kScrollThumbItem);
  EXPECT_FALSE(bar->JumpTo(110, 300));
  EXPECT_EQ(bar->Value(), 242);  // centred on 300: the thumb at 290, 190 of 200
  EXPECT_NE(area->HitTest(110, 300, 0), kScrollThumbItem) << "cut away";
  EXPECT_TRUE(bar->JumpTo(110, 150));
  EXPECT_EQ(bar->Value(), 51);  // centred on 150: the thumb at 140, 40 of 200
  EXPECT_EQ(area->HitTest(110, 145, 0), kScrollThumbItem);
  // Moving takes everything along.
  EXPECT_TRUE(bar->MoveBy(200, 0));
  EXPECT_EQ(area->HitTest(310, 145, 0), kScrollThumbItem);
  EXPECT_EQ(area->HitTest(335, 105, 0), 0);
  bar->Hide();
  EXPECT_EQ(HitArea_FindAt(310, 145, 0), nullptr);
  EXPECT_FALSE(bar->HasSelection());
  bar.reset();
  EXPECT_EQ(HitArea_First(), nullptr) << "destruction removes the hit area";
}

TEST_F(ScrollBarTest, TheSavedBlock) {
  SCROLLBARDESC d = Desc(1);
  d.flags |= kScrollTakesKeys;
  auto bar = Make(d);
  SCROLLITEMDESC item{};
  std::strcpy(item.image, "step");
  item.action = 6;
  ASSERT_EQ(bar->AddItem(item), 1);
  ASSERT_EQ(bar->AddItem(item), 1);
  bar->Show();
  ASSERT_EQ(bar->Serialize(nullptr), 196u + 2 * 92u);
  std::vector<uint8_t> block(bar->Serialize(nullptr), 0xEE);
  EXPECT_EQ(bar->Serialize(block.data()), block.size());
  EXPECT_EQ(Storage_GetLe32(&block[0]), 2u);
  std::vector<uint8_t> desc(188);
  ScrollBarDesc_ToBytes(*bar->Description(), desc.data());
  EXPECT_TRUE(std::equal(desc.begin(), desc.end(), block.begin() + 4));
  EXPECT_EQ(Storage_GetLe32(&block[4]), 0x1Fu);
  EXPECT_EQ(Storage_GetLe32(&block[4 + 148]), 0u) << "object slots are zero";
  EXPECT_EQ(Storage_GetLe32(&block[4 + 152]), 0u);
  EXPECT_EQ(Storage_GetLe32(&block[192]), 0u);        // item 0
  EXPECT_EQ(Storage_GetLe32(&block[192 + 92]), 1u);   // item 1
  EXPECT_EQ(Storage_GetLe32(&block[192 + 8]), 6u);    // its action
  EXPECT_EQ(Storage_GetLe32(&block[192 + 4 + 84]), static_cast<uint32_t>(kScrollItemAppearing));
  EXPECT_EQ(Storage_GetLe32(&block[block.size() - 4]), 1u) << "shown";
  CScrollBar bare(0, 0);
  EXPECT_EQ(bare.Serialize(nullptr), 0u);
  bar->RemoveAll();
  EXPECT_EQ(bar->Setup(d), 0) << "emptied for good";
}

// The script may move a bar as far as it likes: positions stop at the ends of the int32 range.
TEST_F(ScrollBarTest, FarMovesStopAtTheRangeOfTheNumbers) {
  auto bar = Make(Desc(1));
  SCROLLITEMDESC item{};
  std::strcpy(item.image, "step");
  ASSERT_EQ(bar->AddItem(item), 1);
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(bar->MoveBy(0x7FFFFFF, -0x7FFFFFF));
  EXPECT_EQ(bar->Description()->barRect[2], INT32_MAX);
  EXPECT_EQ(bar->Description()->barY, INT32_MIN);
  for (int i = 0; i < 40; ++i) bar->MoveBy(-0x7FFFFFF, 0x7FFFFFF);
  EXPECT_EQ(bar->Description()->barX, INT32_MIN);
  EXPECT_EQ(bar->Description()->barRect[3], INT32_MAX);
  bar->SetValue(255);
  EXPECT_EQ(bar->Value(), 255);
}
