// The hit-area list: order, shapes and their tests, hover, drags, decisions and the queue.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/base_folder.h"
#include "core/hit_area.h"
#include "storage/loose_files.h"
#include "core/hitarea_fixture.h"
#include "support/test_folder.h"

namespace {
// Copies the area pointers in list order, so a test can compare the whole order at once. The copy
// does not follow later changes: call it again after areas were created or removed.
std::vector<CHitArea*> Walk() {
  std::vector<CHitArea*> v;
  for (CHitArea* a = HitArea_First(); a; a = a->next) v.push_back(a);
  return v;
}

// Reads the area's data as int32 values, four to an item in the order left, top, right, bottom:
// item 3 starts at value 12. Data of type kHitDataOutside holds one rectangle, so pass item 0 for
// it. Not for masks, whose data is not rectangles.
IRECT Stored(const CHitArea* a, int32_t item) {
  const int32_t* r = static_cast<const int32_t*>(a->data) + 4 * item;
  return IRECT{r[0], r[1], r[2], r[3]};
}

bool Same(const IRECT& a, const IRECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

// A lower priority number stands nearer the front, and a new area goes before those of its own
// priority. Created as 16, 16, 10, 20, 0, the areas are walked as 0, 10, 16 (b), 16 (a), 20.
TEST_F(HitAreaTest, ListIsOrderedByPriorityNewestFirstAmongEquals) {
  CHitArea* a = HitArea_Create(16, -1);
  CHitArea* b = HitArea_Create(16, -1);
  CHitArea* c = HitArea_Create(10, -1);
  CHitArea* d = HitArea_Create(20, -1);
  CHitArea* e = HitArea_Create(0, -1);
  EXPECT_EQ(Walk(), (std::vector<CHitArea*>{e, c, b, a, d}));
  CHitArea* previous = nullptr;
  // The walk follows next, so the prev links are checked apart: the head's is null and each later
  // one names the area just passed.
  for (CHitArea* x : Walk()) {
    EXPECT_EQ(x->prev, previous);
    previous = x;
  }

  // The later of two equal areas is found first.
  FAKEWIDGET wa, wb;
  CHitArea* first = MakeArea(16, kHitOwnerButtonGroup, &wa, {0, 0, 100, 100});
  CHitArea* second = MakeArea(16, kHitOwnerButtonGroup, &wb, {0, 0, 100, 100});
  ASSERT_NE(first, nullptr);
  // e and c stand ahead of both areas but have neither shape nor owner; the search passes over
  // them and finds the newer of the two that overlap.
  EXPECT_EQ(HitArea_FindAt(50, 50, 0), second);
  second->disabled = 1;
  EXPECT_EQ(HitArea_FindAt(50, 50, 0), first);
}

// SetRect cuts a rectangle to the 1280 x 720 screen and refuses it when nothing is left or the
// item is out of range (0 to 255). A mask differs: an empty rectangle is accepted there and paints
// nothing.
TEST_F(HitAreaTest, RectanglesAreClippedToTheScreenAndItemsChecked) {
  struct CASE {
    const char* what;
    int32_t type;
    IRECT rect;
    int32_t item;
    bool ok;
    IRECT stored;  // for tables and single rectangles
  };
  const CASE cases[] = {
      {"partly off the top left", kHitDataRects, {-10, -10, 50, 50}, 3, true, {0, 0, 50, 50}},
      {"partly off the bottom right", kHitDataRects, {1200, 700, 1400, 800}, 0, true, {1200, 700, 1280, 720}},
      {"wholly off the screen", kHitDataRects, {-100, -100, -10, -10}, 0, false, {}},
      {"right of the screen", kHitDataRects, {1300, 0, 1400, 10}, 0, false, {}},
      {"inverted", kHitDataRects, {50, 50, 10, 10}, 0, false, {}},
      {"item 255", kHitDataRects, {0, 0, 10, 10}, 255, true, {0, 0, 10, 10}},
      {"item 256", kHitDataRects, {0, 0, 10, 10}, 256, false, {}},
      {"negative item", kHitDataRects, {0, 0, 10, 10}, -1, false, {}},
      {"one rectangle", kHitDataOutside, {-5, 10, 20, 30}, 0, true, {0, 10, 20, 30}},
      {"one empty rectangle", kHitDataOutside, {-20, 10, -5, 30}, 0, false, {}},
      {"mask, empty rectangle", kHitDataMask, {-20, 10, -5, 30}, 7, true, {}},
      {"mask, negative item", kHitDataMask, {0, 0, 10, 10}, -3, false, {}},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    CHitArea* a = HitArea_Create(10, -1);
    ASSERT_TRUE(a->SetDataType(c.type, nullptr));
    EXPECT_EQ(a->SetRect(c.rect, c.item), c.ok);
    // The area is new in each round, so a changed flag of 1 can come from this SetRect alone; a
    // refused rectangle must leave it at 0.
    EXPECT_EQ(a->changed, c.ok ? 1 : 0);
    if (c.ok && c.type != kHitDataMask) {
      // A table keeps each rectangle at its item's place, while the outside type has one place, 0.
      EXPECT_TRUE(Same(Stored(a, c.type == kHitDataRects ? c.item : 0), c.stored));
    }
    if (c.type == kHitDataMask) {
      // Nothing was painted: no item anywhere.
      EXPECT_EQ(a->HitTest(0, 15, 0), -1);
    }
  }
  CHitArea* none = HitArea_Create(10, -1);
  EXPECT_FALSE(none->SetRect({0, 0, 10, 10}, 0));  // no data
  // 3 is not accepted as a data type; the call fails and the area stays without data.
  EXPECT_FALSE(none->SetDataType(3, nullptr));
  EXPECT_EQ(none->data, nullptr);
}

// A table answers with the lowest item whose rectangle holds the point, a mask with the item
// painted last on that pixel, and the outside type with 0 when the point is not in its rectangle.
// All three treat left and top as inside, right and bottom as outside.
TEST_F(HitAreaTest, HitTestsOfEachShape) {
  CHitArea* table = HitArea_Create(10, -1);
  ASSERT_TRUE(table->SetDataType(kHitDataRects, nullptr));
  ASSERT_TRUE(table->SetRect({100, 100, 200, 200}, 3));
  ASSERT_TRUE(table->SetRect({150, 150, 250, 250}, 1));
  CHitArea* mask = HitArea_Create(10, -1);
  ASSERT_TRUE(mask->SetDataType(kHitDataMask, nullptr));
  ASSERT_TRUE(mask->SetRect({10, 10, 20, 20}, 9));
  // Overlaps item 9 from 15 to 20 and paints over it, so 15,15 answers 0 while 12,12 still answers
  // 9.
  ASSERT_TRUE(mask->SetRect({15, 15, 30, 30}, 0));
  CHitArea* outside = HitArea_Create(10, -1);
  ASSERT_TRUE(outside->SetDataType(kHitDataOutside, nullptr));
  ASSERT_TRUE(outside->SetRect({100, 100, 200, 200}, 0));

  struct CASE {
    CHitArea* area;
    int32_t x, y;
    int32_t item;
  };
  const CASE cases[] = {
      {table, 160, 160, 1},   // both hold it: the first in item order
      {table, 120, 120, 3},   {table, 199, 199, 1}, {table, 99, 120, -1},
      {table, 200, 120, -1},  // right and bottom are outside
      {table, 249, 249, 1},   {table, 250, 250, -1},
      {mask, 12, 12, 9},      {mask, 15, 15, 0},  {mask, 29, 29, 0},  {mask, 30, 30, -1},
      {mask, -1, 12, -1},     {mask, 1280, 12, -1}, {mask, 12, 720, -1},
      {outside, 100, 100, -1}, {outside, 199, 150, -1}, {outside, 200, 150, 0}, {outside, -1, -1, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(c.area->HitTest(c.x, c.y, 0), c.item);
  }

  // Both rectangles hold 160,160; with item 1 gone the same point falls to item 3.
  table->ClearItem(1);
  EXPECT_EQ(table->HitTest(160, 160, 0), 3);
  // Clears the pixels that still hold 9. The overlap was painted over with item 0 and keeps it, so
  // 16,16 still answers 0.
  mask->ClearItem(9);
  EXPECT_EQ(mask->HitTest(12, 12, 0), -1);
  EXPECT_EQ(mask->HitTest(16, 16, 0), 0);
  mask->ClearItem(-1);   // no item of the mask: nothing happens
  mask->ClearItem(999);
  EXPECT_EQ(mask->HitTest(16, 16, 0), 0);
  outside->ClearItem(0);
  EXPECT_EQ(outside->HitTest(0, 0, 0), 0);  // an empty rectangle: everything lies outside

  // A disabled area answers no hit test: 120,120 is inside item 3 and gave 3 before.
  table->disabled = 1;
  EXPECT_EQ(table->HitTest(120, 120, 0), -1);
}

// A filter of -1 lets every level tested here through, a filter of 1 only level 1. The areas are
// asked directly, so it does not matter that they overlap.
TEST_F(HitAreaTest, LevelFilter) {
  FAKEWIDGET w;
  CHitArea* one = MakeArea(10, kHitOwnerButtonGroup, &w, {0, 0, 100, 100}, 0, 1);
  CHitArea* every = MakeArea(10, kHitOwnerButtonGroup, &w, {0, 0, 100, 100}, 0, -1);
  for (int32_t level = 0; level < 5; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(one->HitTest(50, 50, level), level == 1 ? 0 : -1);
    EXPECT_EQ(every->HitTest(50, 50, level), 0);
  }
}

TEST_F(HitAreaTest, HoverGoesToTheFirstWidgetUnderThePointer) {
  FAKEWIDGET choice, buttons, board;
  MakeArea(kHitPriorityChoiceList, kHitOwnerChoiceList, &choice, {0, 0, 100, 100}, 4);
  CHitArea* b = MakeArea(kHitPriorityButtonGroup, kHitOwnerButtonGroup, &buttons, {50, 0, 200, 100}, 7);
  MakeArea(kHitPriorityMiniGame, kHitOwnerMiniGame, &board, {0, 200, 300, 300}, 2);

  // 60,50 lies in both the choice list (0 to 100) and the button group (50 to 200). The choice
  // list was found first and takes the hover alone.
  EXPECT_FALSE(HitArea_OnMouseMove(60, 50, 0));  // hover queues nothing
  EXPECT_EQ(choice.hovered, 4);
  EXPECT_EQ(buttons.hovered, -1);
  EXPECT_TRUE(buttons.log.empty());  // the walk stopped at the choice list

  // Outside the choice list now, so one move does both: the old widget is told select -1 and the
  // new one gets item 7.
  HitArea_OnMouseMove(150, 50, 0);
  EXPECT_EQ(choice.hovered, -1);
  EXPECT_EQ(buttons.hovered, 7);
  EXPECT_EQ(choice.log.back(), "select -1");

  // The board learns only that it has the focus.
  HitArea_OnMouseMove(10, 250, 0);
  EXPECT_EQ(buttons.hovered, -1);
  // The area's rectangle is item 2, yet the board is sent select 0: the item that was hit is not
  // passed on to a mini game.
  EXPECT_EQ(board.log.back(), "select 0");

  HitArea_OnMouseMove(10, 500, 0);
  EXPECT_EQ(board.log.back(), "select -1");

  // A disabled area is passed over; an area of another level too.
  b->disabled = 1;
  // buttons lost its hover at the move to the board, so a -1 here means that this move did not
  // enter it again.
  HitArea_OnMouseMove(150, 50, 0);
  EXPECT_EQ(buttons.hovered, -1);
  b->disabled = 0;
  b->levelFilter = 2;
  HitArea_OnMouseMove(150, 50, 0);
  EXPECT_EQ(buttons.hovered, -1);
  // The same point as before; just the level now agrees with the filter.
  HitArea_OnMouseMove(150, 50, 2);
  EXPECT_EQ(buttons.hovered, 7);
}

TEST_F(HitAreaTest, ClearingHover) {
  FAKEWIDGET buttons, bar;
  CHitArea* b = MakeArea(16, kHitOwnerButtonGroup, &buttons, {0, 0, 100, 100});
  MakeArea(19, kHitOwnerScrollBar, &bar, {0, 0, 100, 100});
  // The hovered items are set by hand, without a pointer move, so the clearing calls alone are
  // tested.
  buttons.hovered = 1;
  bar.hovered = 2;
  b->disabled = 1;
  HitArea_ClearWidgetHover();  // enabled areas only
  EXPECT_EQ(buttons.hovered, 1);
  EXPECT_EQ(bar.hovered, -1);
  b->disabled = 0;
  HitArea_ClearWidgetHover();
  EXPECT_EQ(buttons.hovered, -1);
  EXPECT_EQ(buttons.Count("dropPressEffect"), 1);  // a button group drops its press first

  buttons.hovered = 3;
  bar.hovered = 4;
  b->disabled = 1;
  HitArea_ClearAllHover();  // every area
  EXPECT_EQ(buttons.hovered, -1);
  EXPECT_EQ(bar.hovered, -1);
  // Still 1 from the call before: ClearAllHover took the hover from the disabled group without
  // asking it to drop a press.
  EXPECT_EQ(buttons.Count("dropPressEffect"), 1);

  // A plain area keeps its own flag.
  CHitArea* plain = HitArea_Create(10, -1);
  // No widget stands behind this area: its owner is null, so SetHover and HasHover cannot go
  // through a widget's hovered item.
  plain->SetOwner(kHitOwnerPlain, nullptr);
  plain->SetHover(true);
  EXPECT_TRUE(plain->HasHover());
  HitArea_ClearAllHover();
  EXPECT_FALSE(plain->HasHover());
}

TEST_F(HitAreaTest, ThumbDragFollowsThePointerAndQueuesItsBar) {
  FAKEWIDGET bar, buttons, touch;
  bar.id = 6;
  CHitArea* thumb = MakeArea(19, kHitOwnerScrollBar, &bar, {0, 0, 50, 50}, kScrollThumbItem);
  CHitArea* b = MakeArea(16, kHitOwnerButtonGroup, &buttons, {0, 0, 1280, 720});
  MakeArea(20, kHitOwnerTouch, &touch, {0, 0, 10, 10});
  EXPECT_FALSE(thumb->IsDraggable());  // nothing hovered
  // Whether a scroll bar area can be dragged depends on the item its widget has hovered at the
  // moment: the thumb allows it, item 0 does not.
  bar.hovered = kScrollThumbItem;
  EXPECT_TRUE(thumb->IsDraggable());
  bar.hovered = 0;
  EXPECT_FALSE(thumb->IsDraggable());
  // The list runs by priority: buttons 16, thumb 19, touch 20, so the third area is the touch
  // area. Its widget has nothing hovered.
  EXPECT_TRUE(HitArea_First()->next->next->IsDraggable());  // a touch area always is

  buttons.hovered = 0;
  bar.hovered = kScrollThumbItem;
  // Starting a drag marks the whole list: the dragged area gets state 1, the others 2, and the
  // button group loses the hover set above.
  HitArea_BeginDrag(thumb, 10, 20);
  EXPECT_TRUE(HitArea_IsDragging());
  EXPECT_EQ(bar.log.front(), "beginDrag 10,20");
  EXPECT_EQ(thumb->dragState, 1);
  EXPECT_EQ(b->dragState, 2);
  EXPECT_EQ(buttons.hovered, -1);
  // 5,5 lies in all three rectangles, so it is the drag that makes the search come back empty.
  EXPECT_EQ(HitArea_FindAt(5, 5, 0), nullptr);  // areas in a drag answer no search

  // Emptied so that the comparison below sees just what the moves ask of the bar: one drag call
  // each and no select.
  bar.log.clear();
  // The pointer is far below the thumb's rectangle, but a drag goes on outside it. The queued
  // value 6 is the bar's id, not an item.
  EXPECT_TRUE(HitArea_OnMouseMove(40, 300, 0));
  EXPECT_EQ(PopAll(), (std::vector<std::pair<int32_t, int32_t>>{{kHitDecideScrollDrag, 6}}));
  EXPECT_EQ(buttons.hovered, -1);  // no hover while dragging
  // When the widget answers that the thumb did not move, nothing is queued and the move returns
  // false, though the widget was still asked.
  bar.dragMoves = false;
  EXPECT_FALSE(HitArea_OnMouseMove(41, 300, 0));
  EXPECT_EQ(bar.log, (std::vector<std::string>{"drag 40,300", "drag 41,300"}));

  HitArea_EndDrag();
  EXPECT_FALSE(HitArea_IsDragging());
  EXPECT_EQ(bar.log.back(), "endDrag");
  // Ending the drag must reset the areas in state 2 as well, or they would stay out of searches.
  for (CHitArea* a = HitArea_First(); a; a = a->next) EXPECT_EQ(a->dragState, 0);
}

TEST_F(HitAreaTest, TouchDragQueuesTheItemUnderThePointer) {
  FAKEWIDGET touch;
  CHitArea* t = HitArea_Create(20, 3);
  t->SetOwner(kHitOwnerTouch, &touch);
  t->SetDataType(kHitDataRects, nullptr);
  t->SetRect({0, 0, 100, 100}, 5);
  // Replaces the filter of 3 given at creation, which would fail a hit test at level 0, the level
  // of the moves below.
  t->levelFilter = -1;
  HitArea_BeginDrag(t, 0, 0);
  EXPECT_EQ(touch.Count("beginDrag 0,0"), 0);  // only scroll bars begin a drag of their own
  HitArea_OnMouseMove(50, 50, 0);
  // Leaving the rectangle does not end the drag or silence it: a decision with item -1 is queued.
  HitArea_OnMouseMove(500, 50, 0);
  EXPECT_EQ(PopAll(), (std::vector<std::pair<int32_t, int32_t>>{{kHitDecideTouchDrag, 5}, {kHitDecideTouchDrag, -1}}));
}

// DecideClick goes by what each widget has hovered, without a pointer position. The four values
// are the widget's id, its hovered item, its decided value and, for a button group, the mode
// target; a kind that does not report one of them gives 0 there.
TEST_F(HitAreaTest, ClickDecisionByOwnerKind) {
  struct CASE {
    int32_t kind;
    int32_t value;  // the widget's decided value
    int32_t code;
    int32_t values[4];
    const char* also;  // a further request to the widget, or null
  };
  const CASE cases[] = {
      {kHitOwnerChoiceList, 0x400, kHitDecideChoice, {0, 3, 0x400, 0}, nullptr},
      {kHitOwnerButtonGroup, 0x500, kHitDecideButton, {9, 3, 0x500, 77}, "modeTarget 3"},
      {kHitOwnerTextList, 12, kHitDecideTextList, {0, 3, 12, 0}, nullptr},
      {kHitOwnerScrollBar, 0, kHitDecideScrollBar, {9, 3, 0, 0}, nullptr},
      {kHitOwnerMenuPanel, 4, kHitDecidePanelItem, {9, 3, 4, 0}, "dismissRoot"},
      {kHitOwnerMenuPanel, -1, kHitDecidePanelTook, {9, 3, -1, 0}, nullptr},
      {kHitOwnerTouch, 0, kHitDecideTouch, {0, 0, 0, 0}, nullptr},
      {kHitOwnerMiniGame, 0, kHitDecideMiniGame, {0, 0, 0, 0}, nullptr},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.kind);
    // The areas of the last round still point to widgets that ended with it, and the idle one's
    // area is enabled. They must go before the next click is decided.
    HitArea_FreeAll();
    FAKEWIDGET idle, w;
    w.id = 9;
    w.hovered = 3;
    w.value = c.value;
    w.modeTarget = 77;
    MakeArea(5, c.kind, &idle, {0, 0, 10, 10});  // nothing hovered: passed over
    CHitArea* a = MakeArea(10, c.kind, &w, {0, 0, 10, 10});
    // Filled with -5 so that a 0 in the result proves the call wrote that place.
    int32_t values[4] = {-5, -5, -5, -5};
    EXPECT_EQ(HitArea_DecideClick(values), c.code);
    EXPECT_EQ(std::vector<int32_t>(values, values + 4), std::vector<int32_t>(c.values, c.values + 4));
    if (c.also) {
      EXPECT_EQ(w.Count(c.also), 1);
    }
    // A panel closes its root when the click chose an item (value 4). With -1 the click counts as
    // taken by the panel, and the root stays.
    EXPECT_EQ(w.Count("dismissRoot"), c.code == kHitDecidePanelItem ? 1 : 0);
    // A disabled widget decides nothing.
    a->disabled = 1;
    EXPECT_EQ(HitArea_DecideClick(values), kHitDecideNone);
  }

  HitArea_FreeAll();
  CHitArea* plain = HitArea_Create(10, -1);
  plain->SetOwner(kHitOwnerPlain, nullptr);
  int32_t values[4];
  EXPECT_EQ(HitArea_DecideClick(values), kHitDecideNone);
  plain->SetHover(true);
  EXPECT_EQ(HitArea_DecideClick(values), kHitDecidePlain);
}

TEST_F(HitAreaTest, AClickBesideThePanelsAsksEachPanelOnce) {
  FAKEWIDGET a, b, c;
  b.besideValue = -2;  // b retracts: the click was its
  MakeArea(0, kHitOwnerMenuPanel, &a, {0, 0, 10, 10});
  MakeArea(0, kHitOwnerMenuPanel, &b, {0, 0, 10, 10});
  MakeArea(0, kHitOwnerMenuPanel, &c, {0, 0, 10, 10});
  int32_t values[4];
  // No panel has a hovered item, so each is asked with item -1, in the order c, b, a. The -2 from
  // b settles the result, yet a behind it is asked as well.
  EXPECT_EQ(HitArea_DecideClick(values), kHitDecidePanelTook);
  for (FAKEWIDGET* w : {&a, &b, &c}) EXPECT_EQ(w->Count("decide -1"), 1);

  // With -1 from every panel nobody claims the click.
  b.besideValue = -1;
  EXPECT_EQ(HitArea_DecideClick(values), kHitDecideNone);
}

TEST_F(HitAreaTest, PressDecisions) {
  FAKEWIDGET bar, touch, board;
  bar.id = 4;
  CHitArea* b = HitArea_Create(19, -1);
  b->SetOwner(kHitOwnerScrollBar, &bar);
  b->SetDataType(kHitDataRects, nullptr);
  b->SetRect({0, 0, 20, 20}, 0);                      // a step button
  b->SetRect({0, 20, 20, 400}, kScrollTrackItem);     // the track
  int32_t values[4];
  // The point lies on the track, but the bar has nothing hovered: a press relies on the hover set
  // earlier, not on the point alone.
  EXPECT_EQ(HitArea_DecideDragStart(10, 100, 0, values), kHitDecideNone);  // not hovered
  bar.hovered = kScrollTrackItem;
  EXPECT_EQ(HitArea_DecideDragStart(10, 100, 0, values), kHitDecideScrollDrag);
  EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t>{4, kScrollTrackItem, 0, 0}));
  EXPECT_EQ(bar.log.back(), "jumpTo 10,100");
  bar.jumpOk = false;
  // The press on the track counts if the thumb could jump to it; when JumpTo refuses, there is no
  // drag.
  EXPECT_EQ(HitArea_DecideDragStart(10, 100, 0, values), kHitDecideNone);
  bar.jumpOk = true;
  bar.hovered = 0;
  EXPECT_EQ(HitArea_DecideDragStart(10, 10, 0, values), kHitDecideNone);  // a step button: the release decides

