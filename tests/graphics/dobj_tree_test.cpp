// Display objects: the lightweight creators, quads, the child tree and its order, copies,
// destruction, the follow chain and the save-blocking count.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "graphics/anm.h"
#include "graphics/image.h"
#include "scene_fixture.h"

namespace {

using DobjTree = SceneTest;

// The pointers are copied into a vector so that a whole child order can be compared at once. The
// copy does not follow later changes to the tree.
std::vector<CDisplayObject*> Children(const CDisplayObject* parent) {
  return std::vector<CDisplayObject*>(parent->children, parent->children + parent->childCount);
}

// The name is COLOR plus the colour in lower-case hex without leading zeros, so colour 0 gives
// COLOR0. A save rebuilds the quad from this name. The origin is fixed at (128, 128) whatever the
// size, while the clip follows the 300 x 200 given.
TEST_F(DobjTree, ColourObjectIsOneQuadNamedByItsColour) {
  CDisplayObject* o = CDisplayObject::CreateColour(0x00000005u, 300, 200, 0x80FF0000u);
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->source.name, "COLOR80ff0000");
  // The low part of the draw mode, 5, is kept and the class bits are put over it, giving
  // 0x13010005.
  EXPECT_EQ(o->drawMode, 0x13010005u) << "a draw mode of another class gets the coloured-quad bits";
  EXPECT_EQ(o->shapeKind, SHAPE_QUADS);
  EXPECT_EQ(o->quadCount, 1);
  EXPECT_EQ(o->effectMask, 0xFFFFu);
  EXPECT_EQ(o->cur.originX, 128.0f);
  EXPECT_EQ(o->cur.originY, 128.0f);
  EXPECT_EQ(o->cur.clipRight, 300);
  EXPECT_EQ(o->cur.clipBottom, 200);
  EXPECT_EQ(o->snap.stateFlags, DSTATE_NEW);
  EXPECT_NE(o->motionLinks, nullptr);
  // A quad's eight floats are the x values of its four corners, then the y values, with the
  // corners in the order top left, top right, bottom left, bottom right.
  const float pos[8] = {0, 300, 0, 300, 0, 0, 200, 200};
  EXPECT_EQ(std::memcmp(o->cur.quadPos, pos, sizeof pos), 0);
  EXPECT_EQ(std::memcmp(o->cur.basePos, pos, sizeof pos), 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(o->cur.shownColours[k], 0x80FF0000u);
  CDisplayObject::Destroy(o, true);

  CDisplayObject* q = CDisplayObject::CreateColour(0x10000007u, 1, 1, 0);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->drawMode, 0x10000007u) << "a coloured-quad draw mode stays as given";
  EXPECT_STREQ(q->source.name, "COLOR0");
  CDisplayObject::Destroy(q, true);
}

