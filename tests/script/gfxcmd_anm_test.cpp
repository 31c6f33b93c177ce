// Category 0x04 group 0x05: the ANM slots of an object loaded, started and stopped by the
// script.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "gfxcmd_fixture.h"
#include "graphics/anm.h"
#include "script/command_table.h"
#include "support/anm_writer.h"

using namespace sb;

namespace {
// The low byte of a code is one more than the number of operands it announces: 0x01000101 has
// none, 0x04050303 two, 0x04050104 three.
constexpr uint32_t kHalt = 0x01000101;
constexpr uint32_t kLoad = 0x04050104, kStart = 0x04050203, kStop = 0x04050303;
}  // namespace

TEST(GfxCmdTable, TheAnmSlotGroupIsRegistered) {
  EXPECT_EQ(ScriptCommands_AnmSlots().size(), 3u);
  // A row whose code another group had registered as well, and won, would come back with a
  // different handler and fail here.
  for (const SCRIPTCOMMAND& c : ScriptCommands_AnmSlots())
    EXPECT_EQ(ScriptCommands_Find(c.code), c.handler) << std::hex << c.code;
}

TEST_F(GfxCmdTest, SlotsAreLoadedStartedAndStoppedForTheObjectOfTheId) {
  Image("card", 8, 8, 0xFFFFFFFFu);
  Definitions({{"card", "src = card.epa\ntype = 4\n"}});
  AnmWriter w(1);
  w.Cmd(0, 7, {2, 0, 0}).Cmd(0, 0x10000000, {0, 0, 0});
  const std::vector<uint8_t> bytes = w.Build();
  // The stream is a temporary, closed at the end of this statement, so the file is complete on
  // disk before the script loads it.
  std::ofstream(root_ / "graph" / "hop.anm", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ScriptBuilder s;
  const int card = s.File("card"), hop = s.File("hop.anm");
  // Four halts divide the script: slot 2 loaded and started, slot 2 stopped, every slot started,
  // every slot stopped. The Run and the three Resumes below each go as far as the next halt, so
  // IsAnmIdle has to answer false, true, false, true.
  s.Op(0x04000004, {Imm(1), card, Imm(3)})
      .Op(kLoad, {Imm(1), Imm(2), hop})
      .Op(kLoad, {Imm(9), Imm(0), hop})          // no such object: nothing
      .Op(kStart, {Imm(1), Imm(2), Imm(0)})      // three operands, though the code says two
      .Op(kHalt)
      .Op(kStop, {Imm(1), Imm(2)})
      .Op(kHalt)
      .Op(kStart, {Imm(1), Imm(-1), Imm(0)})     // -1: every slot again
      .Op(kHalt)
      .Op(kStop, {Imm(1), Imm(99)})              // beyond the slots: every slot
      .Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  CDisplayObject* obj = Find(1);
  ASSERT_NE(obj, nullptr);
  ASSERT_NE(obj->anim[2], nullptr);
  EXPECT_EQ(obj->anim[2]->Version(), 1u);
  EXPECT_STREQ(obj->source.anime[2].name, "hop.anm");
  EXPECT_FALSE(CDisplayObject::IsAnmIdle(obj));
  // One frame must add the 2 that command 7 carries, measured from wherever the object stands.
  const float x0 = obj->cur.x;
  AnmRunList_Frame();
  EXPECT_FLOAT_EQ(obj->cur.x, x0 + 2.0f);
  EXPECT_FALSE(Resume());
  EXPECT_TRUE(CDisplayObject::IsAnmIdle(obj));
  EXPECT_FALSE(Resume());
  EXPECT_FALSE(CDisplayObject::IsAnmIdle(obj));
  EXPECT_FALSE(Resume());
  EXPECT_TRUE(CDisplayObject::IsAnmIdle(obj));
}