  MakeArea(20, kHitOwnerTouch, &touch, {0, 0, 10, 10});
  MakeArea(21, kHitOwnerMiniGame, &board, {0, 0, 10, 10});
  board.hovered = 0;
  // 500,500 is outside both areas; the hovered item decides. The bar ahead in the list still
  // hovers its step button and does not stop the search.
  EXPECT_EQ(HitArea_DecideDragStart(500, 500, 0, values), kHitDecideMiniGameDrag);
  // Both are hovered now, and touch (priority 20) is found before the board (21).
  touch.hovered = 1;
  EXPECT_EQ(HitArea_DecideDragStart(500, 500, 0, values), kHitDecideTouchDrag);
}

TEST_F(HitAreaTest, DecisionQueueAndOwnerRemoval) {
  // The list uses an owner as an address to compare, so plain ints can stand for owners here.
  int ownerA = 0, ownerB = 0;
  EXPECT_EQ(HitArea_PopDecision(nullptr), kHitDecideNone);
  ASSERT_TRUE(HitArea_QueueDecision(&ownerA, 10, 100));
  ASSERT_TRUE(HitArea_QueueDecision(&ownerB, 9, 2));
  ASSERT_TRUE(HitArea_QueueDecision(&ownerA, 10, 200));
  ASSERT_TRUE(HitArea_QueueDecision(&ownerB, 21, 3));
  HitArea_Create(5, -1)->SetOwner(kHitOwnerPlain, &ownerA);
  HitArea_Create(6, -1)->SetOwner(kHitOwnerPlain, &ownerA);
  HitArea_Create(6, -1)->SetOwner(kHitOwnerPlain, &ownerB);

  HitArea_RemoveOwner(&ownerA, 6);  // one priority only
  EXPECT_EQ(Walk().size(), 2u);
  // Both decisions of ownerA are gone, the first and the third queued, although its area of
  // priority 5 remains. Those of ownerB keep their order.
  EXPECT_EQ(PopAll(), (std::vector<std::pair<int32_t, int32_t>>{{9, 2}, {21, 3}}));
  // Queue again after removal: the tail was kept right.
  ASSERT_TRUE(HitArea_QueueDecision(&ownerB, 1, 1));
  EXPECT_EQ(PopAll(), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));

  // A kind of -1 matches any kind. The next call names a kind ownerA has no area of, so its plain
  // area, first in the list, stays enabled.
  HitArea_SetOwnerDisabled(&ownerB, -1, true);
  HitArea_SetOwnerDisabled(&ownerA, kHitOwnerTouch, true);  // no area of that kind
  EXPECT_EQ(Walk()[0]->disabled, 0);
  EXPECT_EQ(Walk()[1]->disabled, 1);
  HitArea_RemoveOwner(&ownerA, -1);
  HitArea_RemoveOwner(&ownerB, -1);
  EXPECT_EQ(HitArea_First(), nullptr);
}