// Each corner shows object alpha times its own alpha over 255, rounded down, while the base
// colours stay as given so that a later alpha change can be worked out afresh from them.
TEST_F(DobjTree, AddQuadScalesColoursByAlphaWidensTheClipAndStopsAt256) {
  CDisplayObject* o = CDisplayObject::CreateColour(0x10000000u, 10, 10, 0xFFFFFFFFu);
  ASSERT_NE(o, nullptr);
  const uint32_t colours[4] = {0xFF102030u, 0x80102030u, 0x00102030u, 0xFEFFFFFFu};
  o->cur.alpha = 128;
  // Corners are passed as x, y pairs in the order (-5, 2), (40, 3), (-4, 30), (41, 31), unlike the
  // stored form, which keeps the x values together.
  const int32_t corners[8] = {-5, 2, 40, 3, -4, 30, 41, 31};
  ASSERT_EQ(CDisplayObject::AddQuad(o, corners, colours), 1);
  // Each quad owns four colours and the object was created with one quad, so the added one starts
  // at index 4.
  const uint32_t* shown = o->cur.shownColours + 4;
  EXPECT_EQ(shown[0], 0x80102030u);  // 128 * 255 / 255
  EXPECT_EQ(shown[1], 0x40102030u);  // 128 * 128 / 255 = 64
  EXPECT_EQ(shown[2], 0x00102030u);
  EXPECT_EQ(shown[3], 0x7F000000u | 0xFFFFFFu);  // 128 * 254 / 255 = 127
  EXPECT_EQ(o->cur.baseColours[4 + 1], 0x80102030u) << "the base keeps the colours as given";
  // left min(x0, x2), top min(y0, y1), right max(x1, x3), bottom max(y2, y3), joined to (0, 0, 10, 10)
  EXPECT_EQ(o->cur.clipLeft, -5);
  EXPECT_EQ(o->cur.clipTop, 0);
  EXPECT_EQ(o->cur.clipRight, 41);
  EXPECT_EQ(o->cur.clipBottom, 31);

  // The product would be negative, and a negative number cast into the top byte would come out
  // nearly opaque; it has to be held at 0.
  o->cur.alpha = -5;
  ASSERT_EQ(CDisplayObject::AddQuad(o, corners, colours), 1);
  EXPECT_EQ(o->cur.shownColours[8] >> 24, 0u) << "a negative alpha shows nothing";

  while (o->quadCount < kDobjMaxQuads) ASSERT_EQ(CDisplayObject::AddQuad(o, corners, colours), 1);
  // A full object refuses the quad and leaves its count alone, so callers should check the result.
  EXPECT_EQ(CDisplayObject::AddQuad(o, corners, colours), 0);
  EXPECT_EQ(o->quadCount, kDobjMaxQuads);
  CDisplayObject::Destroy(o, true);
}

// The child array holds the run drawn before the parent first, then the rest. ATTACH_BEFORE alone
// goes to the end of the first run and ATTACH_FIRST alone to the start of the second, which is
// index 1 in both cases here. Together they give index 0, and no flags means the end.
TEST_F(DobjTree, ChildrenTakeTheirPlaceByTheirFlags) {
  struct CASE {
    uint32_t flags;
    size_t index;  // in [A(0x20), B(0)]
  } cases[] = {
      {ATTACH_BEFORE, 1},                 // after the run drawn before the parent
      {ATTACH_BEFORE | ATTACH_FIRST, 0},  // first of all
      {ATTACH_FIRST, 1},
      {0, 2},                             // appended
  };
  for (const CASE& c : cases) {
    // A fresh parent per case keeps the child added by one case from shifting the indices of the
    // next.
    CDisplayObject* parent = Pixels(8, 8);
    ASSERT_NE(parent, nullptr);
    CDisplayObject* a = TMakeChild(parent, ATTACH_BEFORE);
    CDisplayObject* b = TMakeChild(parent, 0);
    CDisplayObject* x = TMakeChild(parent, c.flags);
    ASSERT_TRUE(a && b && x);
    std::vector<CDisplayObject*> got = Children(parent);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[c.index], x) << "flags " << c.flags;
    EXPECT_EQ(x->parent, parent);
    EXPECT_TRUE(x->objectFlags & DOBJ_CHILD);
    EXPECT_EQ(x->attachFlags, c.flags);
    CDisplayObject::Destroy(parent, true);
  }
}

// The slot behind the last child stays allocated and null, so the array can also be walked up to
// the null. With 25 children 26 slots are needed, and the capacity has grown to 30.
TEST_F(DobjTree, TheChildArrayAlwaysKeepsAnEmptySlot) {
  CDisplayObject* parent = Pixels(8, 8);
  ASSERT_NE(parent, nullptr);
  for (int i = 0; i < 25; ++i) {
    ASSERT_NE(TMakeChild(parent, 0), nullptr);
    EXPECT_GT(parent->childCapacity, parent->childCount);
    EXPECT_EQ(parent->children[parent->childCount], nullptr);
  }
  EXPECT_EQ(parent->childCapacity, 30u);
  CDisplayObject::Destroy(parent, true);
}

