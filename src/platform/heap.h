// The C heap's settings for the running program.
#pragma once

#include <cstddef>

// The size of a large page, which the blocks below ask for.
inline constexpr size_t kPlatLargePageBytes = size_t{2} << 20;

// Sets the allocator up for a program that keeps many large pixel blocks of changing sizes:
// every block from 128 KB up gets its own mapping, returned to the system as soon as it is
// freed, instead of the default that, after the first such block is freed, keeps blocks of up
// to its size inside the heap, where freed ones stay resident. Call once, before any thread
// starts.
void PlatHeap_Configure();

// Gives the free pages inside the heap back to the system: freed small blocks otherwise stay
// resident until the heap reuses them. Takes a fraction of a millisecond; worth calling where
// the program is about to build a large working set after letting go of another.
void PlatHeap_ReturnFreePages();


// A zero-filled block of bytes that the caller writes whole soon after (a decoded picture, a
// captured scene), freed with std::free; null when there is no memory. A block of 2 MB or more
// lies on 2 MB boundaries and asks the system for large pages: first touching a few megabytes
// of fresh memory otherwise costs a page fault every 4 KB, which on some machines takes longer
// than filling the block. Its last large page is resident whole.
void* PlatHeap_AllocFilledSoon(size_t bytes);

// A zero block of many pieces written one after another soon after it is made (a set of
// textures), freed with PlatHeap_Unmap and the same size; null when there is no memory. Mapped
// fresh, on a 2 MB boundary: its whole 2 MB pieces ask for large pages (first touching them
// costs one fault a piece rather than 512), what is left takes small pages, and pages never
// written cost nothing.
void* PlatHeap_Map(size_t bytes);
void PlatHeap_Unmap(void* block, size_t bytes);
