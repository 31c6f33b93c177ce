// Click rectangles: entering and leaving through the hit areas, clips, moves and the saved form.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/click_rect.h"
#include "core/hitarea_fixture.h"
#include "core/bytes.h"

namespace {
using Decisions = std::vector<std::pair<int32_t, int32_t>>;

Decisions Move(int32_t x, int32_t y, int32_t level = 0) {
  HitArea_OnMouseMove(x, y, level);
  return PopAll();
}

int AreasOf(const CClickRect* r) {
  int n = 0;
  for (CHitArea* a = HitArea_First(); a; a = a->next) n += a->owner == r;
  return n;
}
}  // namespace

TEST_F(HitAreaTest, ClickRectEntersOnTheNextMoveAndLeavesWhenThePointerGoes) {
  ASSERT_NE(ClickRects_Add(1, 100, 100, 200, 200, 0x1000, 0x2000, 0), nullptr);
  EXPECT_EQ(HitArea_PopDecision(nullptr), kHitDecideNone);  // not at once, even under the pointer
  EXPECT_EQ(Move(150, 150), (Decisions{{kHitDecideClickRect, 0x1000}}));
  EXPECT_EQ(Move(160, 160), Decisions{});
  EXPECT_EQ(Move(199, 199), Decisions{});
  EXPECT_EQ(Move(200, 150), (Decisions{{kHitDecideClickRect, 0x2000}}));
  EXPECT_EQ(Move(300, 300), Decisions{});
  EXPECT_EQ(Move(100, 100), (Decisions{{kHitDecideClickRect, 0x1000}}));
  EXPECT_EQ(Move(-1, -1), (Decisions{{kHitDecideClickRect, 0x2000}}));  // off the client area
  EXPECT_EQ(AreasOf(ClickRects_Find(1)), 1);
}

TEST_F(HitAreaTest, MovingFromOneClickRectIntoAnotherEntersBeforeLeaving) {
  ClickRects_Add(1, 0, 0, 100, 100, 0x110, 0x120, 0);
  ClickRects_Add(2, 200, 0, 300, 100, 0x210, 0x220, 0);
  EXPECT_EQ(Move(50, 50), (Decisions{{kHitDecideClickRect, 0x110}}));
  // Rectangles waiting to be entered come before those waiting to be left.
  EXPECT_EQ(Move(250, 50), (Decisions{{kHitDecideClickRect, 0x210}, {kHitDecideClickRect, 0x120}}));
  EXPECT_EQ(Move(50, 50), (Decisions{{kHitDecideClickRect, 0x110}, {kHitDecideClickRect, 0x220}}));
}

TEST_F(HitAreaTest, ClickRectUnderAWidgetStillEnters) {
  FAKEWIDGET buttons;
  MakeArea(kHitPriorityButtonGroup, kHitOwnerButtonGroup, &buttons, {0, 0, 1280, 720});
  ClickRects_Add(1, 0, 0, 100, 100, 0x110, 0x120, 0);
  EXPECT_EQ(Move(50, 50), (Decisions{{kHitDecideClickRect, 0x110}}));
  EXPECT_EQ(buttons.hovered, 0);
}

