// Category 0x04 group 0x00: display objects made, placed, changed and deleted by the script.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gfxcmd_fixture.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "graphics/motion_links.h"
#include "script/command_table.h"
#include "script/interpreter.h"
#include "vm/variables.h"
#include "vm/system_data.h"

using namespace sb;

namespace {
// The low byte of a command code is the instruction's length in words, the code itself included:
// this one stands alone, while 0x02000103 carries two operands. Halting makes Run() return false,
// and Resume() goes on behind it.
constexpr uint32_t kHalt = 0x01000101;
// Its operand is the label to run from. What follows there runs one interpreter level higher,
// within the same Run().
constexpr uint32_t kEnterLevel = 0x01001302;
constexpr uint32_t kResultToBank = 0x02000103;  // bank 1 [i] = result register
using D = CDisplayObject;
}  // namespace

// The sizes are fixed numbers, so a row added to or dropped from a group has to be matched here.
TEST(GfxCmdTable, TheThreeGroupsAreRegistered) {
  EXPECT_EQ(ScriptCommands_GraphicObjects().size(), 28u);
  EXPECT_EQ(ScriptCommands_Motions().size(), 53u);
  EXPECT_EQ(ScriptCommands_ScreenEffects().size(), 8u);
  // A code listed twice with different handlers fails here, since the lookup can return only one
  // of them.
  for (auto group : {ScriptCommands_GraphicObjects(), ScriptCommands_Motions(), ScriptCommands_ScreenEffects()})
    for (const SCRIPTCOMMAND& c : group) EXPECT_EQ(ScriptCommands_Find(c.code), c.handler) << std::hex << c.code;
  // Two codes share one handler. Both end in 0x0A, so both instructions are ten words long.
  EXPECT_EQ(ScriptCommands_Find(0xF000000A), ScriptCommands_Find(0x04000A0A));
}

// Objects land on their defined layer plus 40 per interpreter level; the result is the id.
TEST_F(GfxCmdTest, CreatedObjectsLandOnTheirLayerOfTheLevel) {
  Image("bgimg", 16, 16, 0xFF204060u);
  Image("chara", 8, 8, 0xFFFFFFFFu);
  // The type in a definition decides the layer: bg01 ends up on 1 and ch01 on 4 before the level
  // offset is added.
  Definitions({{"bg01", "src = bgimg.epa\ntype = 1\n"}, {"ch01", "src = chara.epa\ntype = 4\n"}});
  ScriptBuilder s;
  // "none" gets a file number like the others but has neither a definition nor an image, so
  // creating from it must fail at run time and not while the script is built.
  const int bg = s.File("bg01"), ch = s.File("ch01"), raw = s.File("chara"), missing = s.File("none");
  // Each creation is followed by a copy into bank 1, because the next creation puts its own result
  // in the register.
  s.Op(0x04000004, {Imm(10), bg, Imm(3)})
      .Op(kResultToBank, {Var(1, 0), Result()})
      .Op(0x04000004, {Imm(0), raw, Imm(3)})  // no definition: the image itself, layer 5
      .Op(kResultToBank, {Var(1, 1), Result()})
      .Op(0x04000004, {Imm(11), missing, Imm(3)})
      .Op(kResultToBank, {Var(1, 2), Result()})
      .Op(0x04000004, {Imm(12), 0u, Imm(3)})  // file 0: no name
      .Op(kResultToBank, {Var(1, 3), Result()})
      .Op(kEnterLevel, {ImmAt("menu")})
      .Op(kHalt)
      .Label("menu")
      .Op(0x04000004, {Imm(20), ch, Imm(3)})
      .Op(kResultToBank, {Var(1, 4), Result()})
      .Op(kHalt);
  Load(s);
  // Read before Run(): numbering the files and loading the script must not mark them as seen, only
  // creating an object from them does.
  EXPECT_FALSE(SystemData_IsFileSeen(bg));
  // False means halted and not ended. The halt reached is the one under "menu", so the one right
  // after entering the level has not run.
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 10);
  // Id 0 asks for a free id. Since 0 is also the result of a failed creation, anything else counts
  // as success.
  EXPECT_NE(VarBanks_Value(1, 1), 0);  // an automatic id
  EXPECT_EQ(VarBanks_Value(1, 2), 0);
  EXPECT_EQ(VarBanks_Value(1, 3), 0);
  EXPECT_EQ(VarBanks_Value(1, 4), 20);
  // ASSERT and not EXPECT, as the next line reads through the pointer.
  ASSERT_NE(Find(10), nullptr);
  EXPECT_EQ(Find(10)->layer, 1);
  EXPECT_EQ(Find(static_cast<uint32_t>(VarBanks_Value(1, 1)))->layer, 5);
  ASSERT_NE(Find(20), nullptr);
  // Type 4 at level 1: 4 + 40 * 1 = 44. The background was made at level 0 and stays on plain
  // layer 1.
  EXPECT_EQ(Find(20)->layer, 4 + 40);
  EXPECT_TRUE(SystemData_IsFileSeen(bg));
  EXPECT_TRUE(SystemData_IsFileSeen(ch));
  // A failed creation leaves no mark, although the file has a number.
  EXPECT_FALSE(SystemData_IsFileSeen(missing));
  // 0x04000902 reads the mark back.
  ScriptBuilder q;
  // A second script asks for the marks, which shows that they outlast the script that set them.
  q.Op(0x04000902, {Imm(bg)}).Op(kResultToBank, {Var(1, 5), Result()})
      .Op(0x04000902, {Imm(missing)}).Op(kResultToBank, {Var(1, 6), Result()}).Op(kHalt);
  Load(q);
  Run();
  EXPECT_EQ(VarBanks_Value(1, 5), 1);
  EXPECT_EQ(VarBanks_Value(1, 6), 0);
}

