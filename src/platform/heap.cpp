#include "platform/heap.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kOwnMappingBytes = 128 * 1024;
constexpr size_t kLargePageBytes = size_t{2} << 20;
}  // namespace

void PlatHeap_Configure() {
  // Setting the threshold also fixes it, so freeing a large block never raises it.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}

void PlatHeap_ReturnFreePages() { malloc_trim(0); }

void* PlatHeap_AllocFilledSoon(size_t bytes) {
  if (bytes < kLargePageBytes) return std::calloc(bytes ? bytes : 1, 1);
  if (bytes > SIZE_MAX - kLargePageBytes) return nullptr;
  const size_t whole = (bytes + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  void* p = std::aligned_alloc(kLargePageBytes, whole);
  if (!p) return nullptr;
  madvise(p, whole, MADV_HUGEPAGE);  // only a request: small pages serve where it is refused
  // Recycled heap memory is not zero; the fill also takes the pages now, large ones at once.
  std::memset(p, 0, whole);
  return p;
}
