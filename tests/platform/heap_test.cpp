// Blocks that are written whole soon after they are made: zero-filled like calloc's, freed
// with free, and large ones laid on large-page boundaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/heap.h"

namespace {

constexpr size_t kLargePage = size_t{2} << 20;

TEST(HeapFilledSoon, BlocksAreZeroAndLargeOnesLieOnLargePages) {
  // Dirty the heap first, so a block handed back out of it would show old bytes.
  std::vector<void*> dirty;
  for (size_t bytes : {size_t{64}, size_t{4096}, kLargePage + 4096, size_t{5} << 20}) {
    void* p = std::malloc(bytes);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xAB, bytes);
    dirty.push_back(p);
  }
  for (void* p : dirty) std::free(p);

  struct Case {
    size_t bytes;
    bool large;
  };
  // Below, at and past the large-page size, and a decoded 1282 x 722 picture with its spare pixel.
  const Case cases[] = {{0, false},         {1, false},         {4096, false},          {kLargePage - 1, false},
                        {kLargePage, true}, {kLargePage + 1, true}, {(1282 * 722 + 1) * 4, true}};
  for (const Case& c : cases) {
    auto* p = static_cast<uint8_t*>(PlatHeap_AllocFilledSoon(c.bytes));
    ASSERT_NE(p, nullptr) << c.bytes;
    if (c.large) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kLargePage, 0u) << c.bytes;
    }
    for (size_t i = 0; i < c.bytes; ++i) {
      if (p[i] != 0) {
        ADD_FAILURE() << "byte " << i << " of a block of " << c.bytes << " is " << int{p[i]};
        break;
      }
    }
    if (c.bytes) std::memset(p, 0x5A, c.bytes);  // the block is the caller's to write whole
    std::free(p);
  }
}

TEST(HeapFilledSoon, ASizeNoBlockCanHoldIsRefused) {
  EXPECT_EQ(PlatHeap_AllocFilledSoon(SIZE_MAX), nullptr);
  EXPECT_EQ(PlatHeap_AllocFilledSoon(SIZE_MAX - kLargePage + 1), nullptr);
}

// A mapped block: zero, on a large-page boundary, writable to its last byte, unmapped by size.
TEST(HeapMap, BlocksAreZeroAlignedAndWholeAndImpossibleSizesAreRefused) {
  for (size_t bytes : {size_t{1}, size_t{4096}, size_t{4097}, kLargePage, kLargePage * 2 + 12345}) {
    auto* p = static_cast<uint8_t*>(PlatHeap_Map(bytes));
    ASSERT_NE(p, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kLargePage, 0u) << bytes;
    for (size_t i = 0; i < bytes; i += 4096) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[bytes - 1], 0);
    std::memset(p, 0x5A, bytes);
    PlatHeap_Unmap(p, bytes);
  }
  EXPECT_EQ(PlatHeap_Map(0), nullptr);
  EXPECT_EQ(PlatHeap_Map(SIZE_MAX), nullptr);
  PlatHeap_Unmap(nullptr, 4096);  // nothing to do
}

}  // namespace
