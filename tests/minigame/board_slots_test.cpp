// Board slots: owners, moves, copies, the preload swap, pictures, descriptors, children, the
// blends' clipping and the long-note geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "board_fixture.h"
#include "graphics/display_object.h"
#include "graphics/graphic_cache.h"
#include "graphics/pixel.h"
#include "graphics/renderer.h"

namespace {

// Starts every test with graphics running windowed on a 1280 x 720 desktop, because the slot
// images are made and read through the graphic cache. The base fixture's TearDown frees the slots
// and stops the graphics.
class BoardSlots : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    StartGraphics();
  }
};

// Lists the used slots in ascending order, so a test can compare the result directly with a sorted
// list.
std::vector<int32_t> UsedSlots() {
  std::vector<int32_t> used;
  for (int32_t s = 0; s < kBoardSlots; ++s)
    if (MgBoard_IsUsed(s)) used.push_back(s);
  return used;
}

TEST_F(BoardSlots, FreeingMovingAndCopyingRespectOwnersAndOccupiedSlots) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work on
    // the global board alone.
    void (*act)();
    std::vector<int32_t> used;  // slots in use afterwards (filled: 3 and 7 by owner 1, 5 by owner 2)
  };
  // Slot -1 stands for all slots of the given owner. The live table has 384 slots, so 383 is the
  // last valid index and 384 the first one outside. A failed move changes nothing, while a clone
  // first empties its target, even when the source turns out to be empty.
  const Case cases[] = {
      {"free by another owner", [] { MgBoard_FreeSlot(2, 3); }, {3, 5, 7}},
      {"free by the owner", [] { MgBoard_FreeSlot(1, 3); }, {5, 7}},
      {"free all of one owner", [] { MgBoard_FreeSlot(1, -1); }, {5}},
      {"free all of an owner with none", [] { MgBoard_FreeSlot(4, -1); }, {3, 5, 7}},
      {"move onto a used slot", [] { EXPECT_EQ(MgBoard_MoveToSlot(3, 5), 0); }, {3, 5, 7}},
      {"move from an empty slot", [] { EXPECT_EQ(MgBoard_MoveToSlot(4, 6), 0); }, {3, 5, 7}},
      {"move onto an empty slot", [] { EXPECT_EQ(MgBoard_MoveToSlot(3, 383), 1); }, {5, 7, 383}},
      {"clone into a used slot", [] { MgBoard_CloneSlot(9, 5, 7); }, {3, 5, 7}},
      {"clone from an empty slot empties the target", [] { MgBoard_CloneSlot(9, 4, 7); }, {3, 5}},
      {"indices outside the table", [] {
         MgBoard_FreeSlot(1, 384);
         EXPECT_EQ(MgBoard_MoveToSlot(3, 384), 0);
         EXPECT_EQ(MgBoard_MoveToSlot(-2, 0), 0);
         MgBoard_CloneSlot(1, 3, 400);
       }, {3, 5, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Solid(1, 3, 4, 4, 0xFFFF0000u);
    Solid(2, 5, 4, 4, 0xFF00FF00u);
    Solid(1, 7, 4, 4, 0xFF0000FFu);
    // The list of used slots cannot tell whether the object in slot 5 was swapped for another, so
    // its pointer is kept for comparison.
    CDisplayObject* at5 = MgBoard_Object(5);
    c.act();
    EXPECT_EQ(UsedSlots(), c.used);
    if (MgBoard_IsUsed(5)) {
      EXPECT_EQ(MgBoard_Object(5), at5);  // a failed move leaves it where it was
    }
    // Owners 1 and 2 cover whatever a case leaves behind. A clone takes the owner of its source,
    // so even the one made with owner 9 belongs to owner 2 and is freed here.
    MgBoard_FreeSlot(1, -1);
    MgBoard_FreeSlot(2, -1);
  }
}

// A move hands the very same object to the new slot and empties the old one. A clone makes a
// second object that takes owner and position from its source.
TEST_F(BoardSlots, MoveAndCloneCarryTheObjectAndItsOwner) {
  CDisplayObject* o = Solid(6, 10, 8, 8, 0xFF102030u, 12.0f, 34.0f);
  ASSERT_EQ(MgBoard_MoveToSlot(10, 20), 1);
  EXPECT_EQ(MgBoard_Object(20), o);
  EXPECT_FALSE(MgBoard_IsUsed(10));
  MgBoard_CloneSlot(3, 20, 21);  // the owner argument plays no part
  ASSERT_TRUE(MgBoard_IsUsed(21));
  EXPECT_NE(MgBoard_Object(21), o);
  EXPECT_EQ(MgBoard_Object(21)->id, 6u);
  float x = 0, y = 0;
  MgBoard_GetPos(21, &x, &y);
  EXPECT_EQ(x, 12.0f);
  EXPECT_EQ(y, 34.0f);
}

TEST_F(BoardSlots, EmptyAndOutOfRangeSlotsDoNothingAndAnswerZero) {
  // One empty slot inside the table, one index below it, the first index past its end and one far
  // beyond.
  for (int32_t slot : {4, -1, 384, 100000}) {
    SCOPED_TRACE(slot);
    MgBoard_SetPos(slot, 5.0f, 5.0f);
    MgBoard_SetAlpha(slot, 9);
    MgBoard_Show(slot, true);
    MgBoard_FillSlot(slot, 0xFFFFFFFFu);
    MgBoard_BlendSlot(1, slot, slot, 0, 0, 0);
    // Starting at 7 shows that the getter really writes zeros for a slot without an object, rather
    // than leaving the variables alone.
    float x = 7.0f, y = 7.0f;
    MgBoard_GetPos(slot, &x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_FALSE(MgBoard_IsUsed(slot));
    EXPECT_FALSE(MgBoard_IsVisible(slot));
    EXPECT_EQ(MgBoard_GetAlpha(slot), -1);
    EXPECT_EQ(MgBoard_GetScale(slot), 0.0f);
    EXPECT_EQ(MgBoard_GetRotationInt(slot), 0);
    EXPECT_TRUE(MgBoard_IsAnimationIdle(slot));
    // Slot 4 is empty but valid, so creating there would succeed. It is replaced by 384 to keep
    // this check to indices outside the table.
    EXPECT_EQ(MgBoard_CreateBlank(1, slot == 4 ? 384 : slot, 4, 4), nullptr);
  }
  EXPECT_EQ(MgBoard_LoadPicture(32, 0, "x"), nullptr);
  EXPECT_EQ(MgBoard_TakePicture(-1), nullptr);
  EXPECT_EQ(MgBoard_CreateGlyph(128, 'A', 1, 20, 0, 0, nullptr), nullptr);
  MgBoard_SetGlyphPos(-5, 1, 1);
  EXPECT_EQ(MgBoard_Glyph(200), nullptr);
}

TEST_F(BoardSlots, SwapPreloadMovesEverySlotAndEmptiesThePreloadTable) {
  Solid(1, 0, 2, 2, 0xFF000000u);
  Solid(1, 200, 2, 2, 0xFF000000u);
  std::vector<CDisplayObject*> loaded(kBoardSlots, nullptr);
  // Fills every third slot up to 378, then 381, 382 and 383, so the last slot of the table is
  // covered too. Slot 0 is filled in both tables and slot 200 only in the live one.
  for (int32_t s = 0; s < kBoardSlots; s += (s < 380 ? 3 : 1)) {
    loaded[s] = MgBoard_PreloadBlank(7, s, 2, 2);
    ASSERT_NE(loaded[s], nullptr) << s;
  }
  MgBoard_PreloadSetPos(3, 40.0f, 50.0f);
  MgBoard_PreloadSetAlpha(3, 77);
  MgBoard_SwapPreload();
  // Slots that were not preloaded hold null in the list, so this also demands that they are empty
  // after the swap.
  for (int32_t s = 0; s < kBoardSlots; ++s) {
    EXPECT_EQ(MgBoard_Object(s), loaded[s]) << s;
    EXPECT_EQ(MgBoard_PreloadObject(s), nullptr) << s;
  }
  // Position and alpha were set on the preloaded object and come along with it, since the swap
  // moves the object itself.
  EXPECT_EQ(MgBoard_GetAlpha(3), 77);
  int32_t x = 0, y = 0;
  MgBoard_GetPosInt(3, &x, &y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 50);
  EXPECT_FALSE(MgBoard_IsUsed(200));  // the live table lost what it held
}

TEST_F(BoardSlots, ReloadingAPictureReleasesTheEntryItHeld) {
  WriteImage("pic_a", 8, 8, 0xFF112233u);
  WriteImage("pic_b", 8, 8, 0xFF445566u);
  const int32_t before = GraphicCache_EntriesInUse();
  // The two files alternate, so each load has to replace the picture held before. A thousand loads
  // may leave just one more cache entry in use, not a thousand.
  for (int i = 0; i < 1000; ++i) ASSERT_NE(MgBoard_LoadPicture(4, 0, i % 2 ? "pic_a.bmp" : "pic_b.bmp"), nullptr) << i;
  EXPECT_EQ(GraphicCache_EntriesInUse(), before + 1);
  // Taking the picture empties its place and passes the duty to release the entry to the caller. A
  // second take finds nothing, and the count returns to its start only after the release below.
  GRAPHICCACHEENTRY* taken = MgBoard_TakePicture(4);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(MgBoard_TakePicture(4), nullptr);
  GraphicCache_Release(taken);
  EXPECT_EQ(GraphicCache_EntriesInUse(), before);
  EXPECT_EQ(MgBoard_LoadPicture(5, 0, "missing.bmp"), nullptr);
}

TEST_F(BoardSlots, SpriteDescriptorPlacesCutsAndCentres) {
  WriteImage("sheet", 64, 32, 0xFF808080u);
  struct Case {
    uint32_t flags;
    float x, y;                  // expected position
    int32_t w, h, srcX, srcY;    // expected size and source offset
  };
  // The cell flag decides whether the 16 x 8 cut at (32, 16) or the whole 64 x 32 image is used,
  // and the position flag whether the descriptor's x and y count. The descriptor carries all the
  // values in every case, so a value whose flag is missing must be ignored.
  const Case cases[] = {
      {MGSPRITE_POS | MGSPRITE_CELL, 10.5f, 20.0f, 16, 8, 32, 16},
      {MGSPRITE_POS, 10.5f, 20.0f, 64, 32, 0, 0},
      {MGSPRITE_CELL, 0.0f, 0.0f, 16, 8, 32, 16},  // no position: left where creation put it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const MGSPRITEDEF def{c.flags, "sheet.bmp", 0x1234u, 10.5f, 20.0f, 32, 16, 16, 8, nullptr};
    // Every round loads into slot 50 again, which replaces the object of the round before.
    CDisplayObject* o = MgBoard_LoadSprite(3, def, 50);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->id, 3u);
    EXPECT_EQ(o->drawMode, 0x1234u);
    EXPECT_EQ(o->width, c.w);
    EXPECT_EQ(o->height, c.h);
    EXPECT_EQ(o->cur.srcX, c.srcX);
    EXPECT_EQ(o->cur.srcY, c.srcY);
    float ox = 0, oy = 0;
    // The origin is the centre of the size in use: (8, 4) for the cell and (32, 16) for the whole
    // image.
    MgBoard_GetOrigin(50, &ox, &oy);
    EXPECT_EQ(ox, c.w * 0.5f);
    EXPECT_EQ(oy, c.h * 0.5f);
    if (c.flags & MGSPRITE_POS) {
      float x = 0, y = 0;
      MgBoard_GetPos(50, &x, &y);
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    }
  }
  const MGSPRITEDEF missing{0, "nothing_here", 0, 0, 0, 0, 0, 0, 0, nullptr};
  // The slot is emptied before the new image is looked up, so a failed load does not keep the old
  // sprite.
  EXPECT_EQ(MgBoard_LoadSprite(3, missing, 50), nullptr);
  EXPECT_FALSE(MgBoard_IsUsed(50));  // the old object went, the new one failed
}

TEST_F(BoardSlots, ChildrenArePlacedByTheirFlagsAndDeletedAtOnce) {
  WriteImage("kid", 10, 6, 0xFFFFFFFFu);
  Solid(2, 30, 40, 20, 0xFF000000u, 100.0f, 200.0f);
  MgBoard_SetOrigin(30, 4.0f, 6.0f);
  struct Case {
    uint32_t defFlags, flags;
    float x, y;
  };
  // The parent stands at (100, 200) with its origin at (4, 6). Relative placement adds the
  // descriptor's (7, 9) to the parent's position. On the parent's origin, the 10 x 6 child's own
  // centre (5, 3) is subtracted from (104, 206), giving (99, 203), and the descriptor's position
  // plays no part.
  const Case cases[] = {
      {MGSPRITE_POS, 0, 7.0f, 9.0f},                              // absolute
      {MGSPRITE_POS, MGCHILD_RELATIVE, 107.0f, 209.0f},           // relative to the parent
      {MGSPRITE_POS, MGCHILD_ON_PARENT_ORIGIN, 99.0f, 203.0f},    // origins meet at (104, 206)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const MGSPRITEDEF def{c.defFlags, "kid.bmp", 0x55u, 7.0f, 9.0f, 0, 0, 0, 0, nullptr};
    CDisplayObject* child = MgBoard_CreateChild(2, def, 30, c.flags);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent, MgBoard_Object(30));
    EXPECT_EQ(child->id, 2u);
    EXPECT_EQ(child->drawMode, 0x55u);
    EXPECT_EQ(child->cur.originX, 5.0f);
    EXPECT_EQ(child->cur.originY, 3.0f);
    EXPECT_EQ(child->cur.x, c.x);
    EXPECT_EQ(child->cur.y, c.y);
  }
  const MGSPRITEDEF def{0, "kid.bmp", 0, 0, 0, 0, 0, 0, 0, nullptr};
  CDisplayObject* faded = MgBoard_CreateChildAlpha(2, def, 30, 0, 99, 40);
  ASSERT_NE(faded, nullptr);
  EXPECT_EQ(CDisplayObject::GetAlpha(faded), 40);
  // The three children made in the loop are still attached, and the faded one is the fourth.
  EXPECT_EQ(MgBoard_Object(30)->childCount, 4u);
  MgBoard_SetChildAlpha(30, 12);
  EXPECT_EQ(CDisplayObject::GetAlpha(faded), 12);
  MgBoard_DeleteChildren(30);
  EXPECT_EQ(MgBoard_Object(30)->childCount, 0u);
  EXPECT_EQ(MgBoard_CreateChild(2, def, 31, 0), nullptr);  // no parent
}

