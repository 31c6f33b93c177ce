// The touch definition text: sections, names, numbers and file-set lists of any shape.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/touch.h"

// Feeds arbitrary text to the touch definition parser and drops the result, so parsing alone is
// exercised. The seeds mix full sections with an unclosed quote and a two-item fileset.
std::vector<std::vector<uint8_t>> FuzzSeeds() {
  const char* const seeds[] = {
      "[standard]\nchara = girl\narea = 0, mask\nflagno = 3\nflagmax = 10\nvoicechannel = 0\n",
      "[head]\nvaluemin = -2\nvaluemax = 3\n[head_success]\nfileset = a, b, 1\nfileset = \"c d\", e, 2\n",
      "[leave]\nfileset = a, b\n[maximum]\nfileset = \"open, v, 0\n",
      "[bust_failure]\nfileset = x, y, 9\n[crotch]\nvaluemax = 0x7FFFFFFF\n",
  };
  std::vector<std::vector<uint8_t>> out;
  for (const char* s : seeds) out.emplace_back(s, s + std::string(s).size());
  return out;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The copy adds the terminating NUL that the raw input lacks.
  const std::string text(reinterpret_cast<const char*>(data), size);
  TOUCHDEF def;
  Touch_ParseDefinition(text.c_str(), &def);
  return 0;
}