TEST_F(HitAreaTest, ClickRectLevelClipAndMoves) {
  ClickRects_Add(1, 100, 100, 200, 200, 0x110, 0x120, 1);
  EXPECT_EQ(Move(150, 150, 0), Decisions{});  // another level
  EXPECT_EQ(Move(150, 150, 1), (Decisions{{kHitDecideClickRect, 0x110}}));

  // Updating by key keeps the level and waits for the pointer to enter again.
  CClickRect* r = ClickRects_Add(1, 100, 100, 300, 300, 0x111, 0x121, 4);
  EXPECT_EQ(r->level, 1);
  EXPECT_EQ(Move(150, 150, 1), (Decisions{{kHitDecideClickRect, 0x111}}));

  // The clip counts from the next activation on.
  ClickRects_SetClip(1, 250, 250, 1280, 720);
  EXPECT_EQ(Move(400, 400, 1), (Decisions{{kHitDecideClickRect, 0x121}}));
  EXPECT_EQ(Move(150, 150, 1), Decisions{});
  EXPECT_EQ(Move(260, 260, 1), (Decisions{{kHitDecideClickRect, 0x111}}));

  // Nothing visible: neither entered nor left again.
  ClickRects_SetClip(1, 0, 0, 10, 10);
  ClickRects_Offset(1, 0, 0);  // activates with the new clip
  EXPECT_EQ(Move(150, 150, 1), Decisions{});
  EXPECT_EQ(Move(5, 5, 1), Decisions{});

  ClickRects_SetClip(1, 0, 0, 1280, 720);
  ClickRects_Offset(1, 500, 0);  // now 600..800
  EXPECT_EQ(r->rect.left, 600);
  EXPECT_EQ(r->rect.right, 800);
  EXPECT_EQ(Move(150, 150, 1), Decisions{});
  EXPECT_EQ(Move(700, 150, 1), (Decisions{{kHitDecideClickRect, 0x111}}));

  // Removing it takes its areas and its queued decisions.
  HitArea_OnMouseMove(0, 0, 1);
  ClickRects_Remove(1);
  EXPECT_EQ(PopAll(), Decisions{});
  EXPECT_EQ(HitArea_First(), nullptr);
  EXPECT_EQ(ClickRects_Find(1), nullptr);
  ClickRects_Remove(1);  // an unused key does nothing
  ClickRects_Offset(1, 5, 5);
}

TEST_F(HitAreaTest, ClickRectsSavedFormAndRestore) {
  ClickRects_Add(7, 10, 20, 30, 40, 0x100, 0x200, 0);
  ClickRects_Add(3, -5, 0, 50, 60, 0x300, -1, 2);
  ClickRects_SetClip(3, 0, 0, 20, 20);  // not saved
  const uint32_t size = ClickRects_Serialize(nullptr);
  ASSERT_EQ(size, 4u + 2 * kClickRectRecordBytes);
  std::vector<uint8_t> block(size);
  EXPECT_EQ(ClickRects_Serialize(block.data()), size);
  const int32_t want[] = {2, 10, 20, 30, 40, 0x100, 0x200, 7, 0, -5, 0, 50, 60, 0x300, -1, 3, 2};
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(Storage_GetLeI32(block.data() + 4 * i), want[i]) << "word " << i;
  }

  // Entered before the save; after the load it waits to be entered again.
  EXPECT_EQ(Move(15, 25), (Decisions{{kHitDecideClickRect, 0x100}}));
  ClickRects_Add(9, 0, 0, 5, 5, 1, 2, 0);
  block.push_back(0xEE);  // what follows the block in a save
  EXPECT_EQ(ClickRects_Restore(block.data(), static_cast<uint32_t>(block.size())), size);
  EXPECT_EQ(ClickRects_Find(9), nullptr);
  EXPECT_EQ(Move(16, 25), (Decisions{{kHitDecideClickRect, 0x100}}));
  CClickRect* r = ClickRects_Find(3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->level, 2);
  EXPECT_EQ(r->clip.right, 1280);
  EXPECT_EQ(ClickRects_First()->key, 7);  // the saved order

  // A block that does not hold what its count says changes nothing.
  std::vector<uint8_t> bad = block;
  Storage_PutLeI32(bad.data(), 3);
  EXPECT_EQ(ClickRects_Restore(bad.data(), size), 0u);
  Storage_PutLeI32(bad.data(), -1);
  EXPECT_EQ(ClickRects_Restore(bad.data(), size), 0u);
  EXPECT_EQ(ClickRects_Restore(block.data(), 3), 0u);
  EXPECT_EQ(ClickRects_Serialize(nullptr), size);

  const uint8_t empty[4] = {};
  EXPECT_EQ(ClickRects_Restore(empty, 4), 4u);
  EXPECT_EQ(ClickRects_First(), nullptr);
  EXPECT_EQ(HitArea_First(), nullptr);
}
