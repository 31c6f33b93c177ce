// The scene list: order and ids, deferred deletion across frame passes, limits, loads,
// reordering, lookups, filters, captures and replacements.
#include <cstring>

#include "graphics/image.h"
#include "scene_fixture.h"

namespace {

using SceneListTest = SceneTest;

// Compares pointers and ignores the state flags, so an object already marked in the snapshot still
// counts as present.
bool InSnapshot(const CDisplayObject* o) {
  for (int32_t i = 0; i < SnapshotSceneList.count; ++i) {
    if (SnapshotSceneList.slots[i] == o) return true;
  }
  return false;
}

// Gives 0 when either the creation or the insertion fails. A full list destroys the object it was
// given, so there is nothing to clean up here.
uint32_t InsertPixels(int32_t layer, uint32_t id = 0) {
  CDisplayObject* o = SceneTest::Pixels(4, 4, layer);
  return o ? SceneList_Insert(o, id) : 0;
}

TEST_F(SceneListTest, EqualLayersKeepInsertionOrder) {
  // The declarators run from left to right, so the objects are inserted in the order a to e.
  const uint32_t a = Colour(5), b = Colour(5), c = Colour(3), d = Colour(5), e = Colour(-2);
  ASSERT_TRUE(a && b && c && d && e);
  EXPECT_EQ(Layers(), (std::vector<int32_t>{-2, 3, 5, 5, 5}));
  EXPECT_EQ(SceneList.slots[2]->id, a);
  EXPECT_EQ(SceneList.slots[3]->id, b);
  EXPECT_EQ(SceneList.slots[4]->id, d);
  // The slot after the last object stays null.
  EXPECT_EQ(SceneList.slots[5], nullptr);
}

TEST_F(SceneListTest, AutomaticIdsCountPerAttemptAndSkipIdsInUse) {
  EXPECT_EQ(Colour(5), 0x80500000u);
  EXPECT_EQ(Colour(3), 0x80300001u);
  ASSERT_EQ(Colour(5, 0x80500002u), 0x80500002u);
  // The refused try uses up its number: count 2 gives the taken 0x80500002, count 3 is handed out,
  // and the next object gets 4 whatever its layer.
  EXPECT_EQ(Colour(5), 0x80500003u) << "0x80500002 is taken";
  // 0x900 & 0x7FF is 0x100, which shifted up by 20 is 0x10000000; with bit 31 and count 4 that
  // makes 0x90000004. Layer -1 keeps all eleven bits set and gives 0xFFF00005.
  EXPECT_EQ(Colour(0x900), 0x90000004u) << "eleven bits of the layer";
  EXPECT_EQ(Colour(-1), 0xFFF00005u);
}

TEST_F(SceneListTest, AGivenIdTakesOverFromItsHolder) {
  const uint32_t id = 42;
  ASSERT_EQ(Colour(5, id), id);
  CDisplayObject* first = SceneList_FindById(id);
  ASSERT_EQ(Colour(6, id), id);
  CDisplayObject* second = SceneList_FindById(id);
  EXPECT_NE(second, first);
  EXPECT_TRUE(first->cur.stateFlags & DSTATE_DELETED);
  EXPECT_EQ(SceneList.count, 2) << "both stay listed until the sweep";
  // The first pass still keeps the marked object; the second one sweeps it.
  Frame();
  Frame();
  EXPECT_EQ(SceneList.count, 1);
  EXPECT_EQ(SceneList_FindById(id), second);
}

// Marked in pass k: gone from lookups at once, still in the snapshot taken in pass k (drawn
// by a transition started then), marked in the snapshot of pass k+1, destroyed in pass k+2.
TEST_F(SceneListTest, DeletionIsSweptTwoPassesLater) {
  const uint32_t id = InsertPixels(10);
  ASSERT_NE(id, 0u);
  CDisplayObject* o = SceneList_FindById(id);
  Frame();  // pass k: drawn and snapshot
  // The snapshot state is a copy made during the frame. Marking changes the current state alone,
  // so the two differ until the next pass copies it again.
  EXPECT_EQ(o->snap.stateFlags, 0u);
  CDisplayObject::MarkDeleted(o);  // the script of pass k
  EXPECT_EQ(SceneList_FindById(id), nullptr);
  EXPECT_TRUE(InSnapshot(o));
  EXPECT_EQ(o->snap.stateFlags & DSTATE_DELETED, 0u) << "the old scene still shows it";

  Frame();  // pass k+1
  // The pointer may still be read here because the object is destroyed no earlier than the
  // following pass.
  ASSERT_TRUE(SceneList_Contains(o));
  EXPECT_TRUE(InSnapshot(o));
  EXPECT_TRUE(o->snap.stateFlags & DSTATE_DELETED);

  Frame();  // pass k+2
  EXPECT_EQ(SceneList.count, 0);
  EXPECT_EQ(SnapshotSceneList.count, 0);
  EXPECT_EQ(GraphicCache_EntriesInUse(), 0);
}

TEST_F(SceneListTest, DeletedChildrenOfARootGoThroughTheRoot) {
  const uint32_t id = InsertPixels(10);
  CDisplayObject* root = SceneList_FindById(id);
  CDisplayObject* a = TMakeChild(root, 0);
  CDisplayObject* b = TMakeChild(root, 0);
  ASSERT_TRUE(a && b);
  CDisplayObject* grand = TMakeChild(b, 0);
  ASSERT_NE(grand, nullptr);

  // Only a listed root waits for the sweep. After this call b no longer holds the child, so the
  // test does not touch that pointer again.
  EXPECT_EQ(CDisplayObject::MarkDeleted(grand), 1);  // a child alone goes at once
  EXPECT_EQ(b->childCount, 0u);

  CDisplayObject::DeleteChildren(root);
  // The children stay attached and the root carries the flag that has the sweep remove them, while
  // the root itself is not marked.
  EXPECT_TRUE(root->cur.stateFlags & DSTATE_CHILD_DELETED);
  EXPECT_EQ(root->childCount, 2u);
  Frame();
  EXPECT_EQ(root->childCount, 2u) << "shown once more";
  Frame();
  EXPECT_EQ(root->childCount, 0u);
  EXPECT_EQ(SceneList_FindById(id), root);
}

TEST_F(SceneListTest, DeletionByLayers) {
  for (int32_t layer : {9, 10, 15, 19, 20, 30}) ASSERT_NE(Colour(layer), 0u);
  // Deletion by layer only marks, so the objects remain in the list, and the marks of the three
  // calls below add up.
  auto marked = [] {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < SceneList.count; ++i) {
      if (SceneList.slots[i]->cur.stateFlags & DSTATE_DELETED) out.push_back(SceneList.slots[i]->layer);
    }
    return out;
  };
  // The upper bound is exclusive: 19 is marked and 20 is not. SceneList_DeleteFromLayer includes
  // its bound and has no upper end.
  SceneList_DeleteLayerRange(10, 20);
  EXPECT_EQ(marked(), (std::vector<int32_t>{10, 15, 19}));
  SceneList_DeleteLayer(9);
  EXPECT_EQ(marked(), (std::vector<int32_t>{9, 10, 15, 19}));
  SceneList_DeleteFromLayer(20);
  EXPECT_EQ(marked(), (std::vector<int32_t>{9, 10, 15, 19, 20, 30}));
}