TEST_F(BoardSlots, BlendsAreClippedToTheDestination) {
  // Source rows hold their row number in the red byte (row 741 -> 0xE5, +1 per row).
  std::vector<uint32_t> rows(static_cast<size_t>(4) * 800);
  for (int32_t y = 0; y < 800; ++y)
    for (int32_t x = 0; x < 4; ++x) rows[static_cast<size_t>(y) * 4 + x] = 0xFF000000u | (y & 0xFF) << 16 | x;
  struct Case {
    int32_t x, y;
    int32_t destX, destY;  // where source pixel (srcX, srcY) lands
    int32_t srcX, srcY;
    int32_t rowsLeft;      // destination rows written
  };
  // Rows left are what the 800-row destination still has room for: 800 - 741 = 59 for a source
  // starting above it, 800 - 5 = 795 for one shifted down and 800 - 790 = 10 at the bottom. A
  // negative x or y skips that many source columns or rows, so at x = -2 source column 2 lands in
  // column 0.
  const Case cases[] = {
      {0, -741, 0, 0, 0, 741, 59},   // the lower part of the source at the top
      {-2, 5, 0, 5, 2, 0, 795},
      {6, 790, 6, 790, 0, 0, 10},    // cut at the destination's right and bottom
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    Sprite(1, 1, 8, 800, std::vector<uint32_t>(8 * 800, 0xFF0000FFu));
    Sprite(1, 2, 4, 800, rows);
    MgBoard_BlendSlot(1, 1, 2, c.x, c.y, PIXEL_BLEND_NORMAL);
    const std::vector<uint32_t> out = Pixels(1);
    ASSERT_EQ(out.size(), 8u * 800u);
    EXPECT_EQ(out[static_cast<size_t>(c.destY) * 8 + c.destX], rows[static_cast<size_t>(c.srcY) * 4 + c.srcX]);
    int32_t written = 0;
    // Counts one column only. A source pixel has at most 3 in its blue byte, so it can never be
    // mistaken for the blue fill.
    for (int32_t y = 0; y < 800; ++y) written += out[static_cast<size_t>(y) * 8 + c.destX] != 0xFF0000FFu;
    EXPECT_EQ(written, c.rowsLeft);
  }
  // A file blend: the descriptor's cell of the image found with ".bmp" appended.
  WriteImage("stamp", 4, 4, 0xFF00FF00u);
  const MGSPRITEDEF stamp{0, "stamp", 0, 0, 0, 1, 1, 3, 3, nullptr};
  Sprite(1, 1, 8, 8, std::vector<uint32_t>(64, 0xFF0000FFu));
  // The 3 x 3 cell starts at column -1 and row 6 of an 8 x 8 slot. One column is lost on the left
  // and one row at the bottom, so only columns 0 and 1 of rows 6 and 7 turn green.
  MgBoard_BlendFile(1, stamp, -1, 6, PIXEL_BLEND_NORMAL);
  const std::vector<uint32_t> out = Pixels(1);
  EXPECT_EQ(out[6 * 8 + 0], 0xFF00FF00u);
  EXPECT_EQ(out[7 * 8 + 1], 0xFF00FF00u);
  EXPECT_EQ(out[6 * 8 + 2], 0xFF0000FFu);  // 3 wide less the one left of the edge
  EXPECT_EQ(out[5 * 8 + 0], 0xFF0000FFu);
}

