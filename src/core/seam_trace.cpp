/*
 * Passes reported calls to one shared hook, or returns their answer untouched.
 */
#include "core/seam_trace.h"

#include <utility>

namespace {
SeamHook Hook;
}  // namespace

void Seam_SetHook(SeamHook hook) { Hook = std::move(hook); }

int64_t Seam_Call(const char* name, std::initializer_list<int64_t> args, int64_t answer) {
  // Calling an empty std::function would throw.
  if (!Hook) return answer;
  SEAMCALL call{};
  call.name = name;
  for (int64_t a : args) {
    if (call.argCount == kSeamMaxArgs) break;
    call.args[call.argCount++] = a;
  }
  // Writes land in this by-value parameter.
  Hook(call, &answer);
  return answer;
}
