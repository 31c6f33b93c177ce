// The saved form of the scene: the 2,400-byte record, which objects a save keeps, and the
// rebuilding of the scene from a save, damaged ones included.
#include <cstdio>
#include <cstring>

#include "scene_fixture.h"
#include "core/bytes.h"

namespace {

using DobjSave = SceneTest;

// Saving takes two calls: with a null buffer it returns the size needed, then it fills a buffer of
// that size and must return the same number. Layer 39 is the highest one asked for. The check is
// an EXPECT because an ASSERT cannot be used in a function that returns a value.
std::vector<uint8_t> Serialise() {
  const uint32_t size = SceneList_Serialise(nullptr, 39);
  std::vector<uint8_t> out(size);
  if (size) {
    EXPECT_EQ(SceneList_Serialise(out.data(), 39), size);
  }
  return out;
}

// A save block of the given records.
std::vector<uint8_t> Block(const std::vector<SAVEDOBJECT>& records, uint32_t count) {
  // The layout is a 4-byte count followed by the records back to back. The count is passed
  // separately so that a test can claim more records than it supplies.
  std::vector<uint8_t> out(4 + records.size() * kSavedObjectBytes);
  Storage_PutLe32(out.data(), count);
  for (size_t i = 0; i < records.size(); ++i) SavedObject_ToBytes(records[i], out.data() + 4 + i * kSavedObjectBytes);
  return out;
}

// The record starts zeroed and the copy stops one short of the field, so the name always ends in a
// zero byte. Scale, alpha and the other state stay 0.
SAVEDOBJECT Named(const char* name, int32_t layer, uint32_t id, uint32_t drawMode = 0x10000000u) {
  SAVEDOBJECT s{};
  std::strncpy(s.source.name, name, sizeof s.source.name - 1);
  s.layer = layer;
  s.id = id;
  s.drawMode = drawMode;
  return s;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { Storage_PutLe32(b.data() + at, v); }

// This pins the record byte by byte, since existing saves depend on these offsets. Relative parts
// are taken off before writing: x is 110 - 10 = 100 and alpha 200 - 50 = 150.
TEST_F(DobjSave, ColourObjectBytesMatchTheRecordLayout) {
  ASSERT_EQ(SceneList_CreateColourObject(0x10000000u, 0x80FF0000u, 10, 0x1234), 0x1234u);
  CDisplayObject* o = SceneList_FindById(0x1234);
  ASSERT_NE(o, nullptr);
  CDisplayObject::SetPosition(o, 100, 50, false);
  CDisplayObject::MoveBy(o, 10, 0, true);     // an effect on top: not saved
  CDisplayObject::SetAlpha(o, 150, false);
  CDisplayObject::AddAlpha(o, 50, true);       // alpha 200 of which 50 relative
  CDisplayObject::SetRotation(o, 30, false);
  o->cur.visibility = 6;

  // The block starts as zeros, so each field not set below is expected to be written as zero, and
  // so is the unused space after the name.
  std::vector<uint8_t> want(4 + 2400, 0);
  Put32(want, 0, 1);  // count
  const size_t r = 4;
  Put32(want, r + 4, 0x1234);
  Put32(want, r + 8, 0x10000000u);
  Put32(want, r + 12, 7);            // bit 1 set: bit 0 forced on
  Put32(want, r + 16, 10);
  // Floats are stored as their IEEE bit patterns in little-endian order, which is why they can be
  // written as 32-bit words.
  Put32(want, r + 20, 0x42C80000u);  // 100.0
  Put32(want, r + 24, 0x42480000u);  // 50.0
  Put32(want, r + 28, 0x43000000u);  // origin 128.0
  Put32(want, r + 32, 0x43000000u);
  Put32(want, r + 44, 0x41F00000u);  // rotation z 30.0
  Put32(want, r + 48, 0x42C80000u);  // scale 100.0
  Put32(want, r + 52, 0x42C80000u);
  Put32(want, r + 56, 150);
  Put32(want, r + 60, 255);
  Put32(want, r + 64, 255);
  Put32(want, r + 68, 255);
  Put32(want, r + 88, 1280);         // clip right, bottom
  Put32(want, r + 92, 720);
  // The 13 characters are copied without a terminator; the zero fill behind them supplies it.
  std::memcpy(want.data() + r + 116, "COLOR80ff0000", 13);
  EXPECT_EQ(Serialise(), want);
}

// Bit 0 is rewritten from bit 1 and bit 2 is kept: 6 (110) becomes 7 (111), 5 (101) becomes 4
// (100), and 1 becomes 0.
TEST_F(DobjSave, VisibilityIsSavedInItsShortForm) {
  CDisplayObject* o = Pixels(4, 4);
  ASSERT_NE(o, nullptr);
  const uint32_t cases[][2] = {{6, 7}, {7, 7}, {4, 4}, {5, 4}, {2, 3}, {1, 0}, {0, 0}, {3, 3}};
  for (const auto& c : cases) {
    o->cur.visibility = c[0];
    SAVEDOBJECT s;
    SavedObject_FromObject(*o, &s);
    EXPECT_EQ(s.visibility, c[1]) << c[0];
  }
  CDisplayObject::Destroy(o, true);
}

// Of the eight layers only 5 and 39 reach the save. 0, 23, 30 and 32 are layers that are not
// saved, and 40 and 75 lie above the limit. The deleted object on layer 6 and the child of 105
// must not get a record of their own either.
TEST_F(DobjSave, OnlyLiveRootsOfSavedLayersAreKept) {
  for (int32_t layer : {0, 5, 23, 30, 32, 39, 40, 75}) ASSERT_NE(Colour(layer, 100 + layer), 0u);
  const uint32_t gone = Colour(6);
  CDisplayObject::MarkDeleted(SceneList_FindById(gone));
  CDisplayObject* parent = SceneList_FindById(105);
  ASSERT_NE(TMakeChild(parent, ATTACH_POSITION), nullptr);

  std::vector<uint8_t> block = Serialise();
  ASSERT_EQ(block.size(), 4u + 2 * 2400);
  EXPECT_EQ(Storage_GetLe32(block.data()), 2u);
  // The id sits 4 bytes into a record, after the 4-byte count of the block. The records follow
  // layer order, 5 before 39.
  EXPECT_EQ(Storage_GetLe32(block.data() + 4 + 4), 105u);
  EXPECT_EQ(Storage_GetLe32(block.data() + 4 + 2400 + 4), 139u);

  // The layer limit ends the walk at the first saved object above it.
  EXPECT_EQ(SceneList_Serialise(nullptr, 4), 4u);
  SceneList_DestroyAll();
  EXPECT_EQ(SceneList_Serialise(nullptr, 39), 0u) << "an empty scene writes nothing";
}

// Nearly every field gets a value of its own, so two swapped fields would change the comparison at
// the end. The negative layer, alpha and array values check that signs survive.
TEST_F(DobjSave, RecordBytesReadBackToTheSameRecord) {
  SAVEDOBJECT s{};
  s.objectFlags = 0x10001;
  s.id = 0x80500003;
  s.drawMode = 0x00060608;
  s.visibility = 5;
  s.layer = -3;
  s.x = 1.5f;
  s.y = -2.25f;
  s.originX = 3;
  s.originY = 4;
  s.rotX = 5;
  s.rotY = 6;
  s.rotZ = 7;
  s.scaleX = 8;
  s.scaleY = 9;
  s.alpha = -10;
  s.red = 11;
  s.green = 12;
  s.blue = 13;
  s.srcX = 14;
  s.srcY = 15;
  s.clipLeft = 16;
  s.clipTop = 17;
  s.clipRight = 18;
  s.clipBottom = 19;
  s.rasterOn = 1;
  s.rasterAmp = 20.5f;
  s.rasterStep = 21.5f;
  s.rasterSpeed = 22;
  s.movieClip = 23;
  std::strcpy(s.source.name, "face");
  for (int i = 0; i < kGraphicDefParts; ++i) {
    s.source.anime[i].used = static_cast<uint8_t>(i);
    std::snprintf(s.source.anime[i].name, sizeof s.source.anime[i].name, "anim%d", i);
    std::snprintf(s.source.child[i].owner, sizeof s.source.child[i].owner, "owner%d", i);
    s.source.child[i].valueCount = static_cast<uint32_t>(i);
    s.source.child[i].values[9] = -i;
  }
  s.source.colourType = 2;
  s.source.createX = 640;
  s.source.createY = -1;

  uint8_t bytes[kSavedObjectBytes];
  SavedObject_ToBytes(s, bytes);
  // rasterOn takes a single byte at offset 96, unlike the 32-bit words before it.
  EXPECT_EQ(bytes[96], 1);
  EXPECT_EQ(Storage_GetLeI32(bytes + 116 + 2272), 2);
  // The source starts at 116: a 32-byte name, then ten animation parts of 112 bytes, then the
  // child parts, whose owner text begins 1 byte in.
  EXPECT_EQ(std::memcmp(bytes + 116 + 32 + 112 * 10 + 1, "owner0", 7), 0) << "child parts after the ten animation parts";
  SAVEDOBJECT back;
  SavedObject_FromBytes(bytes, &back);
  EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);
}

// A record full of 'A' has no terminators, so the reader has to cut each text to its field length
// less one: 31 in a 32-byte field. The value count would read as 0x41414141 and is held to 10,
// which keeps loops over the values inside the array.
TEST_F(DobjSave, ReaderEndsEveryTextWithinItsField) {
  uint8_t bytes[kSavedObjectBytes];
  std::memset(bytes, 'A', sizeof bytes);
  SAVEDOBJECT s;
  SavedObject_FromBytes(bytes, &s);
  EXPECT_EQ(std::strlen(s.source.name), 31u);
  EXPECT_EQ(std::strlen(s.source.anime[3].owner), 31u);
  EXPECT_EQ(std::strlen(s.source.child[9].name), 34u);
  EXPECT_EQ(s.source.child[0].valueCount, 10u);
}

TEST_F(DobjSave, ColourObjectsComeBackWhateverTheCaseOfTheirDigits) {
  std::vector<SAVEDOBJECT> records = {
      Named("COLOR80ff0000", 10, 5), Named("COLOR80FF0000", 11, 6), Named("!hidden", 12, 7),
      Named("COLORzz", 13, 8),  // damaged: this record alone is lost
      Named("COLOR1", 14, 9, 0x10000004u)};
  // Three of the five records come back, and the result is still 1: records that give no object do
  // not make the restore fail.
  EXPECT_EQ(SceneList_RestoreFromSave(Block(records, 5).data(), 4 + 5 * 2400), 1);
  for (uint32_t id : {5u, 6u}) {
    CDisplayObject* o = SceneList_FindById(id);
    ASSERT_NE(o, nullptr) << id;
    EXPECT_EQ(o->cur.baseColours[0], 0x80FF0000u);
    // The record holds no size for a coloured quad, so it returns at full screen size, 1280 x 720.
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 720);
  }
  EXPECT_EQ(SceneList_FindById(7), nullptr);
  EXPECT_EQ(SceneList_FindById(8), nullptr);
  CDisplayObject* last = SceneList_FindById(9);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->layer, 14);
  EXPECT_EQ(last->drawMode, 0x10000004u);
  EXPECT_EQ(last->cur.baseColours[0], 1u);
}

