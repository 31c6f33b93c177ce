// Fuzz target: the box-pushing game's stage reader over any section body.
#include <cstdint>
#include <memory>
#include <vector>

#include "minigame/soukoban_rules.h"
#include "fuzz_numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  static auto stage = std::make_unique<SOUKOBANSTAGE>();
  Soukoban_ParseStage(text.data(), stage.get());
  return 0;
}