TEST_F(GfxCmdTest, DeletingOneEveryOrNone) {
  for (uint32_t id : {1u, 2u, 3u}) SceneList_CreateColourObject(0, 0xFF000000u, 5, id);
  ScriptBuilder s;
  // The halts cut the script into three stages, so that the list can be examined after each: one
  // id, then -1 for every object, then the command without operands that also deletes every
  // object.
  s.Op(0x04000102, {Imm(2)})
      .Op(0x04000102, {Imm(99)})  // no such object
      .Op(kHalt)
      .Op(0x04000102, {Imm(-1)})
      .Op(kHalt)
      .Op(0x04000201)
      .Op(kHalt);
  Load(s);
  Run();
  // Only object 2 is gone. The unknown id 99 neither stopped the script nor touched a neighbour.
  EXPECT_NE(Find(1), nullptr);
  EXPECT_EQ(Find(2), nullptr);
  EXPECT_NE(Find(3), nullptr);
  Resume();
  EXPECT_EQ(SceneList.count, 0);
  // The list is empty by now, so the last command needs a new object to prove that it deletes
  // anything.
  SceneList_CreateColourObject(0, 0xFF000000u, 5, 4);
  Resume();
  EXPECT_EQ(SceneList.count, 0);
}

// Every setter row on one object: what it changes, with the operand conversions of its row.
TEST_F(GfxCmdTest, SettersChangeTheNamedObject) {
  // One row of the table: a command, its operands and a check on the object afterwards. A new
  // setter needs only another row, as the loop below adds the id and the halt.
  struct CASE {
    const char* what;
    uint32_t code;
    std::vector<SbWord> operands;  // after the id
    std::function<void(const CDisplayObject*)> check;
  };
  const std::vector<CASE> cases = {
      {"position", 0x04000304, {Imm(30), Imm(-40)},
       [](const CDisplayObject* o) { EXPECT_EQ(o->cur.x, 30.0f); EXPECT_EQ(o->cur.y, -40.0f); }},
      {"stand position", 0x04000403, {Imm(3)}, [](const CDisplayObject* o) { EXPECT_EQ(o->cur.y, 232.0f); }},
      {"alpha", 0x04000503, {Imm(100)}, [](const CDisplayObject* o) { EXPECT_EQ(D::GetAlpha(o), 100); }},
      {"rotation", 0x04000603, {Imm(30)}, [](const CDisplayObject* o) { EXPECT_EQ(D::GetRotation(o), 30.0f); }},
      {"rotation about three axes, divided", 0x04000606, {Imm(10), Imm(20), Imm(30), Imm(3)},
       [](const CDisplayObject* o) {
         // The last operand divides all three angles. 10 / 3 and 20 / 3 have no exact float, hence
         // EXPECT_FLOAT_EQ, while 30 / 3 is 10. In the next row the divisor is 0, which leaves the
         // angles whole.
         EXPECT_FLOAT_EQ(o->cur.rotX, 10.0f / 3.0f);
         EXPECT_FLOAT_EQ(o->cur.rotY, 20.0f / 3.0f);
         EXPECT_FLOAT_EQ(o->cur.rotZ, 10.0f);
       }},
      {"rotation about three axes, whole", 0x04000606, {Imm(10), Imm(20), Imm(30), Imm(0)},
       [](const CDisplayObject* o) { EXPECT_EQ(o->cur.rotY, 20.0f); EXPECT_EQ(o->cur.rotZ, 30.0f); }},
      {"scale", 0x04000703, {Imm(150)}, [](const CDisplayObject* o) { EXPECT_EQ(D::GetScale(o), 150.0f); }},
      {"origin", 0x04000804, {Imm(4), Imm(6)},
       [](const CDisplayObject* o) { EXPECT_EQ(o->cur.originX, 4.0f); EXPECT_EQ(o->cur.originY, 6.0f); }},
      {"clip", 0x04000C06, {Imm(1), Imm(2), Imm(300), Imm(400)},
       [](const CDisplayObject* o) { EXPECT_EQ(o->cur.clipRight, 300); EXPECT_EQ(o->cur.clipBottom, 400); }},
      {"scale x and y", 0x04000D04, {Imm(50), Imm(75)},
       [](const CDisplayObject* o) { EXPECT_EQ(o->cur.scaleX, 50.0f); EXPECT_EQ(o->cur.scaleY, 75.0f); }},
      {"hide", 0x04000E03, {Imm(0)}, [](const CDisplayObject* o) { EXPECT_EQ(o->cur.visibility, VIS_SCRIPT); }},
      {"layer without the level offset", 0x04001003, {Imm(9)},
       [](const CDisplayObject* o) { EXPECT_EQ(o->layer, 9); }},
      {"colour", 0x04001105, {Imm(10), Imm(20), Imm(30)},
       [](const CDisplayObject* o) { EXPECT_EQ(o->cur.green, 20); EXPECT_EQ(o->cur.blue, 30); }},
      {"texture offset", 0x04001204, {Imm(2), Imm(3)},
       [](const CDisplayObject* o) { EXPECT_EQ(o->cur.uvOffsetU, 2.0f); }},
      {"raster, divided step", 0x04001306, {Imm(8), Imm(1), Imm(4), Imm(6)},
       [](const CDisplayObject* o) {
         EXPECT_EQ(o->cur.rasterAmp, 8.0f);
         // Step 1 with divisor 4 gives 0.25, which a float holds exactly. The next row has divisor
         // 0: the step stays undivided and is read as unsigned, so -1 becomes 4294967295.
         EXPECT_EQ(o->cur.rasterStep, 0.25f);
         EXPECT_EQ(o->cur.rasterSpeed, 6);
       }},
      {"raster, unsigned step without a divisor", 0x04001306, {Imm(8), Imm(-1), Imm(0), Imm(6)},
       [](const CDisplayObject* o) { EXPECT_EQ(o->cur.rasterStep, 4294967295.0f); }},
      {"move by", 0x04001504, {Imm(-5), Imm(7)},
       [](const CDisplayObject* o) { EXPECT_EQ(o->cur.x, -5.0f); EXPECT_EQ(o->cur.y, 7.0f); }},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets a new object, so a value left by an earlier row cannot satisfy a check. "move
    // by" also relies on this, since its -5 and 7 assume a start at 0, 0.
    SceneList_CreateColourObject(0, 0xFFFFFFFFu, 5, 7);
    CDisplayObject* o = Find(7);
    ASSERT_NE(o, nullptr);
    std::vector<SbWord> operands{Imm(7)};
    // The word count must match the low byte of the code: for "clip", code + id + 4 values = 6, as
    // in 0x04000C06.
    operands.insert(operands.end(), c.operands.begin(), c.operands.end());
    ScriptBuilder s;
    // The second instruction is a copy with id 8 in front. It must be passed over without ending
    // the script, which the false from Run() confirms.
    s.Op(c.code, operands).Op(c.code, [&] {  // the same on an id nobody has: nothing
      std::vector<SbWord> v = operands;
      v[0] = Imm(8);
      return v;
    }()).Op(kHalt);
    Load(s);
    EXPECT_FALSE(Run());
    // The pointer was fetched before the run, so this also counts on setters changing the object
    // in place and not putting a new one under the id.
    c.check(o);
    // Frees id 7 for the next row.
    SceneList_DeleteAll();
  }
}

