/*
 * Checks the platform clock in its virtual and real forms: a millisecond tick counter that wraps
 * at 32 bits, a wall clock that moves along with it, and the conversion of Unix milliseconds to
 * local calendar time. The clock's source and the backend are process-wide state, so the fixture
 * puts both back after each test. Tests that read calendar fields also hold a time zone guard,
 * because the result depends on TZ.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/platform.h"

namespace {

// Puts the clock back as the other tests expect it.
class PlatClockTest : public ::testing::Test {
 protected:
  void TearDown() override {
    PlatClock_Select(PlatClockSource::FollowBackend);
    PlatClock_ResetVirtual();
    Plat_SelectBackend(PlatBackend::Real);
  }
};

// Runs with TZ set, restoring the previous value.
class ScopedTimeZone {
 public:
  // The old value is copied into a string because setenv may invalidate the pointer getenv
  // returned. tzset makes the C library take up the new zone.
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old, hadOld_ = true;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (hadOld_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  // Tells an unset TZ from an empty one, so that the destructor removes the variable instead of
  // leaving it empty.
  bool hadOld_ = false;
};

}  // namespace

TEST_F(PlatClockTest, VirtualClockMovesOnlyWhenToldAndWraps) {
  PlatClock_Select(PlatClockSource::Virtual);
  ASSERT_TRUE(PlatClock_IsVirtual());
  EXPECT_EQ(PlatClock_GetTickCount(), PLATCLOCK_VIRTUAL_START);
  EXPECT_EQ(PlatClock_GetTickCount(), PLATCLOCK_VIRTUAL_START);  // no drift between reads
  PlatClock_Sleep(17);
  EXPECT_EQ(PlatClock_GetTickCount(), PLATCLOCK_VIRTUAL_START + 17);
  PlatClock_AdvanceVirtual(3);
  EXPECT_EQ(PlatClock_GetTickCount(), PLATCLOCK_VIRTUAL_START + 20);

  // 0xFFFFFF00 + 0x180 is 0x100000080, which leaves 0x80 in 32 bits.
  PlatClock_SetVirtual(0xFFFFFF00u);
  PlatClock_Sleep(0x180);
  EXPECT_EQ(PlatClock_GetTickCount(), 0x80u);

  // An hour of virtual sleep takes no real time to speak of.
  uint32_t before = PlatClock_GetTickCount();
  for (int i = 0; i < 3600; ++i) PlatClock_Sleep(1000);
  // Unsigned subtraction gives the elapsed time even if the counter wraps in between.
  EXPECT_EQ(PlatClock_GetTickCount() - before, 3600000u);
}

TEST_F(PlatClockTest, VirtualWallClockStartsAtAFixedMomentAndFollowsTheCounter) {
  ScopedTimeZone utc("UTC0");
  PlatClock_Select(PlatClockSource::Virtual);
  EXPECT_EQ(PlatClock_UnixMilliseconds(), PLATCLOCK_VIRTUAL_EPOCH_MS);
  PlatClock_Sleep(1500);
  // 1500 ms is one whole second after the division; the other 500 ms show up in the milliseconds
  // field below.
  EXPECT_EQ(PlatClock_UnixSeconds(), PLATCLOCK_VIRTUAL_EPOCH_MS / 1000 + 1);
  PLATLOCALTIME lt;
  PlatClock_GetLocalTime(&lt);
  EXPECT_EQ(lt.year, 2020);
  EXPECT_EQ(lt.month, 1);
  EXPECT_EQ(lt.day, 1);
  EXPECT_EQ(lt.dayOfWeek, 3);  // a Wednesday
  EXPECT_EQ(lt.second, 1);
  EXPECT_EQ(lt.milliseconds, 500);

  // Setting the counter (say, to test a wrap) leaves the calendar alone.
  int64_t wall = PlatClock_UnixMilliseconds();
  PlatClock_SetVirtual(0xFFFFFFF0u);
  EXPECT_EQ(PlatClock_UnixMilliseconds(), wall);
  // The counter goes from 0xFFFFFFF0 to 0x10, while the wall time still gains just 32 ms.
  PlatClock_Sleep(0x20);  // across the wrap
  EXPECT_EQ(PlatClock_UnixMilliseconds(), wall + 0x20);

  PlatClock_SetVirtualWallTime(951782400123);  // 2000-02-29 00:00:00.123 UTC, a Tuesday
  PlatClock_GetLocalTime(&lt);
  EXPECT_EQ(lt.year, 2000);
  EXPECT_EQ(lt.month, 2);
  EXPECT_EQ(lt.day, 29);
  EXPECT_EQ(lt.dayOfWeek, 2);
  EXPECT_EQ(lt.milliseconds, 123);
}

TEST_F(PlatClockTest, LocalTimeConversion) {
  // POSIX counts offsets west of Greenwich, so "JST-9" is nine hours ahead of UTC: time 0 reads
  // 09:00.
  ScopedTimeZone tz("JST-9");
  struct Case { int64_t ms; PLATLOCALTIME want; };
  // Fields run year, month, day of week (0 is Sunday), day, hour, minute, second, milliseconds.
  // For -1, rounding toward zero would give second 0 and -1 ms instead of 08:59:59.999.
  const Case cases[] = {
      {0, {1970, 1, 4, 1, 9, 0, 0, 0}},
      {951782399999, {2000, 2, 2, 29, 8, 59, 59, 999}},       // 2000-02-28 23:59:59.999 UTC
      {1700000000042, {2023, 11, 3, 15, 7, 13, 20, 42}},
      {-1, {1970, 1, 4, 1, 8, 59, 59, 999}},                  // before the epoch rounds down
  };
  for (const Case& c : cases) {
    PLATLOCALTIME lt{};
    ASSERT_TRUE(PlatClock_ToLocalTime(c.ms, &lt)) << c.ms;
    EXPECT_EQ(lt.year, c.want.year) << c.ms;
    EXPECT_EQ(lt.month, c.want.month) << c.ms;
    EXPECT_EQ(lt.dayOfWeek, c.want.dayOfWeek) << c.ms;
    EXPECT_EQ(lt.day, c.want.day) << c.ms;
    EXPECT_EQ(lt.hour, c.want.hour) << c.ms;
    EXPECT_EQ(lt.minute, c.want.minute) << c.ms;
    EXPECT_EQ(lt.second, c.want.second) << c.ms;
    EXPECT_EQ(lt.milliseconds, c.want.milliseconds) << c.ms;
  }
}

TEST_F(PlatClockTest, SourceFollowsTheBackendUnlessChosen) {
  PlatClock_Select(PlatClockSource::FollowBackend);
  Plat_SelectBackend(PlatBackend::Headless);
  EXPECT_TRUE(PlatClock_IsVirtual());
  Plat_SelectBackend(PlatBackend::Real);
  EXPECT_FALSE(PlatClock_IsVirtual());
  PlatClock_Select(PlatClockSource::Virtual);
  EXPECT_TRUE(PlatClock_IsVirtual());
  Plat_SelectBackend(PlatBackend::Headless);
  // The headless backend is still selected here, so an explicit choice of the real clock must win
  // over it.
  PlatClock_Select(PlatClockSource::Real);
  EXPECT_FALSE(PlatClock_IsVirtual());
}

TEST_F(PlatClockTest, RealClockRuns) {
  PlatClock_Select(PlatClockSource::Real);
  uint32_t t0 = PlatClock_GetTickCount();
  PlatClock_Sleep(20);
  uint32_t elapsed = PlatClock_GetTickCount() - t0;
  EXPECT_GE(elapsed, 19u);  // the counter has millisecond steps
  EXPECT_LT(elapsed, 5000u);
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  // The two clocks are read one after the other, so a second may turn over between them.
  EXPECT_LE(std::llabs(PlatClock_UnixSeconds() - now), 1);
}

TEST_F(PlatClockTest, ThreadsSleepingOnTheVirtualClockAllCount) {
  PlatClock_Select(PlatClockSource::Virtual);
  uint32_t t0 = PlatClock_GetTickCount();
  std::thread a([] { for (int i = 0; i < 1000; ++i) PlatClock_Sleep(1); });
  std::thread b([] { for (int i = 0; i < 1000; ++i) PlatClock_Sleep(2); });
  a.join();
  b.join();
  // Sleeps add up instead of overlapping: 1000 x 1 + 1000 x 2 = 3000 ms. An update lost between
  // the threads would make the sum smaller.
  EXPECT_EQ(PlatClock_GetTickCount() - t0, 3000u);
}