// These names begin with COLOR like a plain quad's, but what follows is not a hex number and must
// select the filter instead. The filter brings its own draw mode, 0x60508, in place of the
// 0x10000000 in the record.
TEST_F(DobjSave, FilterPairsComeBackFromTheirNames) {
  std::vector<SAVEDOBJECT> records = {Named("COLORSEPIA", 20, 30), Named("COLORMONO", 21, 31)};
  ASSERT_EQ(SceneList_RestoreFromSave(Block(records, 2).data(), 4 + 2 * 2400), 1);
  // Each filter replaces the one before: the monochrome pair is the one left standing.
  CDisplayObject* mono = SceneList_FindById(31);
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(mono->drawMode, 0x60508u);
  EXPECT_STREQ(mono->source.name, "COLORMONO");
  // A filter is a pair: the listed object on its saved layer draws a second object, which sits on
  // layer 0.
  ASSERT_NE(mono->drawnObject, nullptr);
  EXPECT_EQ(mono->drawnObject->layer, 0);
  EXPECT_EQ(mono->layer, 21);
  CDisplayObject* sepia = SceneList_FindById(30);
  EXPECT_EQ(sepia, nullptr) << "marked deleted by the second filter";
}

TEST_F(DobjSave, ACountBeyondTheDataRestoresWhatIsThere) {
  std::vector<SAVEDOBJECT> records = {Named("COLOR10", 10, 1), Named("COLOR20", 11, 2)};
  std::vector<uint8_t> block = Block(records, 3);
  // The return value 0 reports that the data ended early, not that nothing was restored: both
  // records that are present become objects.
  EXPECT_EQ(SceneList_RestoreFromSave(block.data(), block.size()), 0);
  EXPECT_NE(SceneList_FindById(1), nullptr);
  EXPECT_NE(SceneList_FindById(2), nullptr);

  SceneList_DestroyAll();
  // With a count this large, count * 2400 overflows 32 bits, so the reader has to go by the bytes
  // left. One byte is cut from the end as well, which leaves just the first record whole.
  Storage_PutLe32(block.data(), 0xFFFFFFFFu);
  EXPECT_EQ(SceneList_RestoreFromSave(block.data(), block.size() - 1), 0);
  EXPECT_NE(SceneList_FindById(1), nullptr);
  EXPECT_EQ(SceneList_FindById(2), nullptr) << "a record cut short is not read";
  // Three bytes cannot even hold the count, and a null block is refused in the same way.
  EXPECT_EQ(SceneList_RestoreFromSave(block.data(), 3), 0);
  EXPECT_EQ(SceneList_RestoreFromSave(nullptr, 0), 0);
}