TEST_F(BoardSlots, CopyFillAndPictureWriteIntoTheSlotGraphic) {
  Sprite(1, 1, 8, 8, std::vector<uint32_t>(64, 0xFF000000u));
  Solid(1, 2, 16, 16, 0xFFAA0000u);
  MgBoard_SetSrcOffset(2, 4, 4);
  CDisplayObject* cell = MgBoard_Object(2);
  // The copy takes the object's width and height as the size of its cell, so setting them here
  // cuts a 2 x 3 piece out of the 16 x 16 graphic.
  cell->width = 2;
  cell->height = 3;
  MgBoard_CopySlot(0, 1, 2, 5, 1);  // a 2 x 3 cell at (5, 1)
  std::vector<uint32_t> out = Pixels(1);
  // The cell covers columns 5 and 6 and rows 1 to 3. The first two checks are its opposite
  // corners, the next two lie just below it and just to its right.
  EXPECT_EQ(out[1 * 8 + 5], 0xFFAA0000u);
  EXPECT_EQ(out[3 * 8 + 6], 0xFFAA0000u);
  EXPECT_EQ(out[4 * 8 + 6], 0xFF000000u);
  EXPECT_EQ(out[1 * 8 + 7], 0xFF000000u);
  MgBoard_FillSlot(1, 0xFF123456u);
  out = Pixels(1);
  EXPECT_EQ(std::count(out.begin(), out.end(), 0xFF123456u), 64);
  WriteImage("pic", 4, 4, 0xFF00FFFFu);
  GRAPHICCACHEENTRY* pic = MgBoard_LoadPicture(0, 0, "pic.bmp");
  ASSERT_NE(pic, nullptr);
  // The picture fills the slot's top left 2 x 2 pixels. The pair (1, 1) does not shift the target:
  // pixel (0, 0) is written, and (2, 2) keeps the fill.
  MgBoard_DrawPicture(1, pic, 1, 1, 2, 2);
  out = Pixels(1);
  EXPECT_EQ(out[0], 0xFF00FFFFu);
  EXPECT_EQ(out[1 * 8 + 1], 0xFF00FFFFu);
  EXPECT_EQ(out[2 * 8 + 2], 0xFF123456u);
}

