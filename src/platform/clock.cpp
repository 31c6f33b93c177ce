#include "platform/clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>
#include <thread>

#include "platform/platform.h"

namespace {

std::atomic<PlatClockSource> g_source{PlatClockSource::FollowBackend};

// The virtual counter runs on 64 bits so the wall clock keeps going past a 32-bit wrap;
// the tick count is its low half. The wall clock is the counter plus a fixed offset.
std::atomic<uint64_t> g_virtualMs{PLATCLOCK_VIRTUAL_START};
std::atomic<int64_t> g_virtualWallOffset{PLATCLOCK_VIRTUAL_EPOCH_MS - PLATCLOCK_VIRTUAL_START};

int64_t TimespecMs(const timespec& ts) {
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t RealUnixMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return TimespecMs(ts);
}

}  // namespace

void PlatClock_Select(PlatClockSource source) { g_source.store(source); }

bool PlatClock_IsVirtual() {
  switch (g_source.load()) {
    case PlatClockSource::Real: return false;
    case PlatClockSource::Virtual: return true;
    case PlatClockSource::FollowBackend: break;
  }
  return Plat_IsHeadless();
}

uint32_t PlatClock_GetTickCount() {
  if (PlatClock_IsVirtual()) return static_cast<uint32_t>(g_virtualMs.load());
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(TimespecMs(ts)));
}

void PlatClock_Sleep(uint32_t ms) {
  if (PlatClock_IsVirtual()) {
    g_virtualMs.fetch_add(ms);
    std::this_thread::yield();  // a polling loop must still let the other threads run
    return;
  }
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep reports the time left when a signal interrupts it.
  while (nanosleep(&req, &req) != 0 && errno == EINTR) {
  }
}

int64_t PlatClock_UnixMilliseconds() {
  if (PlatClock_IsVirtual())
    return static_cast<int64_t>(g_virtualMs.load()) + g_virtualWallOffset.load();
  return RealUnixMs();
}

int64_t PlatClock_UnixSeconds() {
  int64_t ms = PlatClock_UnixMilliseconds();
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

bool PlatClock_ToLocalTime(int64_t unixMs, PLATLOCALTIME* out) {
  if (!out) return false;
  int64_t sec = unixMs >= 0 ? unixMs / 1000 : -((-unixMs + 999) / 1000);
  int64_t msPart = unixMs - sec * 1000;
  time_t t = static_cast<time_t>(sec);
  tm lt{};
  if (!localtime_r(&t, &lt)) return false;
  int year = lt.tm_year + 1900;
  if (year < 1 || year > 30827) return false;  // the range a 16-bit year field can carry
  out->year = static_cast<uint16_t>(year);
  out->month = static_cast<uint16_t>(lt.tm_mon + 1);
  out->dayOfWeek = static_cast<uint16_t>(lt.tm_wday);
  out->day = static_cast<uint16_t>(lt.tm_mday);
  out->hour = static_cast<uint16_t>(lt.tm_hour);
  out->minute = static_cast<uint16_t>(lt.tm_min);
  out->second = static_cast<uint16_t>(lt.tm_sec > 59 ? 59 : lt.tm_sec);
  out->milliseconds = static_cast<uint16_t>(msPart);
  return true;
}

void PlatClock_GetLocalTime(PLATLOCALTIME* out) {
  if (!out) return;
  if (!PlatClock_ToLocalTime(PlatClock_UnixMilliseconds(), out)) *out = PLATLOCALTIME{1970, 1, 4, 1, 0, 0, 0, 0};
}

void PlatClock_SetVirtual(uint32_t tickCount) {
  // Keep the wall clock where it is: only the counter's value changes.
  uint64_t old = g_virtualMs.exchange(tickCount);
  g_virtualWallOffset.fetch_add(static_cast<int64_t>(old) - static_cast<int64_t>(tickCount));
}

void PlatClock_AdvanceVirtual(uint32_t ms) { g_virtualMs.fetch_add(ms); }

void PlatClock_SetVirtualWallTime(int64_t unixMs) {
  g_virtualWallOffset.store(unixMs - static_cast<int64_t>(g_virtualMs.load()));
}

void PlatClock_ResetVirtual() {
  g_virtualMs.store(PLATCLOCK_VIRTUAL_START);
  g_virtualWallOffset.store(PLATCLOCK_VIRTUAL_EPOCH_MS - PLATCLOCK_VIRTUAL_START);
}
