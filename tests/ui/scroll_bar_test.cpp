// The scroll bar: thumb placement, drags, keys, the wheel, step buttons, targets, the hit areas
// and the saved block; and the bars whose range or travel is below 1.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/hit_area.h"
#include "core/seam_trace.h"
#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "platform/window_msg.h"
#include "vm/variables.h"
#include "core/bytes.h"
#include "storage/config.h"
#include "ui/scroll_bar.h"
#include "ui_fixture.h"

namespace {

constexpr int32_t kX = 100, kY = 100;  // where every test bar stands

// Builds bars of one standard geometry, so the expected numbers in the tests can be worked out by
// hand: a travel of 200 pixels for a range that is 255 unless a test gives another.
class ScrollBarTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // A bar 220 long and a thumb of 20 leave the travel of 200 that Desc states.
    Image("bar_v", 20, 220);
    Image("bar_h", 220, 20);
    Image("thumb", 20, 20);
    Image("step", 10, 10);
  }

  // A bar of the orientation with everything given: the bar at (100, 100), 220 long; the thumb
  // at value 0 at its start in the growing direction; travel 200; range low .. high.
  static SCROLLBARDESC Desc(int32_t orientation, int32_t low = 0, int32_t high = 255, int32_t line = 10,
                            int32_t page = 50) {
    // Zeroed first, so whatever a test does not set, such as the target, is 0.
    SCROLLBARDESC d{};
    d.flags = kScrollBarPlaced | kScrollThumbPlaced | kScrollRangeGiven | kScrollStepsGiven;
    d.orientation = orientation;
    // The value grows downwards in orientation 0, to the right in 1, upwards in 2 and to the left
    // in 3, so the even ones are vertical.
    const bool vertical = orientation == 0 || orientation == 2;
    std::strcpy(d.barImage, vertical ? "bar_v" : "bar_h");
    std::strcpy(d.thumbImage, "thumb");
    d.barX = kX;
    d.barY = kY;
    // The first two numbers of the hit rectangle stay 0, so these two equal the size of the
    // picture.
    d.barHit[2] = vertical ? 20 : 220;
    d.barHit[3] = vertical ? 220 : 20;
    d.thumbHit[2] = d.thumbHit[3] = 20;
    // In orientations 2 and 3 value 0 lies at the far end, so the thumb starts at 100 + 200 = 300.
    d.thumbX = orientation == 3 ? kX + 200 : kX;
    d.thumbY = orientation == 2 ? kY + 200 : kY;
    d.travel = 200;
    d.rangeLow = low;
    d.rangeHigh = high;
    d.lineStep = line;
    d.pageStep = page;
    return d;
  }
  // The caller owns the bar, and destroying it also removes its hit area. A failed Setup is
  // reported, but the bar is still returned, since a gtest ASSERT cannot be used in a function
  // that returns a value.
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
    // The last two orientations count back from 300, so a thumb at 200 is 100 along in each of the
    // four.
    switch (b.Description()->orientation) {
      case 0: return ThumbY(b) - kY;
      case 1: return ThumbX(b) - kX;
      case 2: return kY + 200 - ThumbY(b);
      default: return kX + 200 - ThumbX(b);
    }
  }
};

// The delta sits in the high word, as in a Windows wheel message. Going through uint16_t keeps the
// sign from spreading into higher bits: -120 becomes 0xFF88 and the result 0xFF880000.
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
    // The display object itself must stand where ThumbPosition says, not just the computed
    // position.
    CDisplayObject::GetPositionInt(thumb, &x, &y);
    EXPECT_EQ(x, ThumbX(*bar));
    EXPECT_EQ(y, ThumbY(*bar));
    // SetValue takes the value with the range's low end and clamps it.
    auto low = Make(Desc(o, -100, 100));
    // Value() counts from 0 whatever the low end is: -100 gives 0, and 500 is clamped to 100 and
    // gives 200.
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
    // Takes the distance from the grab point at 150 along the bar and turns its sign for
    // orientations 2 and 3, so a positive distance grows the value in all four. The other
    // coordinate stays at 110.
    auto drag = [&](int32_t d) { return vertical ? bar->Drag(110, 150 + sign * d) : bar->Drag(150 + sign * d, 110); };
    EXPECT_FALSE(drag(10)) << "no drag yet";
    bar->BeginDrag(vertical ? 110 : 150, vertical ? 150 : 110);
    EXPECT_TRUE(drag(100));
    EXPECT_EQ(bar->Value(), 127);  // 100 x 255 / 200
    // During the drag the thumb follows the pointer to the pixel, although value 127 alone would
    // place it at 99.
    EXPECT_EQ(Along(*bar), 100);
    EXPECT_TRUE(drag(-30));
    EXPECT_EQ(bar->Value(), 0);
    EXPECT_EQ(Along(*bar), 0);
    EXPECT_TRUE(drag(1000));
    EXPECT_EQ(bar->Value(), 255);
    EXPECT_EQ(Along(*bar), 200);
    // Were this taken as a new grab point, the next drag would not be measured from 150 and would
    // not give 127 again.
    bar->BeginDrag(0, 0);  // ignored while dragging
    EXPECT_TRUE(drag(100));
    // EndDrag tells whether a drag was under way, so a second call returns false.
    EXPECT_TRUE(bar->EndDrag());
    EXPECT_FALSE(bar->EndDrag());
    EXPECT_EQ(bar->Value(), 127);
    // After the drag the place is worked out from the value again: 200 x 127 / 255 is 99 in whole
    // numbers.
    EXPECT_EQ(Along(*bar), 99) << "snapped to the value";
  }
}