TEST_F(GfxCmdTest, ClonesConversionsOrderAndReplacement) {
  Image("p", 8, 8, 0xFF808080u);
  Image("q", 8, 8, 0xFF00FF00u);
  ScriptBuilder s;
  const int p = s.File("p"), q = s.File("q");
  // Object 1 comes from a bare image and so lies on layer 5. The commands after it work on that
  // object and its clone, and their order matters: the clone must exist before it is converted.
  s.Op(0x04000004, {Imm(1), p, Imm(3)})
      .Op(0x04001704, {Imm(2), Imm(1), Imm(3)})
      .Op(kResultToBank, {Var(1, 0), Result()})
      .Op(0x04001705, {Imm(3), Imm(77), Imm(0), Imm(0)})  // no source
      .Op(kResultToBank, {Var(1, 1), Result()})
      .Op(0x04001803, {Imm(1), Imm(1)})
      .Op(kResultToBank, {Var(1, 2), Result()})
      .Op(0x04001803, {Imm(2), Imm(9)})
      .Op(0x04001405, {Imm(1), q, Imm(0), Imm(0)})
      .Op(kResultToBank, {Var(1, 3), Result()})
      .Op(0x04001405, {Imm(55), q, Imm(0), Imm(0)})
      .Op(kResultToBank, {Var(1, 4), Result()})
      .Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 2);
  // The clone takes the layer of its source plus the last operand, 5 + 3 = 8.
  EXPECT_EQ(Find(2)->layer, 5 + 3);
  // Source 77 does not exist, so no clone is made and the result is 0, as for a failed creation.
  EXPECT_EQ(VarBanks_Value(1, 1), 0);
  EXPECT_EQ(VarBanks_Value(1, 2), 1);
  EXPECT_EQ(Find(2)->source.colourType, 1);  // code 9: monochrome
  EXPECT_EQ(VarBanks_Value(1, 3), 1);
  // Object 1 keeps its id and only its image changes.
  EXPECT_STREQ(Find(1)->source.name, "q");
  // Replacing an image marks the new file as seen, just as creating an object from it does.
  EXPECT_TRUE(SystemData_IsFileSeen(q));
  EXPECT_EQ(VarBanks_Value(1, 4), 0);
}

