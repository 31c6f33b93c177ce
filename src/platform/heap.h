// The C heap's settings for the running program.
#pragma once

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
