// Category 0x04 group 0x04: image buffers made, posted to, written into objects and freed by
// the script; the posts run on the graphics worker (hence "Thread" in the suite's name).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfxcmd_fixture.h"
#include "graphics/graphic_cache.h"
#include "graphics/image_buffer.h"
#include "script/command_table.h"
#include "vm/variables.h"

using namespace sb;

namespace {
constexpr uint32_t kHalt = 0x01000101;
constexpr uint32_t kResultToBank = 0x02000103;
class GfxCmdBufferThread : public GfxCmdTest {};
}  // namespace

TEST(GfxCmdTable, TheImageBufferAndMovieGroupsAreRegistered) {
  EXPECT_EQ(ScriptCommands_ImageBuffers().size(), 24u);
  for (const SCRIPTCOMMAND& c : ScriptCommands_ImageBuffers())
    EXPECT_EQ(ScriptCommands_Find(c.code), c.handler) << std::hex << c.code;
}

TEST_F(GfxCmdBufferThread, BuffersAreMadeFoundPostedToWrittenOutAndFreed) {
  Image("card", 4, 2, 0xFF0000FFu);
  Definitions({{"card", "src = card.epa\ntype = 5\n"}});
  ScriptBuilder s;
  const int card = s.File("card"), none = s.File("none");
  s.Op(0x04040004, {Imm(5), Imm(4), Imm(2)})  // an empty 4 x 2 buffer
      .Op(kResultToBank, {Var(1, 0), Result()})
      .Op(0x04040E02, {Imm(5)})
      .Op(kResultToBank, {Var(1, 1), Result()})
      .Op(0x04040103, {Imm(6), card})  // over the card's graphic
      .Op(kResultToBank, {Var(1, 2), Result()})
      .Op(0x04040103, {Imm(7), none})
      .Op(kResultToBank, {Var(1, 3), Result()})
      .Op(0x04000004, {Imm(1), card, Imm(3)})
      .Op(0x04040207, {Imm(8), Imm(1), Imm(1), Imm(0), Imm(2), Imm(2)})  // from object 1
      .Op(kResultToBank, {Var(1, 4), Result()})
      .Op(0x04040207, {Imm(9), Imm(99), Imm(0), Imm(0), Imm(2), Imm(2)})  // no object
      .Op(kResultToBank, {Var(1, 5), Result()})
      .Op(0x04040603, {Imm(5), Imm(8)})   // copy object 1's pixels into buffer 5 at (1, 0)
      .Op(0x04040603, {Imm(5), Imm(77)})  // no source: nothing
      .Op(0x04040504, {Imm(5), Imm(-1), Imm(0)})
      .Op(0x04040A03, {Imm(5), Imm(2)})   // buffer 5 into object 2 at (-1, 0)
      .Op(0x04041003, {Imm(6), Imm(1)})   // refused: buffer 6 has a graphic
      .Op(0x04040302, {Imm(5)})
      .Op(0x04040E02, {Imm(5)})
      .Op(kResultToBank, {Var(1, 6), Result()})
      .Op(0x04060203, {Imm(1), Imm(3)})   // evaluates, looks up, does nothing
      .Op(kHalt);
  // Object 2: an unshared white image the buffer can be written into.
  const std::vector<uint32_t> white(8, 0xFFFFFFFFu);
  CDisplayObject* two = CDisplayObject::CreateFromPixels(white.data(), 4, 2, 5, false);
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(SceneList_Insert(two, 2), 2u);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 5);
  EXPECT_EQ(VarBanks_Value(1, 1), 1);
  EXPECT_EQ(VarBanks_Value(1, 2), 6);
  EXPECT_EQ(VarBanks_Value(1, 3), 0);
  EXPECT_EQ(VarBanks_Value(1, 4), 8);
  EXPECT_EQ(VarBanks_Value(1, 5), 0);
  EXPECT_EQ(VarBanks_Value(1, 6), 0);
  IMAGEBUFFER* b6 = ImageBuffer_Find(6);
  ASSERT_NE(b6, nullptr);
  EXPECT_EQ(b6->width, 4);
  EXPECT_EQ(ImageBuffer_Pending(b6), 0);
  IMAGEBUFFER* b8 = ImageBuffer_Find(8);
  ASSERT_NE(b8, nullptr);
  EXPECT_EQ(b8->x, 1);
  EXPECT_EQ(b8->pixels[0], 0xFF0000FFu);
  // Object 2 got buffer 5 (object 1's blue copied in at columns 1-2, zeros elsewhere) at
  // x -1: columns 0-1 blue, column 2 zero, column 3 outside the buffer: still white.
  int32_t w = 0, h = 0;
  uint32_t* px = GraphicCache_CopyOutPixels(Find(2)->graphic, &w, &h);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(px[0], 0xFF0000FFu);
  EXPECT_EQ(px[1], 0xFF0000FFu);
  EXPECT_EQ(px[2], 0u);
  EXPECT_EQ(px[3], 0xFFFFFFFFu);
  std::free(px);
}

// Key 0 lists nothing: the three ways of making a buffer make none under it (one made would be
// lost for good, which the leak checker of the checked build reports) and answer 0.
TEST_F(GfxCmdBufferThread, KeyZeroMakesNoBuffer) {
  Image("card", 4, 2, 0xFF0000FFu);
  Definitions({{"card", "src = card.epa\ntype = 5\n"}});
  ScriptBuilder s;
  const int card = s.File("card");
  s.Op(0x04000004, {Imm(1), card, Imm(3)})
      .Op(0x04040004, {Imm(0), Imm(4), Imm(2)})
      .Op(kResultToBank, {Var(1, 0), Result()})
      .Op(0x04040103, {Imm(0), card})
      .Op(kResultToBank, {Var(1, 1), Result()})
      .Op(0x04040207, {Imm(0), Imm(1), Imm(0), Imm(0), Imm(2), Imm(2)})
      .Op(kResultToBank, {Var(1, 2), Result()})
      .Op(0x04040004, {Imm(3), Imm(4), Imm(2)})
      .Op(kResultToBank, {Var(1, 3), Result()})
      .Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(VarBanks_Value(1, i), 0) << i;
  EXPECT_EQ(VarBanks_Value(1, 3), 3) << "a non-zero key still makes one";
  EXPECT_EQ(ImageBuffer_Find(0), nullptr);
}