TEST_F(SceneListTest, InsertersRefuseAt767AndTheFilterPairAt766) {
  while (SceneList.count < 766) ASSERT_NE(Colour(5), 0u);
  // A filter lists two objects, a wrapper and its target, so it is refused one place earlier than
  // a single object, which still fits below.
  EXPECT_EQ(SceneList_CreateColourFilter(0x60508, 30, 0), 0u);
  EXPECT_EQ(SceneList.count, 766);
  ASSERT_NE(Colour(5), 0u);
  EXPECT_EQ(Colour(5), 0u);
  EXPECT_EQ(SceneList_CreateObject("anything", 3, 0, 0), 0u);
  EXPECT_EQ(SceneList_CreateObjectFromPixels(nullptr, 4, 4, 5, 0), 0u);
  EXPECT_EQ(SceneList_CaptureScreenObject(0, 0), 0u);
  EXPECT_EQ(SceneList_CloneObject(SceneList.slots[0], 0, 0, 0), 0u);
  EXPECT_EQ(SceneList.count, 767);
  const int32_t inUse = GraphicCache_EntriesInUse();
  // The list itself holds 768; beyond that an insert destroys what it was given.
  ASSERT_NE(InsertPixels(5), 0u);
  // InsertPixels calls SceneList_Insert directly and so passes the limit of 767. The insert before
  // this one filled slot 768; this one fails, and the cache count below rises by one, not two,
  // because the refused object was destroyed.
  EXPECT_EQ(InsertPixels(5), 0u);
  EXPECT_EQ(SceneList.count, kSceneSlots);
  EXPECT_EQ(GraphicCache_EntriesInUse(), inUse + 1);
}