// Without force, the deleted mark in the snapshot decides, not the one in the current state. The
// walk goes through the whole tree: a marked grandchild goes even though its parent stays.
TEST_F(DobjTree, DestroyWithoutForceRemovesOnlyChildrenMarkedInTheSnapshot) {
  CDisplayObject* root = Pixels(8, 8);
  ASSERT_NE(root, nullptr);
  CDisplayObject* gone = TMakeChild(root, 0);
  CDisplayObject* kept = TMakeChild(root, 0);
  CDisplayObject* grandGone = TMakeChild(kept, 0);
  CDisplayObject* grandKept = TMakeChild(kept, 0);
  CDisplayObject* last = TMakeChild(root, 0);
  gone->snap.stateFlags = DSTATE_DELETED;
  grandGone->snap.stateFlags = DSTATE_DELETED;

  // The result tells whether the root itself was destroyed. The children left close up in their
  // old order, and the pointers gone and grandGone are no longer valid.
  EXPECT_FALSE(CDisplayObject::Destroy(root, false));
  EXPECT_EQ(Children(root), (std::vector<CDisplayObject*>{kept, last}));
  EXPECT_EQ(Children(kept), (std::vector<CDisplayObject*>{grandKept}));

  // Once the root's own snapshot is marked, the same call destroys it and returns true; root must
  // not be touched afterwards.
  root->snap.stateFlags = DSTATE_DELETED;
  EXPECT_TRUE(CDisplayObject::Destroy(root, false));
}

// A clone shares the graphic but not the ties to other objects: it has no leader and does not
// share the motion links. Its current position becomes its creation point.
TEST_F(DobjTree, CloneCopiesStateNotLinksAndChildrenOnlyWhenAsked) {
  CDisplayObject* a = Pixels(16, 16);
  CDisplayObject* leader = Pixels(4, 4);
  ASSERT_TRUE(a && leader);
  CDisplayObject::SetPosition(a, 30.0f, 40.0f, false);
  CDisplayObject::SetAlpha(a, 77, false);
  CDisplayObject* child = TMakeChild(a, ATTACH_POSITION | ATTACH_BEFORE);
  ASSERT_NE(child, nullptr);
  CDisplayObject::LinkFollower(leader, a);
  // The original is made to look already shown, so the new mark on the clone must come from
  // cloning and not from the copied state.
  a->snap.stateFlags = 0;

  CDisplayObject* flat = CDisplayObject::Clone(a, 0);
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->childCount, 0u);
  EXPECT_EQ(flat->graphic, a->graphic);
  EXPECT_EQ(flat->objectFlags & DOBJ_COPY, DOBJ_COPY);
  EXPECT_EQ(flat->leader, nullptr);
  EXPECT_EQ(flat->cur.alpha, 77);
  EXPECT_EQ(flat->source.createX, 30.0f);
  EXPECT_EQ(flat->source.createY, 40.0f);
  EXPECT_EQ(flat->snap.stateFlags, DSTATE_NEW);
  EXPECT_NE(flat->motionLinks, a->motionLinks);

  // Mode 2 copies the children too. They are new objects that keep their attachment flags and have
  // the clone as parent.
  CDisplayObject* deep = CDisplayObject::Clone(a, 2);
  ASSERT_NE(deep, nullptr);
  ASSERT_EQ(deep->childCount, 1u);
  EXPECT_NE(deep->children[0], child);
  EXPECT_EQ(deep->children[0]->attachFlags, ATTACH_POSITION | ATTACH_BEFORE);
  EXPECT_EQ(deep->children[0]->parent, deep);

  // The graphic stays alive while any copy holds it.
  GRAPHICCACHEENTRY* entry = a->graphic;
  CDisplayObject::Destroy(a, true);
  CDisplayObject::Destroy(flat, true);
  EXPECT_TRUE(entry->inUse);
  CDisplayObject::Destroy(deep, true);
  EXPECT_FALSE(entry->inUse);
  EXPECT_EQ(leader->nextFollower, nullptr) << "the destroyed follower left the chain";
  CDisplayObject::Destroy(leader, true);
}

