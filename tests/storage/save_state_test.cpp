// The saved state: its layout, the build and its refusals, the copy, and a save that comes back
// byte for byte through a slot file.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/display_object.h"
#include "graphics/scene_list.h"
#include "save_fixture.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "script/sound_commands.h"
#include "sound/sound.h"
#include "core/bytes.h"
#include "game/save_game.h"
#include "storage/save_slot.h"
#include "game/save_state.h"
#include "ui/backlog.h"
#include "ui/button.h"

namespace {

using D = CDisplayObject;

// A small scene and a script state with something in every kind of field.
void MakeScene() {
  // The callers register both images with Image() before this runs, and the object ids 10 and 11
  // are what the tests look up later.
  ASSERT_NE(SceneList_CreateObjectAtLayer("bgimg", 0, 10, 1), 0u);
  ASSERT_NE(SceneList_CreateObjectAtLayer("chimg", 0, 11, 4), 0u);
  D::SetPosition(SceneList_FindById(11), 120.0f, 48.0f, false);
  D::SetAlpha(SceneList_FindById(11), 200, false);
  VarBanks_Set(1, 0, 1234);
  // Index 1999 lands at 296 + 4 * 1999 = 8292 in the block, right below offset 8296 where bank 3
  // starts, so the layout test covers the border between the two banks.
  VarBanks_Set(1, 1999, -7);
  VarBanks_Set(3, 5, 42);
  ResultRegister = 99;
  std::strcpy(StringRegister, "dusk");
  InterpreterState.storyCalendar[0] = 2009;
  // The top bit is set, so the value is negative as an int32_t; the tests expect it back unchanged
  // from the block and from a slot.
  CurrentBgm = static_cast<int32_t>(0x80000005u);
  LoopingEffects[2] = {7, 21};
  ThumbWidth = 160;
  ThumbHeight = 90;
}

// Reads a signed 32-bit little-endian value at a byte offset, so negative fields such as -7
// compare directly.
int32_t At(const uint8_t* p, size_t offset) { return Storage_GetLeI32(p + offset); }

}  // namespace

TEST_F(SaveTest, TheBlockLiesAfterTheObjectsWithItsFieldsAtTheirOffsets) {
  Image("bgimg", 32, 18, 0xFF204060u);
  Image("chimg", 8, 16, 0xFFF0C080u);
  MakeScene();
  ASSERT_EQ(SaveState_Build(555), 1);
  const uint8_t* s = SaveState_Data();
  ASSERT_NE(s, nullptr);
  // The state opens with two 32-bit sizes. The parts they measure follow at byte 8, the display
  // objects first, so the fixed block begins at 8 + g + t.
  const uint32_t g = Storage_GetLe32(s), t = Storage_GetLe32(s + 4);
  // The object part is a 4-byte count followed by one fixed-size record for each of the two
  // objects.
  EXPECT_EQ(g, 4 + 2 * kSavedObjectBytes);
  EXPECT_EQ(Storage_GetLe32(s + 8), 2u) << "the object count leads the display-object block";
  const uint8_t* b = s + 8 + g + t;
  // Offsets count from the start of the block. Bank values take 4 bytes each, so bank 3 index 5 is
  // at 8296 + 20. The two members of LoopingEffects[2] lie in separate arrays, each 8 bytes in: 7
  // at 16724 + 8 and 21 at 16800 + 8.
  const struct {
    size_t offset;
    int32_t value;
  } fields[] = {
      {0, 4400}, {4, 1000}, {264, 2009}, {296, 1234}, {296 + 4 * 1999, -7}, {8296 + 20, 42},
      {16296, 99}, {16720, static_cast<int32_t>(0x80000005u)}, {16724 + 8, 7}, {16800 + 8, 21},
      {16884, 555}, {17280, 160}, {17284, 90},
  };
  for (const auto& f : fields) EXPECT_EQ(At(b, f.offset), f.value) << f.offset;
  EXPECT_STREQ(reinterpret_cast<const char*>(b + 8), "dusk");
  // The whole buffer: the fixed parts, the owners' blocks, empty button slots, and the final 1.
  EXPECT_EQ(Storage_GetLe32(s + SaveState_Length() - 4), 1u);
  // SaveState_Check also reports where the block starts, which must agree with the offset worked
  // out by hand above.
  SAVESTATELAYOUT layout;
  EXPECT_TRUE(SaveState_Check(s, SaveState_Length(), &layout));
  EXPECT_EQ(layout.block, 8 + g + t);
}

