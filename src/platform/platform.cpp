/*
 * Holds the process-wide backend choice, Real until set, readable from any thread.
 */
#include "platform/platform.h"

#include <atomic>

namespace {
std::atomic<PlatBackend> g_backend{PlatBackend::Real};
}

void Plat_SelectBackend(PlatBackend backend) { g_backend.store(backend); }
PlatBackend Plat_Backend() { return g_backend.load(); }