// Cloning a child must drop the child flag along with the parent. If the flag stayed, deleting the
// clone would treat it as part of a tree while the scene list still held a pointer to it.
TEST_F(DobjTree, AChildsCloneIsARoot) {
  CDisplayObject* parent = Pixels(8, 8);
  CDisplayObject* child = TMakeChild(parent, ATTACH_POSITION);
  ASSERT_NE(child, nullptr);
  CDisplayObject* copy = CDisplayObject::Clone(child, 0);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent, nullptr);
  EXPECT_EQ(copy->objectFlags & DOBJ_CHILD, 0u);
  ASSERT_NE(SceneList_Insert(copy, 0), 0u);
  // Marked like any root, not destroyed while listed.
  EXPECT_EQ(CDisplayObject::MarkDeleted(copy), 1);
  EXPECT_TRUE(SceneList_Contains(copy));
  // The clone is not part of this tree, so destroying the parent leaves it in the scene list.
  CDisplayObject::Destroy(parent, true);
}

// The original moves to the new parent with its subtree intact, and a deep copy takes its slot, so
// the old parent's child count and order do not change.
TEST_F(DobjTree, ReplaceChildByCopyLeavesACopyAndMovesTheOriginal) {
  CDisplayObject* oldParent = Pixels(8, 8);
  CDisplayObject* newParent = Pixels(8, 8);
  CDisplayObject* child = TMakeChild(oldParent, ATTACH_ALPHA);
  CDisplayObject* grandchild = TMakeChild(child, ATTACH_POSITION);
  ASSERT_TRUE(oldParent && newParent && child && grandchild);
  // The new parent already has a child, so the moved one landing at index 1 shows that it was
  // appended.
  ASSERT_NE(TMakeChild(newParent, 0), nullptr);

  ASSERT_EQ(CDisplayObject::ReplaceChildByCopy(oldParent, 0, newParent), 1);
  CDisplayObject* copy = oldParent->children[0];
  EXPECT_NE(copy, child);
  EXPECT_EQ(copy->parent, oldParent);
  // The copy has no motion links at all, so code that reaches it must expect a null pointer here.
  EXPECT_EQ(copy->motionLinks, nullptr);
  ASSERT_EQ(copy->childCount, 1u);
  EXPECT_NE(copy->children[0], grandchild);
  EXPECT_EQ(copy->children[0]->parent, copy);
  ASSERT_EQ(newParent->childCount, 2u);
  EXPECT_EQ(newParent->children[1], child) << "appended";
  EXPECT_EQ(child->parent, newParent);
  EXPECT_EQ(child->children[0], grandchild);

  // Without a taker the original is destroyed rather than lost.
  ASSERT_EQ(CDisplayObject::ReplaceChildByCopy(newParent, 1, nullptr), 1);
  EXPECT_EQ(newParent->childCount, 2u);
  // Valid indices run from 0 to childCount - 1, which is 1 here.
  EXPECT_EQ(CDisplayObject::ReplaceChildByCopy(newParent, 2, nullptr), 0) << "out of range";
  CDisplayObject::Destroy(oldParent, true);
  CDisplayObject::Destroy(newParent, true);
  // With both trees gone no cache entry may be in use, which would reveal a copy or an original
  // that was never released.
  EXPECT_EQ(GraphicCache_EntriesInUse(), 0);
}

