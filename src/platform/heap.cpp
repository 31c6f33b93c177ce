#include "platform/heap.h"

#include <malloc.h>

namespace {
constexpr int kOwnMappingBytes = 128 * 1024;
}  // namespace

void PlatHeap_Configure() {
  // Setting the threshold also fixes it, so freeing a large block never raises it.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}

void PlatHeap_ReturnFreePages() { malloc_trim(0); }