TEST_F(HitAreaTest, OwnersMayChangeTheListDuringAWalk) {
  // Each widget removes the areas of the one after it when it loses its hover or a click lands
  // beside it; every widget still present is asked once.
  FAKEWIDGET w[4];
  for (int i = 0; i < 4; ++i) {
    MakeArea(0, kHitOwnerMenuPanel, &w[i], {0, 0, 10, 10});
    MakeArea(0, kHitOwnerMenuPanel, &w[i], {20, 0, 30, 10});
  }
  // The list holds w[3], w[3], w[2], ... (newest first among equals).
  w[3].onLeave = [&] { HitArea_RemoveOwner(&w[2], -1); };
  // At w[1]'s first area this removes that area and the one after it, so a walk can go on from
  // neither of them.
  w[1].onLeave = [&] { HitArea_RemoveOwner(&w[1], -1); };  // removes itself
  int32_t values[4];
  EXPECT_EQ(HitArea_DecideClick(values), kHitDecideNone);
  // A panel is asked once for each of its areas, here two. w[1] is asked once, since its second
  // area went with the first answer.
  EXPECT_EQ(w[3].Count("decide -1"), 2);
  EXPECT_EQ(w[2].Count("decide -1"), 0);
  EXPECT_EQ(w[1].Count("decide -1"), 1);
  EXPECT_EQ(w[0].Count("decide -1"), 2);

  for (FAKEWIDGET& x : w) x.hovered = 1;
  // The list is down to w[3] twice and w[0] twice. Clearing w[3] removes w[0]'s areas before the
  // walk gets there, so w[0] is never told and keeps its hovered item.
  w[3].onLeave = [&] { HitArea_RemoveOwner(&w[0], -1); };
  HitArea_ClearAllHover();
  EXPECT_EQ(w[3].hovered, -1);
  EXPECT_EQ(w[0].hovered, 1);  // gone before its turn
  const std::vector<CHitArea*> left = Walk();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0]->owner, &w[3]);
  EXPECT_EQ(left[1]->owner, &w[3]);
}