// Followers form a doubly linked line: nextFollower leads away from the head and leader points
// back to the object just before, not to the head. That is why o[1] has o[2] as its leader after
// the second link.
TEST_F(DobjTree, FollowChainsStayLinesWhateverTheLinkOrder) {
  CDisplayObject* o[4];
  for (CDisplayObject*& p : o) ASSERT_NE(p = Pixels(4, 4), nullptr);
  CDisplayObject::LinkFollower(o[0], o[1]);
  CDisplayObject::LinkFollower(o[0], o[2]);  // right after the leader: 0, 2, 1
  EXPECT_EQ(o[0]->nextFollower, o[2]);
  EXPECT_EQ(o[2]->nextFollower, o[1]);
  EXPECT_EQ(o[1]->leader, o[2]);

  // The move walks the line from its head and shifts the three linked objects by 5; o[3] is not
  // linked and stays at 0.
  CDisplayObject::MoveWithFollowersBy(o[0], 5.0f, -2.0f, -1, false);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(o[i]->cur.x, 5.0f) << i;
  EXPECT_EQ(o[3]->cur.x, 0.0f);

  // Linking a follower elsewhere takes it out of its chain first; linking back never loops.
  CDisplayObject::LinkFollower(o[3], o[2]);
  // Taking o[2] out of the middle joins its neighbours, so o[0] and o[1] point at each other.
  EXPECT_EQ(o[0]->nextFollower, o[1]);
  EXPECT_EQ(o[1]->leader, o[0]);
  // Just before this o[3] leads o[2]. Unless that link is cut first, the two would follow each
  // other and the move below would never end.
  CDisplayObject::LinkFollower(o[2], o[3]);  // 3 leaves as leader and follows 2: 2, 3
  EXPECT_EQ(o[3]->nextFollower, nullptr);
  CDisplayObject::MoveWithFollowersBy(o[2], 1.0f, 0.0f, -1, false);
  // Each object moves once: 5 + 1 = 6 and 0 + 1 = 1.
  EXPECT_EQ(o[2]->cur.x, 6.0f);
  EXPECT_EQ(o[3]->cur.x, 1.0f);

  CDisplayObject::LinkFollower(o[1], nullptr);  // the leader itself leaves
  EXPECT_EQ(o[0]->nextFollower, nullptr);
  EXPECT_EQ(o[1]->leader, nullptr);

  // The call is made on the end of the line, and the link in o[2] that points to it must be
  // cleared as well, or it would outlive the object destroyed below.
  CDisplayObject::UnlinkFollowers(o[3]);
  for (CDisplayObject* p : o) {
    EXPECT_EQ(p->nextFollower, nullptr);
    EXPECT_EQ(p->leader, nullptr);
    CDisplayObject::Destroy(p, true);
  }
}