TEST_F(BoardSlots, StateOperationsReachTheObject) {
  Solid(1, 8, 20, 10, 0xFFFFFFFFu, 30.0f, 40.0f);
  // The plain calls wrap the angle into one turn: -30 becomes 330, and 330 + 45 = 375 becomes 15.
  MgBoard_SetRotation(8, -30);
  EXPECT_EQ(MgBoard_GetRotationInt(8), 330);
  MgBoard_RotateBy(8, 45);
  EXPECT_EQ(MgBoard_GetRotationInt(8), 15);
  // With true as the last argument the angle is kept beyond a full turn: 15 + 350.5 = 365.5. With
  // false it is wrapped, so 370 becomes 10.
  MgBoard_RotateByEx(8, 350.5f, true);
  EXPECT_EQ(MgBoard_GetRotation(8), 365.5f);
  MgBoard_SetRotationEx(8, 370.0f, false);
  EXPECT_EQ(MgBoard_GetRotation(8), 10.0f);
  // Each axis is wrapped on its own: 400 gives 40 and -10 gives 350.
  MgBoard_SetRotationXYZ(8, 400.0f, -10.0f, 5.0f);
  EXPECT_EQ(MgBoard_GetRotationXInt(8), 40);
  EXPECT_EQ(MgBoard_GetRotationYInt(8), 350);
  MgBoard_SetScaleXY(8, 50.0f, 150.0f);
  float sx = 0, sy = 0;
  MgBoard_GetScaleXY(8, &sx, &sy);
  EXPECT_EQ(sx, 50.0f);
  EXPECT_EQ(sy, 150.0f);
  MgBoard_SetAlpha(8, 100);
  MgBoard_AddAlpha(8, -30);
  EXPECT_EQ(MgBoard_GetAlpha(8), 70);
  MgBoard_Show(8, false);
  EXPECT_FALSE(MgBoard_IsVisible(8));
  EXPECT_EQ(MgBoard_Object(8)->cur.visibility & VIS_ALL, 0u);
  MgBoard_Show(8, true);
  EXPECT_TRUE(MgBoard_IsVisible(8));
  // The position is the target less the origin: 100 - 10 = 90 and 100 - 5 = 95. The scale of 50 by
  // 150 set above does not enter into it.
  MgBoard_PlacePivotAt(8, 100.0f, 100.0f);  // origin (10, 5)
  float x = 0, y = 0;
  MgBoard_GetPos(8, &x, &y);
  EXPECT_EQ(x, 90.0f);
  EXPECT_EQ(y, 95.0f);
  MgBoard_GetPivotPoint(8, &x, &y);
  EXPECT_EQ(x, 100.0f);
  EXPECT_EQ(y, 100.0f);
  Solid(1, 9, 4, 4, 0xFFFFFFFFu, 200.0f, 150.0f);
  // The first slot takes on the pivot of the second, so slot 9 answers with the point where slot 8
  // turns.
  MgBoard_PivotAbout(9, 8);
  MgBoard_GetPivotPoint(9, &x, &y);
  EXPECT_EQ(x, 100.0f);
  EXPECT_EQ(y, 100.0f);
  // Given as left, top, width and height but stored as edges: right is 2 + 5 = 7 and bottom is 3 +
  // 4 = 7.
  MgBoard_SetSrcRect(8, 2, 3, 5, 4);
  const DRAWSTATE& st = MgBoard_Object(8)->cur;
  EXPECT_EQ(st.clipLeft, 2);
  EXPECT_EQ(st.clipTop, 3);
  EXPECT_EQ(st.clipRight, 7);
  EXPECT_EQ(st.clipBottom, 7);
  MgBoard_SetProjectionDepth(400.0f);
  EXPECT_EQ(MgBoard_ProjectionDepth(), 400.0f);
  // Zero is not kept as a depth: it selects 10000.
  MgBoard_SetProjectionDepth(0.0f);
  EXPECT_EQ(MgBoard_ProjectionDepth(), 10000.0f);
}