TEST_F(HitAreaTest, AMaskImageIsReadWithinItsOwnSize) {
  // An 8-bit grey image of 4 x 2 pixels, items 0-7, where a mask of the screen was expected.
  const std::filesystem::path dir = Test_Folder("hitarea_mask");
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "graph");
  // A TGA header is 18 bytes. Width and height are 16-bit little-endian, so for small sizes
  // setting the low byte is enough; the zero in byte 17 means the rows are stored bottom-up.
  std::vector<uint8_t> tga(18, 0);
  tga[2] = 3;   // uncompressed grey
  tga[12] = 4;  // width
  tga[14] = 2;  // height
  tga[16] = 8;
  // The first four bytes are the lower row. Pixel 1,0 is therefore 1 and pixel 3,1 is 7.
  for (uint8_t v : {4, 5, 6, 7, 0, 1, 2, 3}) tga.push_back(v);  // rows bottom-up
  // The stream is a temporary and closes at the end of the statement, so the file is fully written
  // before it is loaded.
  std::ofstream(dir / "graph" / "small.tga", std::ios::binary)
      .write(reinterpret_cast<const char*>(tga.data()), static_cast<std::streamsize>(tga.size()));
  BaseFolder = dir.string() + "/";
  FileLock_Init();
  LooseFiles_Create();

  CHitArea* a = HitArea_Create(10, -1);
  ASSERT_TRUE(a->SetDataType(kHitDataMask, "small.tga"));
  EXPECT_EQ(a->maskWidth, 4);
  EXPECT_EQ(a->maskHeight, 2);
  EXPECT_EQ(a->HitTest(1, 0, 0), 1);
  EXPECT_EQ(a->HitTest(3, 1, 0), 7);
  EXPECT_EQ(a->HitTest(4, 0, 0), -1);  // on the screen, past the image
  EXPECT_EQ(a->HitTest(0, 2, 0), -1);
  EXPECT_EQ(a->HitTest(1000, 700, 0), -1);
  // Cut to the image, this paints columns 2 and 3 of both rows, four pixels in all.
  EXPECT_TRUE(a->SetRect({2, 0, 100, 100}, 9));  // painted within the image only
  EXPECT_EQ(a->HitTest(3, 1, 0), 9);
  EXPECT_EQ(a->HitTest(1, 1, 0), 5);
  a->ClearItem(9);
  // Clearing leaves no item; the 7 that the image had here does not come back.
  EXPECT_EQ(a->HitTest(3, 1, 0), -1);
  EXPECT_EQ(a->HitTest(2, 0, 0), -1);
  EXPECT_EQ(a->HitTest(0, 0, 0), 0);
  // A mask that cannot be loaded also costs the area the one it had: data ends up null.
  EXPECT_FALSE(a->SetDataType(kHitDataMask, "none.tga"));
  EXPECT_EQ(a->data, nullptr);

  HitArea_FreeAll();
  LooseFiles_Destroy();
  FileLock_Delete();
  BaseFolder.clear();
  std::filesystem::remove_all(dir);
}