// The size of the delta does not multiply the step: -360 moves 10, just as -120 does. The
// direction is that of the thumb on screen, so turning down lowers the value of a bar that grows
// upwards. A delta of -60 is below one notch of 120 and moves nothing.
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
    // A result of 0 stands for "not moved" in this table, so the value must still be 100.
    EXPECT_EQ(bar->Value(), c.result == 0 ? 100 : c.result);
  }
  // OnWheel returns the value with the low end added, 1000 + 10, unlike Value(), which counts from
  // 0.
  auto low = Make(Desc(0, 1000, 1255));
  low->SetValue(1000);
  EXPECT_EQ(low->OnWheel(Wheel(-120)), 1010) << "the value with the range's low end";
}

// Keys follow the screen and not the value: End goes to the bottom or right end, which is 0 for
// orientations 2 and 3, and Page Up raises the value of a bar that grows upwards. Arrows across
// the bar count as handled and return the value unchanged, while keys the bar does not know return
// -1.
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
      // Whole-number division, as in the bar: value 110 puts the thumb at 22000 / 255 = 86.
      EXPECT_EQ(Along(*bar), 200 * c.to / 255);
    }
  }
  CScrollBar bare(0, 0);
  EXPECT_EQ(bare.OnKey(PLAT_VK_END), -1) << "not set up";
}

// Actions 1 and 2 step a line up and down in value, 3 and 4 a page. 5 and 6 go to the top or left
// end and to the bottom or right end, so orientation 2 gets 255 from action 5. The action 0x800000
// is handed back to the caller with the value untouched; 77 does nothing and returns 0.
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
    // The button counts as pressed in each row, even where its action changes nothing.
    EXPECT_EQ(bar->ItemState(0), kScrollItemPressed);
  }
  // Nothing, the thumb or the bar hovered: nothing decided. A click during a drag only ends it.
  auto bar = Make(Desc(0));
  SCROLLITEMDESC item{};
  std::strcpy(item.image, "step");
  item.action = 1;
  ASSERT_EQ(bar->AddItem(item), 1);
  for (int32_t hovered : {-1, kScrollThumbItem, kScrollTrackItem}) {
    // Decide(-2) acts on the present selection, which is set here; none of these three is a step
    // button.
    bar->Select(hovered);
    EXPECT_EQ(bar->Decide(-2), -1) << hovered;
  }
  bar->SetValue(100);
  bar->BeginDrag(110, 110);
  EXPECT_EQ(bar->Decide(0), -1);
  EXPECT_FALSE(bar->Dragging());
  EXPECT_EQ(bar->Value(), 100);
  // No Select comes in between: this acts on item 0, named by the Decide(0) above even though that
  // call only ended the drag. Now the line step runs, 100 to 110.
  EXPECT_EQ(bar->Decide(-2), 0);
  EXPECT_EQ(bar->Value(), 110);
}

