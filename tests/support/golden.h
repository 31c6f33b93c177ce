// Golden images: a picture a test produces is compared exactly with a PNG stored under
// tests/golden/. When they differ (or the golden file is missing) the actual picture is
// written under <build>/golden_actual/ and the failure says where. With the environment
// variable MORVA_UPDATE_GOLDEN=1 the golden file is (re)written instead and the check passes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/png_io.h"

// name: the path below tests/golden/ without ".png", e.g. "gpu/blend_factors".
::testing::AssertionResult Golden_Match(const std::string& name, const RGBAIMAGE& actual);