TEST_F(SaveTest, ASaveComesBackByteForByte) {
  Image("bgimg", 32, 18, 0xFF204060u);
  Image("chimg", 8, 16, 0xFFF0C080u);
  MakeScene();
  ASSERT_EQ(SaveState_Build(12), 1);
  ASSERT_EQ(SaveSlot_Write(4), 1);
  const std::vector<uint8_t> first = SaveFile("save004.sav");
  // A numbered slot file is the state followed directly by the serialized backlog.
  ASSERT_EQ(first.size(), SaveState_Length() + SaveState_BacklogLength());

  // Everything changes; the load brings it back.
  SceneList_DeleteAll();
  // Object 77 is not in the save, so finding it after the load would mean that the scene was added
  // to rather than replaced.
  ASSERT_NE(SceneList_CreateObjectAtLayer("chimg", 0, 77, 5), 0u);
  VarBanks_Set(1, 0, 0);
  VarBanks_Set(3, 5, 0);
  ResultRegister = 0;
  CurrentBgm = 0;
  LoopingEffects[2] = {0, 0};
  ASSERT_EQ(SaveSlot_Load(4), 1);
  EXPECT_EQ(SceneList_FindById(77), nullptr);
  CDisplayObject* chara = SceneList_FindById(11);
  ASSERT_NE(chara, nullptr);
  EXPECT_EQ(chara->cur.x, 120.0f);
  EXPECT_EQ(chara->cur.y, 48.0f);
  EXPECT_EQ(D::GetAlpha(chara), 200);
  EXPECT_EQ(VarBanks_Value(1, 0), 1234);
  EXPECT_EQ(VarBanks_Value(3, 5), 42);
  EXPECT_EQ(ResultRegister, 99);
  EXPECT_EQ(CurrentBgm, static_cast<int32_t>(0x80000005u));
  EXPECT_EQ(LoopingEffects[2].id, 21);
  // Counts calls seen since SetUp began recording, so exactly one load may have read a backlog by
  // now.
  EXPECT_EQ(Count("Backlog_Deserialize"), 1) << "a numbered slot carries the backlog";

  // The argument must be 12 again: it is stored in the block at offset 16884, and another number
  // would make the files differ even if all else came back.
  ASSERT_EQ(SaveState_Build(12), 1);
  ASSERT_EQ(SaveSlot_Write(4), 1);
  EXPECT_EQ(SaveFile("save004.sav"), first);
  EXPECT_EQ(SaveFile("save004.sav.BAK"), first) << "the previous copy is kept";
}

TEST_F(SaveTest, AQuickSaveHoldsTheStateAloneAndLeavesTheBacklog) {
  Image("bgimg", 32, 18, 0xFF204060u);
  Image("chimg", 8, 16, 0xFFF0C080u);
  MakeScene();
  ASSERT_EQ(SaveState_Build(3), 1);
  // Both slot numbers map to qsave.sav, so the second pass replaces the file of the first. Neither
  // file has backlog bytes after the state.
  for (int32_t slot : {1000, 4096}) {
    ASSERT_EQ(SaveSlot_Write(slot), 1);
    const std::vector<uint8_t> file = SaveFile("qsave.sav");
    EXPECT_EQ(file, std::vector<uint8_t>(SaveState_Data(), SaveState_Data() + SaveState_Length()));
  }
  ASSERT_EQ(SaveSlot_Load(1000), 1);
  EXPECT_EQ(Count("Backlog_Deserialize"), 0);
}

TEST_F(SaveTest, ABuildWhileSavingIsBlockedChangesNothing) {
  VarBanks_Set(1, 0, 1);
  ASSERT_EQ(SaveState_Build(1), 1);
  // A copy is taken because SaveState_Data() points at the live buffer, which a build that went
  // ahead would change.
  const std::vector<uint8_t> before(SaveState_Data(), SaveState_Data() + SaveState_Length());
  // This change must not reach the buffer: the refused build leaves the state holding 1 in bank 1.
  VarBanks_Set(1, 0, 2);
  SaveBlock_Set();
  EXPECT_EQ(SaveState_Build(2), 0);
  SaveBlock_Clear();
  EXPECT_EQ(std::vector<uint8_t>(SaveState_Data(), SaveState_Data() + SaveState_Length()), before);
  ASSERT_EQ(SaveSlot_Write(0), 1);
  EXPECT_EQ(SaveFile("save000.sav").size(), before.size() + SaveState_BacklogLength());
  // Only the leading state bytes are compared; the backlog that follows them in the file is
  // covered by the size check.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), SaveFile("save000.sav").begin()))
      << "the save wrote the state of the last build that was allowed";
}