TEST_F(SceneListTest, ALoadClearsSavedLayersAndAboveOnly) {
  for (int32_t layer : {-1, 0, 1, 23, 30, 32, 39, 40, 80}) ASSERT_NE(Colour(layer), 0u);
  ASSERT_NE(SceneList_CreateColourFilter(0x60608, 20, 0), 0u);  // its target sits on layer 0
  SceneList_ClearForLoad();
  // Layers lists marked objects too, so the cleared ones have left the list at once instead of
  // waiting for a sweep. The single 0 is the colour object: the filter's target went with its
  // wrapper from layer 20.
  EXPECT_EQ(Layers(), (std::vector<int32_t>{-1, 0, 23, 30, 32}));
}

TEST_F(SceneListTest, DeleteAllLeavesNothingBehind) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(InsertPixels(5 + i), 0u);
  Frame();
  // Made after the frame, so this capture is in the list but not in the snapshot, which holds the
  // three pixel objects.
  ASSERT_NE(SceneList_CaptureScreenObject(0, 0), 0u);
  EXPECT_EQ(SaveBlock_Count(), 1);
  const std::vector<CDisplayObject*> before(SceneList.slots, SceneList.slots + SceneList.count);

  SceneList_DeleteAll();
  // Unlike deletion by layer, this empties the list at once. The objects live on unlisted, since
  // the snapshot still points to them and the loop below reads their layers.
  EXPECT_EQ(SceneList.count, 0);
  EXPECT_EQ(SaveBlock_Count(), 0);
  EXPECT_EQ(SnapshotSceneList.count, 3) << "the scene last shown still holds them";
  for (int32_t i = 0; i < SnapshotSceneList.count; ++i) EXPECT_EQ(SnapshotSceneList.slots[i]->layer, 5 + i);

  // A capture made before the next frame counts on its own.
  ASSERT_NE(SceneList_CaptureScreenObject(0, 0), 0u);
  Frame();
  // The new snapshot holds just the second capture, so nothing refers to the old objects any more
  // and they can be destroyed.
  EXPECT_EQ(SnapshotSceneList.count, 1);
  EXPECT_EQ(SaveBlock_Count(), 1);
  EXPECT_EQ(GraphicCache_EntriesInUse(), 1) << "every unlisted object was destroyed";
}

TEST_F(SceneListTest, SetLayerKeepsTheOrderAndMoveInOrderStaysWithinALayer) {
  const uint32_t a = Colour(5), b = Colour(5), c = Colour(5), d = Colour(7);
  CDisplayObject* oa = SceneList_FindById(a);
  // The result is the object's new slot. With layers 5, 5, 5, 7 the first object moves behind the
  // 7, to slot 3; setting the same layer again leaves it there.
  EXPECT_EQ(CDisplayObject::SetLayer(oa, 7), 3) << "after the objects of its new layer";
  EXPECT_EQ(SceneList.slots[2]->id, d);
  EXPECT_EQ(CDisplayObject::SetLayer(oa, 7), 3);
  EXPECT_EQ(CDisplayObject::SetLayer(oa, 1), 0);
  EXPECT_EQ(Layers(), (std::vector<int32_t>{1, 5, 5, 7}));
  CDisplayObject* unlisted = Pixels(4, 4);
  // For an unlisted object the result is the number of listed objects, 4 here, which is no slot in
  // use. Nothing but the test owns this object, so it is destroyed by hand below.
  EXPECT_EQ(CDisplayObject::SetLayer(unlisted, 9), 4);
  EXPECT_EQ(unlisted->layer, 5) << "only listed objects change layer";
  CDisplayObject::Destroy(unlisted, true);

  // The list is now layers 1, 5, 5, 7 with c in slot 2. It moves one place of the five asked for,
  // and the call still reports 1.
  EXPECT_EQ(SceneList_MoveInOrder(c, -5), 1);
  EXPECT_EQ(SceneList.slots[1]->id, c) << "stops at the first object of another layer";
  EXPECT_EQ(SceneList.slots[2]->id, b);
  EXPECT_EQ(SceneList_MoveInOrder(c, 1), 1);
  EXPECT_EQ(SceneList.slots[2]->id, c);
  EXPECT_EQ(SceneList_MoveInOrder(0x12345, 1), 0);
}