TEST_F(BoardSlots, AnimationsStopAndStartAgainFromTheirFile) {
  Solid(1, 8, 4, 4, 0xFFFFFFFFu);
  EXPECT_TRUE(MgBoard_IsAnimationIdle(8));
  MgBoard_LoadAnimation(8, "spin.anm");
  EXPECT_FALSE(MgBoard_IsAnimationIdle(8));
  MgBoard_StopAnimation(8);
  EXPECT_TRUE(MgBoard_IsAnimationIdle(8));
  MgBoard_RestartAnimation(8);
  EXPECT_FALSE(MgBoard_IsAnimationIdle(8));
  MgBoard_StartAnimationSlot(8, 3);  // nothing recorded in slot 3: every slot stays stopped
  EXPECT_TRUE(MgBoard_IsAnimationIdle(8));
  // The animation loaded at the beginning was recorded in slot 0 and survives the stops, so it can
  // be started again by its index.
  MgBoard_StartAnimationSlot(8, 0);
  EXPECT_FALSE(MgBoard_IsAnimationIdle(8));
  // An animation given to a preloaded object is only recorded: it runs once the game starts it.
  ASSERT_NE(MgBoard_PreloadBlank(1, 9, 4, 4), nullptr);
  MgBoard_PreloadSetAnimationAt(9, 1, "spin.anm");
  MgBoard_SwapPreload();
  EXPECT_TRUE(MgBoard_IsAnimationIdle(9));
  MgBoard_StartAnimationSlot(9, 1);
  EXPECT_FALSE(MgBoard_IsAnimationIdle(9));
}

