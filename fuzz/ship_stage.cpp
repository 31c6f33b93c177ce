// Fuzz target: the ship game's stage reader (stage and kind sections) over any text, then its
// objects set up and run for a few updates against a ship at the stage's start.
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "minigame/mg_random.h"
#include "minigame/ship_rules.h"
#include "fuzz_numbers.h"

// Offers one text to the stage reader under each stage number from 1 to kShipStages, and runs the
// objects of every stage it accepts. The stage is one static heap object reused across numbers and
// inputs, while each object is built fresh on the stack.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  static auto stage = std::make_unique<SHIPSTAGE>();
  uint32_t seed = static_cast<uint32_t>(size);
  // Draws start from the input's length, so the same input repeats the same run. A bound of 0
  // yields 0, since the modulo would divide by zero.
  MgRandom_SetHook([&seed](uint32_t n, bool) {
    seed = seed * 1103515245u + 12345u;
    return n ? (seed >> 8) % n : 0u;
  });
  for (int32_t n = 1; n <= kShipStages; ++n) {
    if (!Ship_ParseStage(text.data(), n, stage.get())) continue;
    for (int32_t i = 0; i < stage->objectCount && i < kShipObjects; ++i) {
      SHIPOBJECT o;
      ShipObject_Setup(&o, stage->objects[i], i + 2, -16, -16);
      for (int u = 0; u < 8; ++u) {
        // The ship climbs one unit per update, from 1900 to 1893 for the first seed. Near
        // INT32_MIN it stays put, because the subtraction would overflow.
        o.shipY = stage->startY > INT32_MIN + 8 ? stage->startY - u : stage->startY;
        ShipObject_Update(&o);
        IRECT cut;
        if (ShipObject_HitTest(o, stage->startX, o.shipY, u % 2 == 0, &cut)) o.life = SHIPLIFE_HIT;
      }
    }
    SHIPVIEW v{stage->startX, stage->startY, 0, 0, stage->startX, stage->startY, stage->fieldWidth,
               stage->fieldHeight};
    // The four steps cover each sign pair: (200, -200), (-200, -200), (200, 200), (-200, 200).
    for (int u = 0; u < 4; ++u) Ship_Steer(&v, u % 2 ? -200 : 200, u < 2 ? -200 : 200, nullptr, nullptr);
  }
  // The hook holds a reference to the local seed, so it must go before this function returns.
  MgRandom_SetHook(nullptr);
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  auto seed = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  return {
      seed("[coin]\ntype = 1\nscore = 100\n[rock]\ntype = 7\nscore = -50\neffect = 2, 120\nattrib = 1\n"
           "[star]\ntype = 2\neffect = 1, 300\nmovetype = 1, 50, 7\nmovevalue = -3, 2, 4, 9\n"
           "[dash]\ntype = 10\nmovetype = 3, 100, 0\nmovevalue = 1, -5, 3, -2\n"
           "[STAGE01]\nstageno = 1\nfieldsize = 360, 2000\nstartpoint = 180, 1900\ngoalline = 0, 100\n"
           "obj = coin, 100, 200\nobj = rock, 10, 20, 30\nobj = star, 1, 2, 3, 4\nobj = dash, 5, 5\n"),
      seed("[k]\ntype = 3\nmovetype = 1, 100\nmovevalue = -2147483648, -2147483648, 2147483647, 2147483647\n"
           "[STAGE02]\nfieldsize = -5, 0\nstartpoint = 2147483647, -2147483648\n"
           "obj = k, 2147483647, -2147483648, -2147483648, 2147483647\n"),
      seed("[STAGE03]\nobj\nobj = , 1, 2\nfieldsize\n"),
  };
}
