/*
 * Compares a rendered picture with its stored PNG, size first and then pixel by pixel, and turns
 * the outcome into a gtest result. Failures of the comparison go through one helper that also
 * saves the actual picture. In update mode the stored file is written and nothing is compared.
 */
#include "support/golden.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Built with append: g++ 12 warns falsely about operator+ chains on short literals at -O2.
std::string JoinPath(const char* root, const char* folder, const std::string& name) {
  std::string path(root);
  path.append(folder).append(name).append(".png");
  return path;
}
std::string GoldenPath(const std::string& name) { return JoinPath(MORVA_SOURCE_DIR, "/tests/golden/", name); }
std::string ActualPath(const std::string& name) { return JoinPath(MORVA_BINARY_DIR, "/golden_actual/", name); }

bool UpdateRequested() {
  const char* v = std::getenv("MORVA_UPDATE_GOLDEN");
  // Only the exact value "1" counts; "true" or an empty value leaves the comparison on.
  return v && std::strcmp(v, "1") == 0;
}

std::string Hex(const uint8_t* rgba) {
  // Eight hex digits and the terminator fit with room to spare.
  char text[16];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", rgba[0], rgba[1], rgba[2], rgba[3]);
  return text;
}

}  // namespace

::testing::AssertionResult Golden_Match(const std::string& name, const RGBAIMAGE& actual) {
  const std::string golden = GoldenPath(name);
  std::string error;
  if (UpdateRequested()) {
    if (!Png_Write(golden, actual, &error)) return ::testing::AssertionFailure() << "cannot write golden: " << error;
    return ::testing::AssertionSuccess() << "golden written: " << golden;
  }

  // A failed write of the actual picture is added to the message, so it does not hide the reason
  // for the mismatch.
  auto failWithActual = [&](const std::string& why) {
    std::string actualPath = ActualPath(name), writeError;
    std::string where = Png_Write(actualPath, actual, &writeError) ? "actual image written to " + actualPath
                                                                   : "could not write the actual image: " + writeError;
    return ::testing::AssertionFailure() << "golden " << name << ": " << why << "; " << where
                                         << " (MORVA_UPDATE_GOLDEN=1 rewrites the golden file)";
  };

  RGBAIMAGE expected;
  if (!Png_Read(golden, &expected, &error)) return failWithActual("cannot read the golden file (" + error + ")");
  // Must come before the pixel loop, which indexes both pictures with the actual one's dimensions.
  if (expected.width != actual.width || expected.height != actual.height)
    return failWithActual("size " + std::to_string(actual.width) + "x" + std::to_string(actual.height) +
                          ", expected " + std::to_string(expected.width) + "x" + std::to_string(expected.height));
  size_t differing = 0, first = 0;
  // Widening the width first makes the product a size_t; each pixel takes four bytes.
  for (size_t i = 0; i < size_t{actual.width} * actual.height; ++i) {
    if (std::memcmp(&actual.rgba[4 * i], &expected.rgba[4 * i], 4) != 0) {
      // The count goes on after the first difference, but only that one's index is kept.
      if (differing++ == 0) first = i;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  // Index 650 in a picture 320 wide is x 10, y 2. A difference was found, so the width is not zero
  // here.
  size_t x = first % actual.width, y = first / actual.width;
  return failWithActual(std::to_string(differing) + " pixels differ; first at (" + std::to_string(x) + ", " +
                        std::to_string(y) + "): RGBA " + Hex(&actual.rgba[4 * first]) + ", expected " +
                        Hex(&expected.rgba[4 * first]));
}