TEST_F(SceneListTest, LookupsSkipAbsentObjectsUnlessTheyFindByName) {
  const uint32_t a = Colour(5), b = Colour(5), c = Colour(8), d = Colour(40);
  ASSERT_TRUE(a && b && c && d);
  std::strcpy(SceneList_FindById(b)->objectName, "door");
  CDisplayObject::MarkDeleted(SceneList_FindById(a));

  // The marked object in slot 0 is not counted, so number 0 is b. A limit of -1 means no limit.
  EXPECT_EQ(SceneList_GetNth(0, -1)->id, b);
  EXPECT_EQ(SceneList_GetNth(2, -1)->id, d);
  // The limit is exclusive: layer 40 itself is no longer counted, which leaves b and c as numbers
  // 0 and 1.
  EXPECT_EQ(SceneList_GetNth(2, 40), nullptr) << "the limit ends the count";
  EXPECT_EQ(SceneList_GetNth(1, 40)->id, c);

  int32_t cursor = 0;
  EXPECT_EQ(SceneList_FindByLayer(5, &cursor)->id, b);
  // The cursor holds the slot where the next search begins: b was found in slot 1, so it stands at
  // 2. Resetting it to 0 starts over.
  EXPECT_EQ(cursor, 2);
  EXPECT_EQ(SceneList_FindByLayer(5, &cursor), nullptr);
  cursor = 0;
  EXPECT_EQ(SceneList_FindInLayerRange(6, 40, &cursor)->id, c);
  // Here the upper layer is included, unlike in SceneList_DeleteLayerRange: the object on layer 40
  // is found.
  EXPECT_EQ(SceneList_FindInLayerRange(6, 40, &cursor)->id, d);
  EXPECT_EQ(SceneList_FindInLayerRange(0, 100, nullptr)->id, b);

  CDisplayObject::MarkDeleted(SceneList_FindById(b));
  // The search by name also returns objects marked as deleted, and it tells upper from lower case.
  CDisplayObject* door = SceneList_FindByLayerAndName(5, "door");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->id, b);
  EXPECT_EQ(SceneList_FindByLayerAndName(5, "Door"), nullptr);
  EXPECT_EQ(SceneList_FindByLayerAndName(6, "door"), nullptr);
  EXPECT_TRUE(SceneList_Contains(door));

  SceneList_ShowLayer(5, 0);
  // Hiding a layer leaves the VIS_ANIM and VIS_CREATED bits as they are, so it does not undo or
  // replace the other reasons for being hidden.
  EXPECT_EQ(door->cur.visibility, VIS_ANIM | VIS_CREATED) << "deleted ones too";
  SceneList_ShowLayerRange(5, 8, 1);
  EXPECT_EQ(door->cur.visibility, VIS_ALL);
}

TEST_F(SceneListTest, ColourFiltersArePairsThatGoTogether) {
  const uint32_t id = SceneList_CreateColourFilter(0x60508, 30, 77);
  ASSERT_EQ(id, 77u);
  CDisplayObject* wrapper = SceneList_FindById(77);
  ASSERT_NE(wrapper, nullptr);
  // The id belongs to the wrapper on the requested layer; the target on layer 0 is reached through
  // the wrapper's drawnObject.
  CDisplayObject* target = wrapper->drawnObject;
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(Layers(), (std::vector<int32_t>{0, 30}));
  EXPECT_EQ(target->shapeKind, SHAPE_RENDER_TARGET);
  EXPECT_EQ(target->width, 1280);
  EXPECT_EQ(wrapper->shapeKind, SHAPE_WRAPPER);
  EXPECT_EQ(wrapper->drawMode, 0x60508u);
  EXPECT_STREQ(wrapper->source.name, "COLORMONO");
  EXPECT_EQ(CDisplayObject::MarkDeleted(target), 0) << "a target goes only with its wrapper";
  // Deleting the target's layer must pass over it, because the wrapper on layer 30 still draws
  // from it.
  SceneList_DeleteLayer(0);
  EXPECT_FALSE(target->cur.stateFlags & DSTATE_DELETED);

  // A new filter replaces the old pair.
  ASSERT_NE(SceneList_CreateColourFilter(0x60608, 31, 0), 0u);
  EXPECT_TRUE(wrapper->cur.stateFlags & DSTATE_DELETED);
  EXPECT_TRUE(target->cur.stateFlags & DSTATE_DELETED);
  // For these two passes both pairs are listed; then the sweep leaves the new target and wrapper.
  Frame();
  Frame();
  EXPECT_EQ(Layers(), (std::vector<int32_t>{0, 31}));
  EXPECT_STREQ(SceneList.slots[1]->source.name, "COLORSEPIA");
}