TEST_F(BoardSlots, HoldNotePartsTurnAboutOnePivot) {
  // All three parts are 61 wide, so around a pivot at x = 180 their edges lie at 180 - 30.5 =
  // 149.5 and 180 + 30.5 = 210.5.
  for (int32_t s : {60, 61, 62}) Solid(3, s, 61, 20, 0xFFFFFFFFu);
  MgBoard_PlaceHoldNote(60, 61, 62, 100.0f, 200.0f);
  float x = 0, y = 0;
  for (int32_t s : {60, 62}) {
    MgBoard_GetPivotPoint(s, &x, &y);
    EXPECT_EQ(x, 180.0f) << s;
    EXPECT_EQ(y, 270.0f) << s;
  }
  // The end part stands at y = 260.5. The body in slot 61 is left at (0, 0), because its corners
  // come from MgBoard_StretchBetween.
  MgBoard_GetPos(62, &x, &y);
  EXPECT_EQ(y, 101.5f + 200.0f - 41.0f);
  MgBoard_GetPos(61, &x, &y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);

  // The body spans from the bottom edge of slot a to the top edge of slot b.
  MgBoard_StretchBetween(60, 61, 62, 0.0f);
  const CDisplayObject* body = MgBoard_Object(61);
  EXPECT_EQ(body->dirtyBits, 0u);
  // The array holds the four x values first and then the four y values, both in the order top
  // left, top right, bottom left, bottom right. Corner i is therefore (c[i], c[i + 4]).
  const float* c = body->cur.basePos;
  EXPECT_EQ(c[0], 149.5f);
  EXPECT_EQ(c[1], 210.5f);
  EXPECT_EQ(c[4], 121.5f);  // a's bottom: 101.5 + 20
  EXPECT_EQ(c[6], 260.5f);  // b's top
  EXPECT_EQ(c[2], 149.5f);
  EXPECT_EQ(c[3], 210.5f);
  // Turned, both ends turn about the common pivot: every corner keeps its distance to it.
  MgBoard_StretchBetween(60, 61, 62, 90.0f);
  // Squared distance to the common pivot (180, 270), which a pure turn leaves unchanged.
  auto dist2 = [](float px, float py) { return (px - 180.0f) * (px - 180.0f) + (py - 270.0f) * (py - 270.0f); };
  EXPECT_NEAR(dist2(c[0], c[4]), dist2(149.5f, 121.5f), 0.01f);
  EXPECT_NEAR(dist2(c[3], c[7]), dist2(210.5f, 260.5f), 0.01f);
  // Equal distances alone would also hold for a body that never moved. A quarter turn takes the
  // top left corner, 148.5 above the pivot, to 148.5 beside it, which shifts its x by well over
  // 100 in either direction.
  EXPECT_GT(std::abs(c[0] - 149.5f), 100.0f);  // and they did turn
}

}  // namespace