TEST_F(ScrollBarTest, RangesAndTravelsBelowOnePinTheValue) {
  // No images: only the description.
  CScrollBar bare(0, 0);
  // With the range left at 0, Setup still succeeds and any value is clamped to 0.
  SCROLLBARDESC none{};
  none.targetKind = kScrollTargetNone;
  EXPECT_EQ(bare.Setup(none), 1);
  bare.SetValue(50);
  EXPECT_EQ(bare.Value(), 0);
  EXPECT_EQ(bare.OnWheel(Wheel(-120)), 0);
  EXPECT_FALSE(bare.JumpTo(10, 10));

  // A thumb as long as its bar: travel 0.
  SCROLLBARDESC d = Desc(0);
  // A drag divides by the travel, as in 100 x 255 / 200, so a travel of 0 has to be handled apart.
  // Here a drag over 190 pixels ends with value 0, although the range is still 255.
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
  // Only the last row can scroll: a target 900 high on a screen 720 high leaves 180, and the page
  // is a tenth of that, 18. With a range of 0 both steps are still 1, not 0.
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
    // Leaving out the range and step flags makes Setup take both from the target instead of the
    // 255, 10 and 50 that Desc filled in.
    s.flags = kScrollBarPlaced | kScrollThumbPlaced;
    s.targetKind = kScrollTargetScroll;
    s.target = static_cast<int32_t>(target->id);
    auto bar = Make(s);
    EXPECT_EQ(bar->Maximum(), c.range);
    int32_t line = 0, page = 0;
    // The return value tells whether the steps were given by the caller; the description holds the
    // derived ones all the same.
    EXPECT_FALSE(bar->GetSteps(&line, &page)) << "not given";
    EXPECT_EQ(bar->Description()->lineStep, c.line);
    EXPECT_EQ(bar->Description()->pageStep, c.page);
    bar->SetValue(100);
    EXPECT_EQ(bar->Value(), std::min(100, c.range));
    bar->ApplyValue();
    int32_t x = 0, y = 0;
    CDisplayObject::GetPositionInt(target, &x, &y);
    // The target moves against the value: at 100 its top edge stands at -100, which brings lower
    // parts of it into view.
    EXPECT_EQ(c.orientation == 0 ? y : x, -bar->Value());
    SceneList_DeleteObject(target);
  }
}

TEST_F(ScrollBarTest, TargetsTakeTheValue) {
  CDisplayObject* pic = SceneList_CreateObjectPtr("thumb", -1, 0, 0);
  ASSERT_NE(pic, nullptr);
  // ApplyValue writes into the global settings, so they are copied here and put back after the
  // table.
  const SYSSETTINGS saved = SysSettings;
  std::vector<std::string> sound;
  // The hook refers to the local list, so it has to be taken off before the test ends.
  Seam_SetHook([&sound](const SEAMCALL& c, int64_t*) {
    std::string e = c.name;
    for (int i = 0; i < c.argCount; ++i) e += " " + std::to_string(c.args[i]);
    sound.push_back(e);
  });
  struct CASE {
    int32_t kind;
    int32_t low, high;
    int32_t* setting;
    // Null where no sound call is checked; those rows look at the setting alone.
    const char* call;
  };
  const CASE cases[] = {
      {kScrollTargetBgm, 0, 10000, &SysSettings.bgmVolume, "Sound_SetBgmVolume 4000"},
      {kScrollTargetSe, 0, 10000, &SysSettings.seVolume, "Sound_SetGroupVolume 4000 0"},
      {kScrollTargetSe2, 0, 10000, &SysSettings.seVolume2, "Sound_SetGroupVolume 4000 1"},
      {kScrollTargetVoice, 0, 10000, &SysSettings.voiceVolume, nullptr},
      {kScrollTargetVoice2, 0, 10000, &SysSettings.voiceVolume2, nullptr},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.kind);
    sound.clear();
    SCROLLBARDESC d = Desc(1, c.low, c.high);
    d.targetKind = c.kind;
    auto bar = Make(d);
    bar->SetValue(4000);
    EXPECT_EQ(bar->ApplyValue(), 1);
    EXPECT_EQ(*c.setting, 4000);
    if (c.call) {
      // The list was cleared before the bar was made, so a single entry also shows that Setup and
      // SetValue do not touch the sound; only ApplyValue does.
      ASSERT_EQ(sound.size(), 1u);
      EXPECT_EQ(sound[0], c.call);
    }
  }
  Seam_SetHook(nullptr);
  SysSettings = saved;
  SCROLLBARDESC a = Desc(1);
  // With no range given, an alpha target runs from 0 to 255, the span of an alpha value.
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

