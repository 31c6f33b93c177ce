// The call stack: capacity, pop order, and the saved form of its level-0 frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vm/call_stack.h"
#include "vm/variables.h"
#include "core/bytes.h"

namespace {
// Every test starts with empty stacks. TearDown also runs after a test that has destroyed them
// itself, so destroying twice has to work.
class CallStackTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ScriptStacks_Create()); }
  void TearDown() override { ScriptStacks_Destroy(); }
};

// Builds the saved form by hand: a little-endian count, then three words per frame (position,
// wait, selector). The count is not derived from the words, so a test can make the two disagree.
std::vector<uint8_t> Saved(int32_t count, const std::vector<int32_t>& words) {
  std::vector<uint8_t> b(4 + 4 * words.size());
  Storage_PutLeI32(b.data(), count);
  for (size_t i = 0; i < words.size(); ++i) Storage_PutLeI32(b.data() + 4 + 4 * i, words[i]);
  return b;
}
}  // namespace

TEST_F(CallStackTest, PushPopAndCapacity) {
  int32_t wait = -5, level = -5, selector = -5;
  EXPECT_EQ(CallStack_Pop(&wait, &level, &selector), 0u);  // empty: outputs untouched
  EXPECT_EQ(wait, -5);
  // The four values of a frame follow different formulas, so swapped fields would show. Pop hands
  // back wait, level, selector, while Push takes the selector before the level.
  for (int32_t i = 0; i < kCallStackCapacity; ++i) ASSERT_TRUE(CallStack_Push(100 + 4 * i, i, 2 * i, i % 5));
  EXPECT_FALSE(CallStack_Push(1, 1, 1, 1));
  EXPECT_EQ(CallStack_Count(), 255);
  // The last frame has i = 254: position 100 + 1016 = 1116, selector 508, level 4. The refused
  // push left it on top.
  EXPECT_EQ(CallStack_Pop(&wait, &level, &selector), 100u + 4 * 254);
  EXPECT_EQ(wait, 254);
  EXPECT_EQ(selector, 508);
  EXPECT_EQ(level, 254 % 5);
  // The pop made room for exactly one frame.
  EXPECT_TRUE(CallStack_Push(7, 0, 0, 0));
  EXPECT_EQ(CallStack_Pop(nullptr, nullptr, nullptr), 7u);
  ScriptStacks_Clear();
  EXPECT_EQ(CallStack_Count(), 0);
  ScriptStacks_Destroy();
  EXPECT_FALSE(CallStack_Push(1, 0, 0, 0));  // no stack, no frames
  EXPECT_EQ(CallStack_Pop(nullptr, nullptr, nullptr), 0u);
}

TEST_F(CallStackTest, ClearAlsoEmptiesTheBankStack) {
  ASSERT_TRUE(VarStack_Push(1));
  CallStack_Push(40, 0, 0, 0);
  ScriptStacks_Clear();
  EXPECT_EQ(VarStack_Count(), 0);
  EXPECT_EQ(CallStack_Count(), 0);
}

TEST_F(CallStackTest, SerializeKeepsTheLevel0FramesFromTheBottom) {
  CallStack_Push(40, 1, 2, 0);
  CallStack_Push(44, 3, 4, 0);
  CallStack_Push(48, 5, 6, 1);  // the first frame of another level ends the saved part
  CallStack_Push(52, 7, 8, 0);
  // Without a buffer only the size is returned: 4 for the count plus 2 frames of 12 bytes.
  ASSERT_EQ(CallStack_Serialize(nullptr), 4u + 24u);
  std::vector<uint8_t> buf(28);
  ASSERT_EQ(CallStack_Serialize(buf.data()), 28u);
  EXPECT_EQ(buf, Saved(2, {40, 1, 2, 44, 3, 4}));

  ScriptStacks_Clear();
  ASSERT_EQ(CallStack_Deserialize(buf.data(), static_cast<uint32_t>(buf.size())), 28u);
  // Starts at -1 so that the 0 below must come from Pop. The level is not in the saved bytes;
  // restored frames get level 0.
  int32_t wait, level = -1, selector;
  EXPECT_EQ(CallStack_Pop(&wait, &level, &selector), 44u);
  EXPECT_EQ(wait, 3);
  EXPECT_EQ(selector, 4);
  EXPECT_EQ(level, 0);
}

TEST_F(CallStackTest, DeserializeRefusesWhatDoesNotFit) {
  struct CASE {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t before;  // frames already on the stack
  };
  // With 254 frames present, two more would make 256, one above the capacity of 255.
  std::vector<int32_t> twoFrames = {40, 0, 0, 44, 0, 0};
  const CASE cases[] = {
      {"negative count", Saved(-1, {}), 0},
      {"shorter than its count", Saved(3, twoFrames), 0},
      {"more than the stack holds", Saved(256, std::vector<int32_t>(3 * 256, 0)), 0},
      {"more than the room left", Saved(2, twoFrames), 254},
      {"no count", {1, 0}, 0},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptStacks_Clear();
    for (int32_t i = 0; i < c.before; ++i) CallStack_Push(40, 0, 0, 0);
    EXPECT_EQ(CallStack_Deserialize(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), 0u);
    // A refusal is complete: no frame of the rejected data may stay behind.
    EXPECT_EQ(CallStack_Count(), c.before);
  }
  EXPECT_EQ(CallStack_Deserialize(nullptr, 100), 0u);
  const std::vector<uint8_t> empty = Saved(0, {});
  // An empty stack is valid data. It returns the 4 bytes read, which sets it apart from a
  // refusal's 0.
  EXPECT_EQ(CallStack_Deserialize(empty.data(), 4), 4u);
}