TEST_F(SceneListTest, ScreenCaptureTakesTheGamePictureAndBlocksSaving) {
  // What the last draw left in the back buffer.
  GfxDevice.device->Clear(GPU_CLEAR_TARGET, 0xFF204060u, 1.0f, 0);
  const uint32_t id = SceneList_CaptureScreenObject(0, 10);
  ASSERT_NE(id, 0u);
  CDisplayObject* o = SceneList_FindById(id);
  ASSERT_NE(o, nullptr);
  // The capture is placed one layer above the 10 it was given.
  EXPECT_EQ(o->layer, 11);
  EXPECT_EQ(o->width, 1280);
  EXPECT_EQ(o->height, 720);
  EXPECT_TRUE(SaveBlock_IsActive());
  int32_t w = 0, h = 0;
  // The pixels are a copy that the caller must release with Image_Free. Checking the first and the
  // last one shows that the picture reaches both corners.
  uint32_t* px = GraphicCache_CopyOutPixels(o->graphic, &w, &h);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[0], 0xFF204060u);
  EXPECT_EQ(px[1280 * 720 - 1], 0xFF204060u);
  Image_Free(px);
  CDisplayObject::MarkDeleted(o);
  // Saving is possible again as soon as the capture is marked, without waiting for the sweep.
  EXPECT_FALSE(SaveBlock_IsActive());
}

TEST_F(SceneListTest, ClonesAndConversionsTakeTheirPlace) {
  const uint32_t id = InsertPixels(6, 500);
  CDisplayObject* o = SceneList_FindById(id);
  const uint32_t copy = SceneList_CloneObject(o, 0, 40, 0);
  ASSERT_NE(copy, 0u);
  // The third argument is added to the layer of the source: 6 + 40 = 46.
  EXPECT_EQ(SceneList_FindById(copy)->layer, 46);

  ASSERT_NE(Colour(6), 0u);
  // The conversion makes a new object under the same id, so a pointer fetched earlier now leads to
  // the marked one and has to be looked up again.
  ASSERT_EQ(SceneList_ConvertObjectById(500, 2), 1);
  CDisplayObject* sepia = SceneList_FindById(500);
  ASSERT_NE(sepia, nullptr);
  EXPECT_NE(sepia, o);
  EXPECT_EQ(SceneList.slots[0], sepia) << "the copy takes the old slot";
  EXPECT_EQ(SceneList.slots[1], o) << "the old object waits one place later for the sweep";
  EXPECT_TRUE(o->cur.stateFlags & DSTATE_DELETED);
  EXPECT_EQ(SceneList_ConvertObjectById(12345, 2), 0);
}

TEST_F(SceneListTest, ReplacedImagesTakeTheSlotAndTheId) {
  Write("graph/a.bmp", TestImage_Bmp32(8, 8, TestImage_Ramp(8, 8)));
  Write("graph/b.bmp", TestImage_Bmp32(12, 6, TestImage_Ramp(12, 6)));
  StartDataFiles();
  ASSERT_EQ(SceneList_CreateObjectAtLayer("a", 3, 9, 5), 9u);
  ASSERT_NE(Colour(5), 0u);
  CDisplayObject* old = SceneList_FindById(9);
  ASSERT_TRUE(SceneList_ReplaceImageById(9, "b", 0));
  CDisplayObject* now = SceneList_FindById(9);
  ASSERT_NE(now, old);
  EXPECT_EQ(now->width, 12);
  EXPECT_EQ(SceneList.slots[0], now);
  EXPECT_EQ(SceneList.slots[1], old);
  // The replacement, the marked old object and the colour object are all listed until the sweep.
  EXPECT_EQ(SceneList.count, 3);
  // An image that cannot be found and an id that nobody holds are both refused with false.
  EXPECT_FALSE(SceneList_ReplaceImageById(9, "missing", 0));
  EXPECT_FALSE(SceneList_ReplaceImageById(10, "b", 0));
}

TEST_F(SceneListTest, OwnersPassToTheirOwnOwnerWhenTheyGo) {
  CDisplayObject* grand = SceneList_FindById(Colour(5));
  CDisplayObject* owner = SceneList_FindById(Colour(5));
  CDisplayObject* owned = SceneList_FindById(Colour(5));
  owner->owner = grand;
  owned->owner = owner;
  // When the sweep destroys the middle object, whatever it owned is handed to its own owner;
  // otherwise owned would keep a pointer to a destroyed object.
  CDisplayObject::MarkDeleted(owner);
  Frame();
  Frame();
  EXPECT_EQ(owned->owner, grand);
}

}  // namespace
