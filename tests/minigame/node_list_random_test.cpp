// The intrusive node list under the tweens and items, and the mini-games' random source.
#include <gtest/gtest.h>

#include <vector>

#include "core/node_list.h"
#include "minigame/mg_random.h"

namespace {

// A small node with its own links is put through the list's operations, and the values are read
// back by walking from the front. The random tests replace the generator with a hook that plays
// fixed numbers and notes which kind of draw asked for each.
struct TNODE {
  TNODE* prev = nullptr;
  TNODE* next = nullptr;
  int value = 0;
};

std::vector<int> Values(const CNodeList<TNODE>& list) {
  std::vector<int> out;
  for (TNODE* n = list.First(); n; n = list.Next(n)) out.push_back(n->value);
  return out;
}

TEST(NodeList, LinksInsertsRemovesAndCuts) {
  CNodeList<TNODE> list;
  EXPECT_EQ(list.First(), nullptr);
  EXPECT_EQ(list.Last(), nullptr);
  EXPECT_EQ(list.Capacity(), 256);
  TNODE* nodes[5];
  for (int i = 0; i < 5; ++i) {
    nodes[i] = new TNODE();
    nodes[i]->value = i;
  }
  for (int i : {0, 1, 3}) list.Append(nodes[i]);
  list.InsertBefore(nodes[3], nodes[2]);
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list.Prev(list.First()), nullptr);
  EXPECT_EQ(list.Next(list.Last()), nullptr);
  EXPECT_EQ(list.Prev(nodes[2]), nodes[1]);
  EXPECT_FALSE(list.Remove(nodes[4]));  // not in the list
  EXPECT_TRUE(list.Remove(nodes[1]));
  // Unlinking leaves the node alive, so it can be appended again below.
  list.Unlink(nodes[0]);
  EXPECT_EQ(Values(list), (std::vector<int>{2, 3}));
  list.Append(nodes[0]);
  list.Append(nodes[4]);
  // The list is 2, 3, 0, 4 here, so the two oldest places are cut.
  list.SetCapacity(2);  // the front goes
  EXPECT_EQ(Values(list), (std::vector<int>{0, 4}));
  EXPECT_EQ(list.Count(), 2);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);
}

TEST(MgRandom, AHookScriptsTheDrawsAndIsDroppedAgain) {
  std::vector<uint32_t> script = {7, 3, 40000};
  size_t next = 0;
  std::vector<bool> crt;
  MgRandom_SetHook([&](uint32_t, bool isCrt) {
    crt.push_back(isCrt);
    return script[next++ % script.size()];
  });
  EXPECT_EQ(MgRandom(10), 7u);
  EXPECT_EQ(MgRandom(2), 1u);   // kept below n
  // The raw 40000 is brought into the range 0 to 32767, giving 7232.
  EXPECT_EQ(MgRandom_Crt(), 40000 % 32768);
  EXPECT_EQ(MgRandom(0), 0u);
  // Three entries for four draws: a draw below 0 answers 0 without asking the hook.
  EXPECT_EQ(crt, (std::vector<bool>{false, false, true}));
  MgRandom_SetHook(nullptr);
  for (int i = 0; i < 50; ++i) EXPECT_LT(MgRandom(6), 6u);
  const int32_t r = MgRandom_Crt();
  EXPECT_GE(r, 0);
  EXPECT_LE(r, 32767);
}

}  // namespace
