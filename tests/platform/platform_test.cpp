#include <gtest/gtest.h>

#include "platform/platform.h"

TEST(PlatformBackend, SelectionIsRemembered) {
  Plat_SelectBackend(PlatBackend::Headless);
  EXPECT_TRUE(Plat_IsHeadless());
  Plat_SelectBackend(PlatBackend::Real);
  EXPECT_FALSE(Plat_IsHeadless());
}
