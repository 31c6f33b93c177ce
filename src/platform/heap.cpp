#include "platform/heap.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kOwnMappingBytes = 128 * 1024;
constexpr size_t kSmallPageBytes = 4096;

// bytes rounded up to a whole number of units (a power of two).
size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) & ~(unit - 1); }

// SDL's blocks from the C heap, its large ones (the window's frame, written whole on the first
// present) in large pages like the device's own frames. Every block stays one std::free frees,
// so blocks SDL took before these were installed are freed alike.
void* SDLCALL SdlMalloc(size_t bytes) {
  return bytes >= kPlatLargePageBytes ? PlatHeap_AllocFilledSoon(bytes) : std::malloc(bytes);
}
void* SDLCALL SdlCalloc(size_t count, size_t size) {
  if (size != 0 && count >= kPlatLargePageBytes / size && count <= SIZE_MAX / size)
    return PlatHeap_AllocFilledSoon(count * size);
  return std::calloc(count, size);
}
void* SDLCALL SdlRealloc(void* block, size_t bytes) { return std::realloc(block, bytes); }
void SDLCALL SdlFree(void* block) { std::free(block); }
}  // namespace

void PlatHeap_Configure() {
  // Setting the threshold also fixes it, so freeing a large block never raises it.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree);
}

void PlatHeap_ReturnFreePages() { malloc_trim(0); }

void* PlatHeap_AllocFilledSoon(size_t bytes) {
  if (bytes < kPlatLargePageBytes) return std::calloc(bytes ? bytes : 1, 1);
  if (bytes > SIZE_MAX - kPlatLargePageBytes) return nullptr;
  const size_t whole = RoundUp(bytes, kPlatLargePageBytes);
  void* p = std::aligned_alloc(kPlatLargePageBytes, whole);
  if (!p) return nullptr;
  madvise(p, whole, MADV_HUGEPAGE);  // only a request: small pages serve where it is refused
  // Recycled heap memory is not zero; the fill also takes the pages now, large ones at once.
  std::memset(p, 0, whole);
  return p;
}

void* PlatHeap_Map(size_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX / 2 - kPlatLargePageBytes) return nullptr;
  const size_t length = RoundUp(bytes, kSmallPageBytes);
  // Map a large page more than asked, then give back what lies before the first boundary and
  // past the end.
  const size_t span = length + kPlatLargePageBytes;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = RoundUp(start, kPlatLargePageBytes);
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t end = start + span, used = aligned + length;
  if (end > used) munmap(reinterpret_cast<void*>(used), end - used);
  void* block = reinterpret_cast<void*>(aligned);
  if (const size_t whole = bytes & ~(kPlatLargePageBytes - 1))
    madvise(block, whole, MADV_HUGEPAGE);  // a request: small pages serve where refused
  return block;
}

void PlatHeap_Unmap(void* block, size_t bytes) {
  if (!block || bytes == 0) return;
  munmap(block, RoundUp(bytes, kSmallPageBytes));
}
