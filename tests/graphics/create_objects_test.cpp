/*
 * Builds display objects by name from small images and text definitions and checks the state they
 * start with. Each test writes its inputs under graph/ first, because creation looks the name up
 * there, then creates a root object and reads its fields, its children or its cached graphic.
 * Later tests start from something besides a name: a saved record, a parent already in the scene
 * list, or an old object to be replaced. The images are filled with one colour, so a size or a
 * single pixel is enough to tell which file was used.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gcache_fixture.h"
#include "graphics/display_object.h"
#include "graphics/graphic_cache.h"
#include "graphics/scene_list.h"

namespace {

using Pixels = std::vector<uint32_t>;

// Fixture that owns the root objects a test makes. They are destroyed before the base fixture's
// TearDown runs, so nothing the base set up has gone while they still exist.
class CreateObjects : public GraphicsDeviceFolder {
 protected:
  void TearDown() override {
    for (CDisplayObject* o : made_) CDisplayObject::Destroy(o, true);
    GraphicsDeviceFolder::TearDown();
  }
  // Creates a root object and keeps it for destruction.
  CDisplayObject* Root(const char* name, int32_t stand = 3, const SAVEDOBJECT* saved = nullptr) {
    // A failed creation returns null and is not kept, so tests can also call this for names that
    // must fail.
    CDisplayObject* o = CDisplayObject::Create(name, stand, nullptr, 0, true, saved);
    if (o) made_.push_back(o);
    return o;
  }
  void Image(const std::string& file, int32_t w, int32_t h, uint32_t colour) {
    // The width is widened before the multiplication, so the product is computed as size_t and not
    // as int32_t.
    const Pixels px(static_cast<size_t>(w) * h, colour);
    // The extension picks the encoder; a name that ends in neither .epa nor .tga is written as a
    // BMP.
    if (file.ends_with(".epa")) Write("graph/" + file, TestImage_Epa32(w, h, px));
    else if (file.ends_with(".tga")) Write("graph/" + file, TestImage_Tga32(w, h, px));
    else Write("graph/" + file, TestImage_Bmp32(w, h, px));
  }
  // Reads the top of the object's graphic through a copy that must be freed here. A failed copy
  // gives 0, so expected colours should not be 0. The object needs a graphic, which a vertex-only
  // object does not have.
  static uint32_t FirstPixel(CDisplayObject* o) {
    int32_t w = 0, h = 0;
    uint32_t* p = GraphicCache_CopyOutPixels(o->graphic, &w, &h);
    const uint32_t v = p ? p[0] : 0;
    std::free(p);
    return v;
  }
  // Objects that do not come from Root, such as replacements, have to be added by hand to be
  // destroyed in TearDown.
  std::vector<CDisplayObject*> made_;
};

TEST_F(CreateObjects, ABareNameTriesEpaThenTgaThenBmp) {
  Image("only.tga", 10, 6, 0xFF00FF00u);
  // The .epa differs from its two namesakes in both size and colour, so width 8 and blue can only
  // come from it.
  Image("both.epa", 8, 4, 0xFF0000FFu);
  Image("both.tga", 2, 2, 0xFFFF0000u);
  Image("both.bmp", 2, 2, 0xFFFF0000u);
  Image("last.bmp", 4, 4, 0xFF102030u);

  CDisplayObject* only = Root("only");
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(FirstPixel(only), 0xFF00FF00u);
  // The graphic carries the file name that was found, while the object's source record keeps the
  // name as it was asked for.
  EXPECT_STREQ(only->graphic->name, "only.tga");
  EXPECT_STREQ(only->source.name, "only");
  CDisplayObject* both = Root("both");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->width, 8);
  EXPECT_EQ(FirstPixel(both), 0xFF0000FFu);
  ASSERT_NE(Root("last"), nullptr);
  // A name with an extension is that file alone.
  EXPECT_EQ(Root("only.bmp"), nullptr);
  EXPECT_NE(Root("both.tga"), nullptr);
  EXPECT_EQ(Root("nothing"), nullptr);
}

TEST_F(CreateObjects, AnImageWithoutDefinitionTakesTheDefaults) {
  Image("plain.bmp", 100, 40, 0xFFFFFFFFu);
  CDisplayObject* o = Root("plain", 3);
  ASSERT_NE(o, nullptr);
  const DRAWSTATE& st = o->cur;
  EXPECT_EQ(o->layer, 5);
  EXPECT_EQ(o->width, 100);
  EXPECT_EQ(o->height, 40);
  // The origin defaults to the image's centre, 100 / 2 and 40 / 2. That is also why y is 340
  // below: 360 - 20.
  EXPECT_EQ(st.originX, 50.0f);
  EXPECT_EQ(st.originY, 20.0f);
  EXPECT_EQ(st.y, 340.0f);  // stand codes put the origin on y 360
  EXPECT_EQ(st.scaleX, 100.0f);
  EXPECT_EQ(st.alpha, 255);
  EXPECT_EQ(st.modulate, 0xFFFFFFFFu);
  EXPECT_EQ(st.visibility, VIS_ALL);
  EXPECT_EQ(st.clipRight, 100);
  EXPECT_EQ(st.clipBottom, 40);
  EXPECT_EQ(o->quadCount, o->graphic->tileCount);
  EXPECT_EQ(o->textures, o->graphic->textures);
  EXPECT_EQ(o->tileWidth, o->graphic->textureWidth);
  EXPECT_NE(o->motionLinks, nullptr);
  EXPECT_EQ(o->snap.stateFlags, DSTATE_NEW);
  EXPECT_EQ(o->dirtyBits, DIRTY_ALL);
  EXPECT_EQ(o->source.createX, st.x);
  // Two objects of one image share its cache entry.
  CDisplayObject* again = Root("plain");
  ASSERT_NE(again, nullptr);
  // Compares pointers, so an equal second copy of the image would fail here.
  EXPECT_EQ(again->graphic, o->graphic);
}

TEST_F(CreateObjects, DefinitionsSetLayerScaleAlphaColourAndVisibility) {
  Image("bg.bmp", 64, 32, 0xFFFFFFFFu);
  Write("graph/plainDef.def", "src = bg.bmp\n");
  Write("graph/look.def",
        "src = bg.bmp\ntype = 12\nscale = 50\nalpha = 128\nrgbcolor = 0x102030\nshow = 0\n"
        "xpos = 300\nypos = 200\nxcenter = 4\nycenter = 6\nrotate = 370\nfuncpass = 9\n");
  Write("graph/wide.def", "src = bg.bmp\nscale = 50, 80\nalpha = 300\nfilepos = 2, 3, 20, 10\nclip = 1, 1, 5, 5\n");

  CDisplayObject* plain = Root("plainDef");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->layer, 5);
  EXPECT_EQ(plain->cur.visibility, VIS_ALL);
  EXPECT_EQ(plain->cur.scaleY, 100.0f);

  // The file is look.def: the lookup ignores case, and the source record keeps the caller's
  // spelling.
  CDisplayObject* look = Root("LOOK");
  ASSERT_NE(look, nullptr);
  const DRAWSTATE& st = look->cur;
  EXPECT_EQ(look->layer, 12);
  EXPECT_EQ(st.scaleX, 50.0f);
  // A single scale value applies to both axes; "wide" gives two and gets 50 and 80.
  EXPECT_EQ(st.scaleY, 50.0f);
  EXPECT_EQ(st.alpha, 128);
  EXPECT_EQ(st.red, 0x10);
  EXPECT_EQ(st.green, 0x20);
  EXPECT_EQ(st.blue, 0x30);
  // Alpha 128 is 0x80 and forms the top byte above the colour 0x102030.
  EXPECT_EQ(st.modulate, 0x80102030u);
  EXPECT_EQ(st.visibility, VIS_SCRIPT);
  EXPECT_EQ(st.originX, 4.0f);
  EXPECT_EQ(st.originY, 6.0f);
  EXPECT_EQ(st.x, 300.0f);
  EXPECT_EQ(st.y, 200.0f);
  EXPECT_EQ(st.rotZ, 370.0f);  // unwrapped
  EXPECT_EQ(look->effectMask, 9u);
  EXPECT_STREQ(look->source.name, "LOOK");

  CDisplayObject* wide = Root("wide");
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->cur.scaleX, 50.0f);
  EXPECT_EQ(wide->cur.scaleY, 80.0f);
  // The stored alpha keeps the out-of-range 300; only the byte packed into modulate is limited to
  // 255.
  EXPECT_EQ(wide->cur.alpha, 300);
  EXPECT_EQ(wide->cur.modulate >> 24, 255u);
  // filepos cuts a 20 x 10 part at (2, 3) out of the 64 x 32 image, and the object takes the size
  // of that part.
  EXPECT_EQ(wide->width, 20);
  EXPECT_EQ(wide->height, 10);
  EXPECT_EQ(wide->cur.srcX, 2);
  EXPECT_EQ(wide->cur.srcY, 3);
  EXPECT_EQ(wide->cur.clipLeft, 1);
  // The third clip number is the right edge itself. Taken as a width from 1 it would give 6.
  EXPECT_EQ(wide->cur.clipRight, 5);
}

TEST_F(CreateObjects, ChildrenArePlacedByTheirAttachmentFlags) {
  Image("p.bmp", 100, 60, 0xFFFFFFFFu);
  Image("c.bmp", 20, 10, 0xFFFFFFFFu);
  Write("graph/parent.def",
        "src = p.bmp\nxpos = 200\nypos = 100\n"
        "child = rel, 0x03\nchild = free, 0x02\nchild = screen, 0\nchild = missing, 0\n");
  Write("graph/rel.def", "src = c.bmp\nxpos = 10\nypos = 5\n");
  Write("graph/free.def", "src = c.bmp\nxpos = 30\nycenter = 2\nypos = 40\n");
  Write("graph/screen.def", "src = c.bmp\n");

  CDisplayObject* p = Root("parent");
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->childCount, 3u);  // the missing child is left out
  CDisplayObject* rel = p->children[0];
  CDisplayObject* fre = p->children[1];
  CDisplayObject* scr = p->children[2];
  EXPECT_EQ(rel->parent, p);
  EXPECT_STREQ(p->source.child[0].name, "rel");
  // Relative: the origin is the parent's origin less the offset, the position the parent's plus it.
  EXPECT_EQ(rel->cur.originX, 50.0f - 10.0f);
  // The parent stands at (200, 100), so the offsets 10 and 5 give 210 and 105.
  EXPECT_EQ(rel->cur.x, 210.0f);
  EXPECT_EQ(rel->cur.y, 105.0f);
  EXPECT_EQ(rel->attachFlags & ATTACH_ORIGIN, ATTACH_ORIGIN);
  // Not relative: the position is absolute and the origin puts the parent's origin point under it.
  EXPECT_EQ(fre->cur.x, 30.0f);
  // The parent's origin point is at 200 + 50 = 250 on the screen. The child starts at 30, so its
  // origin lies 220 from its left edge.
  EXPECT_EQ(fre->cur.originX, 200.0f + 50.0f - 30.0f);
  // ycenter is given, so it is used as it stands; only the axis without a centre is derived from
  // the parent.
  EXPECT_EQ(fre->cur.originY, 2.0f);
  EXPECT_EQ(fre->cur.y, 40.0f);
  // Without a position a child is centred on the screen.
  EXPECT_EQ(scr->cur.x, 640.0f - 10.0f);
  EXPECT_EQ(scr->cur.y, 360.0f - 5.0f);
  // The definition passed flags 0, so creation itself added this one.
  EXPECT_EQ(scr->attachFlags & ATTACH_ORIGIN, ATTACH_ORIGIN);
}

TEST_F(CreateObjects, ChildrenInheritScaleWhenAsked) {
  Image("p.bmp", 10, 10, 0xFFFFFFFFu);
  // The same definition is used twice, so the flag alone decides between the parent's scale 200
  // and the child's own 30.
  Write("graph/big.def", "src = p.bmp\nscale = 200\nchild = kid, 0x40\nchild = kid, 0\n");
  Write("graph/kid.def", "src = p.bmp\nscale = 30\n");
  CDisplayObject* big = Root("big");
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->childCount, 2u);
  EXPECT_EQ(big->children[0]->cur.scaleX, 200.0f);
  EXPECT_EQ(big->children[1]->cur.scaleX, 30.0f);
}

TEST_F(CreateObjects, ADefinitionContainingItselfEndsInsteadOfRecursingForEver) {
  Image("p.bmp", 4, 4, 0xFFFFFFFFu);
  Write("graph/loop.def", "src = p.bmp\nchild = loop, 0\n");
  CDisplayObject* o = Root("loop");
  ASSERT_NE(o, nullptr);
  int depth = 0;
  // Follows the first child down to the object that has none. The bounds below only require that
  // nesting works and stops somewhere under 64; they do not fix the exact limit.
  for (CDisplayObject* c = o; c->childCount; c = c->children[0]) ++depth;
  EXPECT_GT(depth, 2);
  EXPECT_LT(depth, 64);
}

TEST_F(CreateObjects, SolidQuadAndMovieClasses) {
  Write("graph/solid.def", "xsize = 30\nysize = 20\nfillcolor = 0x80FF0000\n");
  // Twelve vertex numbers are four corners of x, y and colour, which make one quad.
  Write("graph/quads.def",
        "layer = 0x10000000\nxsize = 50\nysize = 40\nalpha = 128\n"
        "vertex = 0, 0, 0xFFFF0000, 10, 0, 0xFFFF0000, 0, 10, 0xFFFF0000, 10, 10, 0xFFFF0000\n");
  Write("graph/noquads.def", "layer = 0x10000000\nxsize = 5\nysize = 5\n");
  Write("graph/movie.def", "layer = 0x20000000\nsrc = clip.mpg\n");
  Write("graph/nomovie.def", "layer = 0x20000000\n");

  CDisplayObject* solid = Root("solid");
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->width, 30);
  EXPECT_EQ(FirstPixel(solid), 0x80FF0000u);
  EXPECT_EQ(solid->graphic->flags & GCF_SHARED, 0u);

  CDisplayObject* quads = Root("quads");
  ASSERT_NE(quads, nullptr);
  EXPECT_EQ(quads->graphic, nullptr);
  EXPECT_EQ(quads->quadCount, 1);
  EXPECT_EQ(quads->shapeKind, SHAPE_QUADS);
  EXPECT_EQ(quads->width, 50);
  EXPECT_EQ(quads->cur.baseColours[0], 0xFFFF0000u);
  // The base colour stays opaque, and the object's alpha 128 goes into the shown colour: 0xFF
  // becomes 0x80.
  EXPECT_EQ(quads->cur.shownColours[0], 0x80FF0000u);

  // Without vertices there is nothing to draw, so no object is made even though a size is given.
  EXPECT_EQ(Root("noquads"), nullptr);
  EXPECT_EQ(Root("movie"), nullptr);  // no movie library here
  EXPECT_EQ(Root("nomovie"), nullptr);
}

TEST_F(CreateObjects, ASavedRecordSuppliesNameColourAndPosition) {
  Image("s.bmp", 10, 10, 0xFF336699u);
  Write("graph/saved.def", "src = s.bmp\nxpos = 1\nypos = 2\n");
  // Zeroed first, so every field not set below is empty, including the child slots.
  SAVEDOBJECT saved{};
  std::strcpy(saved.source.name, "saved");
  saved.source.colourType = 1;
  saved.source.createX = 77;
  saved.source.createY = 88;
  CDisplayObject* o = Root("saved", 3, &saved);
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->source.name, "saved");
  // The record's 77 and 88 win over the definition's 1 and 2.
  EXPECT_EQ(o->cur.x, 77.0f);
  EXPECT_EQ(o->cur.y, 88.0f);
  EXPECT_EQ(o->graphic->colourType, 1u);
  EXPECT_EQ(o->source.colourType, 1);

  // Without a definition the record's position and child parts still apply.
  SAVEDOBJECT bare{};
  std::strcpy(bare.source.name, "s.bmp");
  bare.source.createX = 5;
  bare.source.createY = 6;
  // Slot 2 is used while 0 and 1 stay empty: the object has one child, but its name remains in
  // slot 2 of the source record.
  bare.source.child[2].used = 1;
  std::strcpy(bare.source.child[2].name, "s.bmp");
  CDisplayObject* b = Root("s.bmp", 3, &bare);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->cur.x, 5.0f);
  EXPECT_EQ(b->cur.y, 6.0f);
  ASSERT_EQ(b->childCount, 1u);
  EXPECT_STREQ(b->source.child[2].name, "s.bmp");
}

TEST_F(CreateObjects, CreateChildOnTheParentsBandOfLayers) {
  Image("p.bmp", 10, 10, 0xFFFFFFFFu);
  Write("graph/five.def", "src = p.bmp\ntype = 5\n");
  ASSERT_NE(SceneList_CreateObjectAtLayer("p", 3, 0, 85), 0u);
  CDisplayObject* parent = SceneList_GetNth(0, -1);
  ASSERT_NE(parent, nullptr);
  ASSERT_EQ(parent->layer, 85);
  // Attachment -1 makes an independent object in the scene list that is tied to the parent only by
  // owner. Flags such as 0x02 below make a real child, which is reached through its parent and is
  // not listed.
  CDisplayObject* listed = CDisplayObject::CreateChild(parent, "five", -1);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(listed->layer, 85);  // 80 + 5
  EXPECT_EQ(listed->owner, parent);
  EXPECT_TRUE(SceneList_Contains(listed));
  CDisplayObject* child = CDisplayObject::CreateChild(parent, "five", 0x02);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->parent, parent);
  EXPECT_FALSE(SceneList_Contains(child));
}

TEST_F(CreateObjects, AReplacementKeepsTheOldStateWithTheNewImage) {
  Image("a.bmp", 40, 20, 0xFFFFFFFFu);
  Image("b.bmp", 80, 60, 0xFF000000u);
  // The name "b" fits both this definition and b.bmp. The draw mode 0x08 checked below shows that
  // the definition is found first.
  Write("graph/b.def", "src = b.bmp\nlayer = 0x08\n");
  CDisplayObject* old = Root("a");
  ASSERT_NE(old, nullptr);
  CDisplayObject::SetAlpha(old, 100, false);
  CDisplayObject::SetPosition(old, 300, 200, false);
  CDisplayObject::SetScale(old, 150, false);
  old->layer = 17;

  CDisplayObject* same = CDisplayObject::CreateReplacement("b", old, 0);
  ASSERT_NE(same, nullptr);
  // Added only after the null check, because TearDown destroys every entry.
  made_.push_back(same);
  EXPECT_EQ(same->width, 80);
  EXPECT_EQ(same->drawMode, 0x08u);
  EXPECT_EQ(same->layer, 17);
  EXPECT_EQ(same->cur.alpha, 100);
  EXPECT_EQ(same->cur.scaleX, 150.0f);
  EXPECT_EQ(same->cur.x, 300.0f);
  // Mode 0 keeps the old origin (20, 10) although the new image is 80 x 60; only size, clip and
  // draw mode follow the new source.
  EXPECT_EQ(same->cur.originX, old->cur.originX);
  EXPECT_EQ(same->cur.clipRight, 80);
  EXPECT_STREQ(same->source.name, "b");

  // Re-centred: the new origin lands on the old origin's screen point.
  CDisplayObject* centred = CDisplayObject::CreateReplacement("b.bmp", old, 4);
  ASSERT_NE(centred, nullptr);
  made_.push_back(centred);
  EXPECT_EQ(centred->cur.originX, 40.0f);
  // The old origin point is (320, 210). Less the new origin (40, 30) this gives (280, 180); the
  // scale of 150 does not enter the sum.
  EXPECT_EQ(centred->cur.x, 300.0f + 20.0f - 40.0f);
  EXPECT_EQ(centred->cur.y, 200.0f + 10.0f - 30.0f);
  EXPECT_EQ(CDisplayObject::CreateReplacement("nothing", old, 0), nullptr);
}

}  // namespace