// An image object from the game folder: saved less its relative parts, cleared for a load,
// rebuilt through its name and put back into the saved state.
TEST_F(DobjSave, ImageObjectsComeBackInTheirSavedState) {
  Write("graph/face.bmp", TestImage_Bmp32(16, 8, TestImage_Ramp(16, 8)));
  StartDataFiles();
  ASSERT_EQ(SceneList_CreateObjectAtLayer("face", 3, 0x77, 7), 0x77u);
  CDisplayObject* o = SceneList_FindById(0x77);
  ASSERT_NE(o, nullptr);
  CDisplayObject::SetPosition(o, 300, 200, false);
  CDisplayObject::MoveBy(o, 20, 0, true);
  CDisplayObject::SetOrigin(o, 2, 3);
  CDisplayObject::SetAlpha(o, 180, false);
  CDisplayObject::SetScaleXY(o, 50, 70, false);
  // The scale is now 60 by 80, of which 10 is relative, so the save must hold 50 by 70. The
  // relative move of 20 above is left out in the same way, giving x = 300.
  CDisplayObject::ScaleBy(o, 10, true);
  CDisplayObject::SetRotationXYZ(o, 10, 20, 30, false);
  CDisplayObject::SetClipRect(o, 1, 1, 15, 7, false);
  CDisplayObject::SetColour(o, 10, 20, 30, false);
  CDisplayObject::SetSourceOffset(o, 2, 1, false);
  CDisplayObject::SetRaster(o, 3.0f, 0.5f, 4, false);
  o->cur.visibility = 4;
  const std::vector<uint8_t> block = Serialise();
  ASSERT_EQ(block.size(), 2404u);

  // The scene is emptied first so that the id can only be found again if the restore rebuilt it.
  // The pointer o must not be used from here on.
  SceneList_ClearForLoad();
  ASSERT_EQ(SceneList_FindById(0x77), nullptr);
  ASSERT_EQ(SceneList.count, 0);
  ASSERT_EQ(SceneList_RestoreFromSave(block.data(), block.size()), 1);

  // The restored object has to be looked up again by its id, which the save carries over.
  CDisplayObject* b = SceneList_FindById(0x77);
  ASSERT_NE(b, nullptr);
  const DRAWSTATE& s = b->cur;
  EXPECT_STREQ(b->source.name, "face");
  EXPECT_EQ(b->layer, 7);
  EXPECT_EQ(s.visibility, 4u);
  EXPECT_EQ(s.x, 300.0f);
  EXPECT_EQ(s.y, 200.0f);
  EXPECT_EQ(s.originX, 2.0f);
  EXPECT_EQ(s.originY, 3.0f);
  EXPECT_EQ(s.alpha, 180);
  EXPECT_EQ(s.scaleX, 50.0f);
  EXPECT_EQ(s.scaleY, 70.0f);
  EXPECT_EQ(s.rotX, 10.0f);
  EXPECT_EQ(s.rotY, 20.0f);
  EXPECT_EQ(s.rotZ, 30.0f);
  EXPECT_EQ(s.clipLeft, 1);
  EXPECT_EQ(s.clipRight, 15);
  EXPECT_EQ(s.red, 10);
  EXPECT_EQ(s.blue, 30);
  EXPECT_EQ(s.srcX, 2);
  EXPECT_EQ(s.rasterOn, 1);
  EXPECT_EQ(s.rasterAmp, 3.0f);
  EXPECT_EQ(s.rasterSpeed, 4);
  // The saved values become the new plain state, so the relative parts start again at zero.
  EXPECT_EQ(s.relX, 0.0f);
  EXPECT_EQ(s.relScaleX, 0.0f);
}

}  // namespace
