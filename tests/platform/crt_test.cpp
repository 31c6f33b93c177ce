#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <thread>
#include <vector>

#include "platform/crt.h"

TEST(Crt, MulDivRoundsHalfAwayFromZeroAndReportsOverflow) {
  struct Case { int32_t a, b, c, want; };
  // 10 * 3 / 4 is 7.5 and gives 8, while -7 / -3 is about 2.33 and gives 2. A result outside 32
  // bits gives -1, as a zero divisor does.
  const Case cases[] = {
      {10, 3, 4, 8},      {-10, 3, 4, -8},     {10, -3, 4, -8},   {10, 3, -4, -8},
      {-10, -3, -4, -8},  {-10, -3, 4, 8},     {5, 1, 2, 3},      {-5, 1, 2, -3},
      {1, 1, 2, 1},       {3, 1, 2, 2},        {7, 1, 3, 2},      {8, 1, 3, 3},
      {-8, 1, 3, -3},     {-7, 1, -3, 2},      {0, 5, 3, 0},      {100, 100, -1, -10000},
      {65536, 65536, 65536, 65536},            // the product needs 64 bits, the result does not
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},    {INT_MIN, 1, 1, INT_MIN},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN},    {INT_MIN, 3, 6, INT_MIN / 2},
      {1, 1, 0, -1},      {0, 0, 0, -1},       // zero divisor
      {INT_MAX, 2, 1, -1}, {INT_MIN, -1, 1, -1}, {INT_MIN, 1, -1, -1}, {INT_MAX, INT_MAX, 1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.want) << c.a << " * " << c.b << " / " << c.c;
}

TEST(Crt, RandFollowsTheRunTimeSequence) {
  Crt_Srand(1);
  const int32_t fromOne[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  for (int32_t want : fromOne) EXPECT_EQ(Crt_Rand(), want);
  Crt_Srand(0);
  EXPECT_EQ(Crt_Rand(), 38);
  Crt_Srand(1);
  EXPECT_EQ(Crt_Rand(), 41);  // seeding again restarts the sequence
  for (int i = 0; i < 1000; ++i) {
    int32_t r = Crt_Rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, CRT_RAND_MAX);
  }
}

TEST(CrtThread, ConcurrentCallersShareOneSequence) {
  constexpr int kPerThread = 2000;
  Crt_Srand(7);
  std::vector<int32_t> expected;
  for (int i = 0; i < 2 * kPerThread; ++i) expected.push_back(Crt_Rand());
  // Rewinds to the start of the recorded sequence; without this the threads would draw the values
  // after it.
  Crt_Srand(7);
  std::vector<int32_t> a, b;
  std::thread ta([&] { for (int i = 0; i < kPerThread; ++i) a.push_back(Crt_Rand()); });
  std::thread tb([&] { for (int i = 0; i < kPerThread; ++i) b.push_back(Crt_Rand()); });
  ta.join();
  tb.join();
  // Each step of the sequence went to exactly one caller.
  a.insert(a.end(), b.begin(), b.end());
  // Scheduling decides which thread gets which value, so order is dropped; sorting still exposes a
  // lost or doubled step.
  std::sort(a.begin(), a.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(a, expected);
}
