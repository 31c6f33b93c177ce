// Fuzz target: the fishing game's three readers (fish, place, request messages) over any text.
// The text is cut into its sections; each body is read as a fish, a place (whose fish lines
// name other sections of the same text) and the messages.
#include <strings.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "minigame/fishing_rules.h"
#include "minigame/mg_data.h"
#include "fuzz_numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  std::vector<std::pair<std::string, std::string>> sections;
  // The whole text as one body too (a data text may start without a section).
  sections.emplace_back("", std::string(text.data()));
  std::vector<char> name(128), body(8192);
  int guard = 0;
  for (const char* p = text.data();
       guard < 64 && (p = MgData_NextSection(p, name.data(), name.size(), body.data(), body.size())); ++guard)
    sections.emplace_back(name.data(), body.data());

  auto lookup = [&](const char* section, FISHINGFISH* fish) -> int32_t {
    for (const auto& [n, b] : sections)
      if (!n.empty() && strcasecmp(n.c_str(), section) == 0) return Fishing_ParseFish(b.c_str(), fish);
    *fish = FISHINGFISH{};
    return 0;
  };
  static auto stage = std::make_unique<FISHINGSTAGE>();
  static auto messages = std::make_unique<FISHINGMESSAGES>();
  FISHINGFISH fish{};
  for (const auto& s : sections) {
    Fishing_ParseFish(s.second.c_str(), &fish);
    Fishing_ParseMessages(s.second.c_str(), messages.get());
    if (Fishing_ParseStage(s.second.c_str(), stage.get(), lookup)) {
      for (int32_t choice = 0; choice < 5; ++choice) {
        FISHINGSTAGE copy = *stage;
        Fishing_AdjustWeights(&copy, choice);
        Fishing_DrawBite(copy);
      }
    }
  }
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  auto seed = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  return {
      seed("[COMMON]\nmessage = 1, \"\x83\x41\x83\x57\"\nmessage = x, y\n[STAGE01]\nstageno = 1\n"
           "blank = 30, 60\nnohit = 100\nfish = AJI, 10\nfish = \"AJI\", -3\n[AJI]\nfishno = 1\nstart = 50\n"
           "power = 2\nweight = 0\nscore = 10\nadjust = 1, -5, 0x7FFFFFFF, -2147483648, 3\n"),
      seed("[STAGE02]\nnohit = 2147483647\nfish = A, 2147483647\nfish = A, 2147483647\n[A]\nfishno=1\n"
           "adjust = -2147483648, -2147483648, -2147483648, -2147483648\n"),
      seed("[COMMON]\nmessage\nmessage = 1, \"open\n[STAGE03]\nblank\nfish = , 1\nfish = B\n"),
  };
}