TEST_F(GfxCmdTest, SepiaAndUnknownColourCodes) {
  Image("p", 8, 8, 0xFF808080u);
  ScriptBuilder s;
  const int p = s.File("p");
  // The script's colour codes are not the stored values: 1 is stored as 2, and 9 in the test above
  // as 1. Two objects keep the two conversions apart.
  s.Op(0x04000004, {Imm(1), p, Imm(3)})
      .Op(0x04000004, {Imm(2), p, Imm(3)})
      .Op(0x04001803, {Imm(1), Imm(1)})
      .Op(0x04001803, {Imm(2), Imm(5)})
      .Op(kHalt);
  Load(s);
  Run();
  EXPECT_EQ(Find(1)->source.colourType, 2);  // sepia
  EXPECT_EQ(Find(2)->source.colourType, 5);  // passed as it is: full colour
}

TEST_F(GfxCmdTest, MovingInOrderAmongTheSameLayer) {
  for (uint32_t id : {1u, 2u, 3u}) SceneList_CreateColourObject(0, 0xFF000000u, 5, id);
  ScriptBuilder s;
  // Object 1 first moves to place 0, where it already is, then to place 2. That turns 1, 2, 3 into
  // 2, 3, 1, with the other two closing up in their old order.
  s.Op(0x04000F03, {Imm(1), Imm(0)}).Op(0x04000F03, {Imm(1), Imm(2)}).Op(kHalt);
  Load(s);
  Run();
  EXPECT_EQ(SceneList.slots[0]->id, 2u);
  EXPECT_EQ(SceneList.slots[1]->id, 3u);
  EXPECT_EQ(SceneList.slots[2]->id, 1u);
}