TEST_F(ScrollBarTest, HitAreasFollowTheThumbInsideTheClip) {
  auto bar = Make(Desc(0));
  SCROLLITEMDESC item{};
  item.flags = kScrollItemPlaced;
  std::strcpy(item.image, "step");
  // The button covers 130 to 140 across and 100 to 110 down, beside the bar, so the point (135,
  // 105) hits it and nothing else.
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
  // This point lies on the bar as well as on the thumb, and the thumb wins. Step buttons answer
  // with their index, here 0.
  EXPECT_EQ(area->HitTest(110, 110, 0), kScrollThumbItem);
  EXPECT_EQ(area->HitTest(110, 250, 0), kScrollTrackItem);
  EXPECT_EQ(area->HitTest(135, 105, 0), 0);
  EXPECT_EQ(area->HitTest(110, 110, 1), -1) << "its level only";
  // The highest value puts the thumb at 300, so 305 is on it.
  bar->SetValue(255);
  EXPECT_EQ(area->HitTest(110, 305, 0), kScrollThumbItem);
  // The clip cuts the thumb away when it leaves it.
  bar->SetClipRect(0, 0, 1280, 250);
  bar->SetValue(0);
  EXPECT_EQ(area->HitTest(110, 110, 0), kScrollThumbItem);
  // The jump sets the value even though it returns false: the thumb now stands at 290, beyond the
  // clip's end at 250, so it is not under the pointer. The jump to 150 below leaves it visible
  // there and returns true.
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
  // Hiding also drops the selection, which would otherwise name an item that can no longer be hit.
  EXPECT_FALSE(bar->HasSelection());
  bar.reset();
  EXPECT_EQ(HitArea_First(), nullptr) << "destruction removes the hit area";
}

// The block is a count of items (4 bytes), the description (188), 92 bytes for each item, and the
// shown flag (4). That makes 196 without items and 380 with the two used here.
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
  // With a null buffer only the size is returned, so a caller can allocate first and write with a
  // second call.
  ASSERT_EQ(bar->Serialize(nullptr), 196u + 2 * 92u);
  // Filled with 0xEE so that a field the bar failed to write could not pass for a zero.
  std::vector<uint8_t> block(bar->Serialize(nullptr), 0xEE);
  EXPECT_EQ(bar->Serialize(block.data()), block.size());
  EXPECT_EQ(Storage_GetLe32(&block[0]), 2u);
  std::vector<uint8_t> desc(188);
  ScrollBarDesc_ToBytes(*bar->Description(), desc.data());
  EXPECT_TRUE(std::equal(desc.begin(), desc.end(), block.begin() + 4));
  // Five bits: the four flags set by Desc and kScrollTakesKeys.
  EXPECT_EQ(Storage_GetLe32(&block[4]), 0x1Fu);
  EXPECT_EQ(Storage_GetLe32(&block[4 + 148]), 0u) << "object slots are zero";
  EXPECT_EQ(Storage_GetLe32(&block[4 + 152]), 0u);
  EXPECT_EQ(Storage_GetLe32(&block[192]), 0u);        // item 0
  EXPECT_EQ(Storage_GetLe32(&block[192 + 92]), 1u);   // item 1
  EXPECT_EQ(Storage_GetLe32(&block[192 + 8]), 6u);    // its action
  // An item is its index (4 bytes) and an 88-byte record, whose last number is the item's state.
  EXPECT_EQ(Storage_GetLe32(&block[192 + 4 + 84]), static_cast<uint32_t>(kScrollItemAppearing));
  EXPECT_EQ(Storage_GetLe32(&block[block.size() - 4]), 1u) << "shown";
  CScrollBar bare(0, 0);
  // A bar that was never set up has nothing to save and reports size 0.
  EXPECT_EQ(bare.Serialize(nullptr), 0u);
  // RemoveAll cannot be undone on the same object: a later Setup is refused, so a new CScrollBar
  // is needed.
  bar->RemoveAll();
  EXPECT_EQ(bar->Setup(d), 0) << "emptied for good";
}

// The script may move a bar as far as it likes: positions stop at the ends of the int32 range.
TEST_F(ScrollBarTest, FarMovesStopAtTheRangeOfTheNumbers) {
  auto bar = Make(Desc(1));
  SCROLLITEMDESC item{};
  std::strcpy(item.image, "step");
  ASSERT_EQ(bar->AddItem(item), 1);
  // Twenty moves of 134217727 add up to about 2.68 billion, more than an int32 holds, so a plain
  // sum would wrap around. Each move still reports success.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(bar->MoveBy(0x7FFFFFF, -0x7FFFFFF));
  EXPECT_EQ(bar->Description()->barRect[2], INT32_MAX);
  EXPECT_EQ(bar->Description()->barY, INT32_MIN);
  // Forty moves back are about 5.37 billion, enough to cross the whole int32 range from one end to
  // the other.
  for (int i = 0; i < 40; ++i) bar->MoveBy(-0x7FFFFFF, 0x7FFFFFF);
  EXPECT_EQ(bar->Description()->barX, INT32_MIN);
  EXPECT_EQ(bar->Description()->barRect[3], INT32_MAX);
  // Setting a value places the thumb again, which has to work with positions already at their
  // limits.
  bar->SetValue(255);
  EXPECT_EQ(bar->Value(), 255);
}