// The snapshot is taken for the children too: the child reached x = 12 by following and its
// snapshot shows it. The quad arrays are compared for one quad, eight floats and four colours.
TEST_F(DobjTree, SnapshotCopiesTheWholeTree) {
  CDisplayObject* root = Pixels(8, 8);
  CDisplayObject* child = TMakeChild(root, ATTACH_POSITION);
  ASSERT_NE(child, nullptr);
  CDisplayObject::SetPosition(root, 12.0f, 0.0f, false);
  CDisplayObject::SnapshotState(root);
  EXPECT_EQ(root->snap.x, 12.0f);
  EXPECT_EQ(child->snap.x, 12.0f);
  // The new mark is dropped by taking the snapshot, so it lasts until the first snapshot after
  // creation.
  EXPECT_EQ(root->snap.stateFlags, 0u) << "no longer new once shown";
  EXPECT_EQ(std::memcmp(child->snap.basePos, child->cur.basePos, 8 * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(child->snap.shownColours, child->cur.shownColours, 4 * sizeof(uint32_t)), 0);
  EXPECT_EQ(child->snap.shownColours[0], 0xFFFFFFFFu);
  CDisplayObject::Destroy(root, true);
}

// Saved layers are 1 to 39 without 23, 30 and 32. Values outside that range, such as -1 and 100,
// are refused, and so is a null object.
TEST_F(DobjTree, SavedLayers) {
  for (int32_t layer : {0, 23, 30, 32, 40, -1, 100}) EXPECT_FALSE(CDisplayObject::IsSavedLayer(layer)) << layer;
  for (int32_t layer : {1, 5, 22, 24, 31, 33, 39}) EXPECT_TRUE(CDisplayObject::IsSavedLayer(layer)) << layer;
  EXPECT_FALSE(CDisplayObject::IsSavedLayer(static_cast<const CDisplayObject*>(nullptr)));
}

// Marking is remembered per object, so marking or clearing the same object twice changes the count
// once. Otherwise a repeated mark would leave saving blocked for good.
TEST_F(DobjTree, SaveBlockingCountsObjectsOnce) {
  CDisplayObject* a = Pixels(4, 4);
  CDisplayObject* b = Pixels(4, 4);
  EXPECT_FALSE(SaveBlock_IsActive());
  CDisplayObject::MarkSaveBlocking(a);
  CDisplayObject::MarkSaveBlocking(a);
  CDisplayObject::MarkSaveBlocking(b);
  EXPECT_EQ(SaveBlock_Count(), 2);
  CDisplayObject::ClearSaveBlocking(a);
  CDisplayObject::ClearSaveBlocking(a);
  EXPECT_EQ(SaveBlock_Count(), 1);
  // b is still marked here, so destroying it has to give back its share of the count.
  CDisplayObject::Destroy(b, true);
  EXPECT_FALSE(SaveBlock_IsActive());
  // The block can also be set and cleared without an object.
  SaveBlock_Set();
  EXPECT_TRUE(SaveBlock_IsActive());
  SaveBlock_Clear();
  EXPECT_FALSE(SaveBlock_IsActive());
  CDisplayObject::Destroy(a, true);
}

// Converting changes pixels, so the clone needs a graphic of its own; sharing would recolour the
// original as well.
TEST_F(DobjTree, ColourTypeCloneConvertsTheGraphicAndTheChildren) {
  // Red is the low byte of a pixel. Pure red has unequal channels, so equal ones in the clone can
  // only come from the conversion.
  CDisplayObject* a = Pixels(4, 4, 5, 0xFF0000FFu);  // red
  ASSERT_NE(a, nullptr);
  ASSERT_NE(TMakeChild(a, ATTACH_ALPHA), nullptr);
  CDisplayObject* mono = CDisplayObject::CloneWithColourType(a, 1);
  ASSERT_NE(mono, nullptr);
  EXPECT_NE(mono->graphic, a->graphic);
  EXPECT_EQ(mono->source.colourType, 1);
  EXPECT_EQ(mono->childCount, 1u);
  int32_t w = 0, h = 0;
  // The pixels are a copy that belongs to the caller, which is why they are freed below.
  uint32_t* px = GraphicCache_CopyOutPixels(mono->graphic, &w, &h);
  ASSERT_NE(px, nullptr);
  const uint32_t p = px[0];
  EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF) << std::hex << p;
  EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF) << std::hex << p;
  Image_Free(px);
  CDisplayObject::Destroy(mono, true);
  CDisplayObject::Destroy(a, true);
}

// The header goes out as given and the pixels follow without padding: 4 + 3 * 2 * 4 = 28 bytes.
// Each pixel is written lowest byte first, so 0xAABBCCDD begins with 0xDD and ends with 0xAA.
TEST_F(DobjTree, ExportWritesTheHeaderThenThePixels) {
  CDisplayObject* a = Pixels(3, 2, 5, 0xAABBCCDDu);
  ASSERT_NE(a, nullptr);
  const std::string path = (root_ / "export.bin").string();
  const char header[] = "HDR!";
  // The length is passed as 4 because the array also holds a terminating zero, which must not
  // reach the file.
  ASSERT_EQ(CDisplayObject::ExportImage(a, path.c_str(), header, 4), 1);
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 4u + 3 * 2 * 4);
  EXPECT_EQ(std::memcmp(bytes.data(), "HDR!", 4), 0);
  EXPECT_EQ(bytes[4], 0xDD);
  EXPECT_EQ(bytes[7], 0xAA);
  EXPECT_EQ(CDisplayObject::ExportImage(nullptr, path.c_str(), nullptr, 0), 0);
  CDisplayObject::Destroy(a, true);
}

}  // namespace