TEST_F(GfxCmdTest, CapturingTheLevelsLayers) {
  // Layers 10 and 11 sit on either side of the limit: 10 is the last one captured, 11 the first
  // one left alone.
  for (int32_t layer : {0, 3, 10, 11}) SceneList_CreateColourObject(0, 0xFF000000u, layer, 0);
  ScriptBuilder s;
  s.Op(0x04000B03, {Imm(50), Imm(0)}).Op(kResultToBank, {Var(1, 0), Result()}).Op(kHalt);
  Load(s);
  Run();
  EXPECT_EQ(VarBanks_Value(1, 0), 50);
  std::vector<int32_t> layers;
  // A deleted object can still stand in the list with its flag set, so the flag decides here and
  // not the count.
  for (int32_t i = 0; i < SceneList.count; ++i)
    if (!(SceneList.slots[i]->cur.stateFlags & DSTATE_DELETED)) layers.push_back(SceneList.slots[i]->layer);
  EXPECT_EQ(layers, (std::vector<int32_t>{1, 11}));  // [0, 11) went; the capture is on 1
  EXPECT_EQ(Find(50)->width, 1280);
}

// A running persistent sway: deleting an object first takes it out of the sway; creating one
// at level 0 joins it.
TEST_F(GfxCmdTest, ObjectsLeaveAndJoinARunningSway) {
  Image("p", 8, 8, 0xFF808080u);
  SceneList_CreateColourObject(0, 0xFF000000u, 5, 1);
  SceneList_CreateColourObject(0, 0xFF000000u, 5, 2);
  // The sway is built by hand with one channel per object, 0 for object 1 and 1 for object 2. The
  // checks below look the motions up by these numbers.
  LayerEffectMotions = new CMotionManager;
  LayerEffectMotions->AddVibrate(0, Find(1), 5, 100, 0, 90, 0, 1, 0, 0);
  LayerEffectMotions->AddVibrate(1, Find(2), 5, 100, 0, 90, 0, 1, 0, 0);
  LayerEffectMotions->Start(0, 0xFFFFFFFFu);
  InterpreterState.contextFlags = kContextLayerEffect;
  LayerEffectSettings = {0x80030000u, 0, 5, 0};  // persistent, each object on its own
  ScriptBuilder s;
  const int p = s.File("p");
  s.Op(0x04000102, {Imm(1)})
      .Op(0x04000004, {Imm(3), p, Imm(3)})
      .Op(kHalt)
      .Op(0x04000201)
      .Op(kHalt);
  Load(s);
  Run();
  // Deleting object 1 cancels its motion but leaves the slot in the table, and the motion of
  // object 2 goes on.
  EXPECT_EQ(LayerEffectMotions->Slot(0, 0)->kind, MOTION_CANCELLED);
  EXPECT_EQ(LayerEffectMotions->Slot(1, 0)->kind, MOTION_VIBRATE);
  bool joined = false;
  // The channel given to the new object is not fixed, so all are searched for one that targets it.
  // Slot() can return null, hence the test before reading.
  for (int32_t ch = 0; ch < kMotionChannels; ++ch) {
    const MOTIONSLOT* slot = LayerEffectMotions->Slot(ch, 0);
    joined |= slot && slot->target == Find(3) && slot->kind == MOTION_VIBRATE;
  }
  EXPECT_TRUE(joined) << "the new object sways with the others";
  Resume();
  EXPECT_EQ(LayerEffectMotions->Slot(1, 0), nullptr);  // deleting everything clears the table
  // The settings are global, so they are emptied to keep this persistent sway out of later tests.
  LayerEffectSettings = LAYEREFFECTSETTINGS{};
}
