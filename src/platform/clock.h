// Time: the millisecond counter every engine clock is built on, sleeping, and the calendar.
//
// Two sources. The real one reads the machine's monotonic clock and its wall clock. The
// virtual one belongs to tests: its counter moves only when someone sleeps (a sleep advances
// it at once and returns) or when a test sets or advances it, and its wall clock runs from a
// fixed moment by the same amount, so a headless run is the same on every machine and
// 1,000 frames take milliseconds. The virtual source is used when the headless backend is
// selected, unless PlatClock_Select says otherwise.
//
// Only the counter, the calendar and PlatClock_Sleep are virtual. Time-outs of the thread
// waits (thread.h) always run on the real clock: a wait is for another thread's work, and a
// virtual time-out that nobody advances would hang.
//
// Every function is safe to call from any thread.
#pragma once

#include <cstdint>

enum class PlatClockSource {
  FollowBackend,  // virtual when the headless backend is selected (the default)
  Real,
  Virtual,
};
void PlatClock_Select(PlatClockSource source);
bool PlatClock_IsVirtual();

// Milliseconds, wrapping at 2^32 (every 49.7 days); only differences are meaningful, taken
// modulo 2^32. The real counter counts from boot; the virtual one starts at
// PLATCLOCK_VIRTUAL_START.
uint32_t PlatClock_GetTickCount();

// Suspends the calling thread for ms milliseconds (0 yields the processor). With the virtual
// clock the counter advances by ms at once and the thread only yields.
void PlatClock_Sleep(uint32_t ms);

// Local calendar time, field for field as the engine stores it.
struct PLATLOCALTIME {
  uint16_t year;          // e.g. 2024
  uint16_t month;         // 1-12
  uint16_t dayOfWeek;     // 0 = Sunday … 6 = Saturday
  uint16_t day;           // 1-31
  uint16_t hour;          // 0-23
  uint16_t minute;        // 0-59
  uint16_t second;        // 0-59 (a leap second reads as 59)
  uint16_t milliseconds;  // 0-999
};
void PlatClock_GetLocalTime(PLATLOCALTIME* out);
// Seconds since 1970-01-01 00:00 UTC.
int64_t PlatClock_UnixSeconds();
// Milliseconds since 1970-01-01 00:00 UTC.
int64_t PlatClock_UnixMilliseconds();
// A moment given in Unix milliseconds (e.g. a file time) as local time; false when it cannot
// be represented.
bool PlatClock_ToLocalTime(int64_t unixMs, PLATLOCALTIME* out);

// The virtual clock. Setting works whichever source is in use, so a test may prepare it
// before selecting it.
constexpr uint32_t PLATCLOCK_VIRTUAL_START = 10000;
// 2020-01-01 00:00:00 UTC: the virtual wall clock's moment at PLATCLOCK_VIRTUAL_START.
constexpr int64_t PLATCLOCK_VIRTUAL_EPOCH_MS = 1577836800000;
void PlatClock_SetVirtual(uint32_t tickCount);
void PlatClock_AdvanceVirtual(uint32_t ms);
// Puts the virtual wall clock at unixMs for the current virtual counter value.
void PlatClock_SetVirtualWallTime(int64_t unixMs);
// Back to PLATCLOCK_VIRTUAL_START and PLATCLOCK_VIRTUAL_EPOCH_MS.
void PlatClock_ResetVirtual();