TEST_F(SaveTest, ASaveBeforeAnyBuildWritesNothing) {
  // The file put here first shows that a refused save leaves an existing slot untouched, not
  // merely that it returns 0.
  WriteSaveFile("save002.sav", {1, 2, 3});
  EXPECT_EQ(SaveSlot_Write(2), 0);
  EXPECT_EQ(SaveFile("save002.sav"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(SaveSlot_Write(1000), 0);
  EXPECT_FALSE(SaveFileExists("qsave.sav"));
}

TEST_F(SaveTest, TheCopyEndsWithAnEmptyBacklogCount) {
  // Starts nonzero so that the check for 0 proves the call writes the size even when there is no
  // state to copy.
  size_t size = 123;
  EXPECT_EQ(SaveState_Copy(&size), nullptr);
  EXPECT_EQ(size, 0u);
  ASSERT_EQ(SaveState_Build(0), 1);
  uint8_t* copy = SaveState_Copy(&size);
  ASSERT_NE(copy, nullptr);
  // The 4 extra bytes are the backlog count, written as zero, which gives the copy the shape of a
  // numbered slot file.
  ASSERT_EQ(size, SaveState_Length() + 4);
  EXPECT_EQ(std::memcmp(copy, SaveState_Data(), SaveState_Length()), 0);
  EXPECT_EQ(Storage_GetLe32(copy + SaveState_Length()), 0u);
  // A backlog snapshot restores like a slot and leaves the backlog as it is.
  EXPECT_EQ(SaveState_Restore(copy, size), 1);
  // The caller owns the copy and releases it with SaveState_FreeCopy, apart from the buffers that
  // TearDown frees.
  SaveState_FreeCopy(copy);
}

TEST_F(SaveTest, TheScenarioVersionDecidesWhetherASlotLoads) {
  ASSERT_EQ(SaveState_Build(0), 1);
  ASSERT_EQ(SaveSlot_Write(9), 1);
  EXPECT_EQ(SaveSlot_IsLoadable(9), 1);
  // The slot was written under version 1000 from SetUp, so the running version is now lower than
  // the saved one.
  ScenarioVersion = 990;
  EXPECT_EQ(SaveSlot_IsLoadable(9), 0);
  int32_t version = 0;
  // Part 7 hands back the version stored in the file, 1000 rather than the current 990, and works
  // even though the slot is refused for loading.
  EXPECT_EQ(SaveSlot_ReadPart(9, &version, 7), 1);
  EXPECT_EQ(version, 1000);
  EXPECT_EQ(SaveSlot_IsLoadable(10), 0) << "a missing slot cannot be loaded";
}

TEST_F(SaveTest, BankOneAloneComesFromASlot) {
  VarBanks_Set(1, 3, 33);
  VarBanks_Set(3, 3, 44);
  ASSERT_EQ(SaveState_Build(0), 1);
  ASSERT_EQ(SaveSlot_Write(1), 1);
  VarBanks_Set(1, 3, 0);
  VarBanks_Set(3, 3, 0);
  // Part 3 restores bank 1 only: index 3 returns to 33 there, while bank 3 keeps the 0 set after
  // the save instead of the stored 44.
  EXPECT_EQ(SaveSlot_ReadPart(1, nullptr, 3), 1);
  EXPECT_EQ(VarBanks_Value(1, 3), 33);
  EXPECT_EQ(VarBanks_Value(3, 3), 0);
  // A part number that is not supported is refused with 0.
  EXPECT_EQ(SaveSlot_ReadPart(1, nullptr, 5), 0);
}

// Every button group that does not outlive loads is stored with the game and comes back as it
// was; a group made after the save is gone again.
TEST_F(SaveTest, ButtonGroupsComeBackWithTheGame) {
  Image("btnimg", 20, 10, 0xFFC0C0C0u);
  // ButtonGroups holds owning raw pointers, so whoever clears or replaces an entry must delete the
  // group first.
  ButtonGroups[5] = new CButton(5, 0, "");
  BUTTONDESC d{};
  d.image = "btnimg";
  // The rectangle matches the 20 by 10 image: 30 + 20 = 50 on the right and 40 + 10 = 50 at the
  // bottom.
  d.left = 30;
  d.top = 40;
  d.right = 50;
  d.bottom = 50;
  d.code = 1234;
  ASSERT_EQ(ButtonGroups[5]->AddButton(3, d), 3);
  ButtonGroups[5]->Show(1);
  ASSERT_EQ(SaveState_Build(0), 1);
  size_t size = 0;
  uint8_t* copy = SaveState_Copy(&size);
  ASSERT_NE(copy, nullptr);

  // The slot is emptied so that the restore has to build the group again from the copy instead of
  // finding it still there.
  delete ButtonGroups[5];
  ButtonGroups[5] = nullptr;
  // The restore takes this group away and clears its entry, so the test keeps no pointer to it.
  ButtonGroups[9] = new CButton(9, 0, "");
  EXPECT_EQ(SaveState_Restore(copy, size), 1);
  SaveState_FreeCopy(copy);
  ASSERT_NE(ButtonGroups[5], nullptr);
  // Looked up again after the restore, since the old group and its entries were deleted above.
  const BUTTONENTRY* e = ButtonGroups[5]->Entry(3);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->code, 1234);
  EXPECT_EQ(e->rect[0], 30);
  EXPECT_EQ(e->rect[3], 50);
  EXPECT_EQ(ButtonGroups[5]->IsShown(), 1);
  EXPECT_EQ(ButtonGroups[5]->CloseMode(), 1);
  EXPECT_EQ(ButtonGroups[9], nullptr);
  // The array is global, so groups left here would carry over into later tests. The loop variable
  // is a reference to the pointer, which lets it null the entry itself; deleting an empty entry
  // does nothing.
  for (CButton*& g : ButtonGroups) {
    delete g;
    g = nullptr;
  }
}
