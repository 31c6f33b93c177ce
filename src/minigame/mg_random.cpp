/*
 * Draws come from one of two generators unless a hook is set; the hook's answer is reduced to the
 * range, so it may return any number.
 */
#include "minigame/mg_random.h"

#include <utility>

#include "core/util.h"
#include "platform/crt.h"

namespace {
std::function<uint32_t(uint32_t, bool)> g_hook;
}  // namespace

uint32_t MgRandom(uint32_t n) {
  // The zero test comes first because a remainder by 0 is undefined.
  if (g_hook) return n == 0 ? 0 : g_hook(n, false) % n;
  return Util_Random(n);
}

int32_t MgRandom_Crt() {
  if (g_hook) return static_cast<int32_t>(g_hook(CRT_RAND_MAX + 1, true) % (CRT_RAND_MAX + 1));
  return Crt_Rand();
}

void MgRandom_SetHook(std::function<uint32_t(uint32_t n, bool crt)> hook) { g_hook = std::move(hook); }
