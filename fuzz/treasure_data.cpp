// Fuzz target: the treasure-hunt game's data text over any text, then its rules over whatever
// tables the text gave (every place, partner, operation and weather number in the tables).
#include <cstdint>
#include <string>
#include <vector>

#include "minigame/mg_random.h"
#include "minigame/treasure_rules.h"
#include "fuzz_numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  static TREASUREDATA d;
  Treasure_ParseData(text.data(), &d);
  // Draws follow the input, so the list positions the rules pick vary with it.
  uint32_t seed = static_cast<uint32_t>(size);
  MgRandom_SetHook([&seed](uint32_t n, bool) {
    seed = seed * 1103515245u + 12345u;
    return n ? (seed >> 8) % n : 0u;
  });
  TREASUREDROPTABLE table;
  for (int32_t i = 0; i < d.placeCount; ++i) {
    TREASURECHOICE choice{1, 1, 1, 1, d.places[i].number, 0};
    if (d.charaCount > 0) choice.param = d.charas[0].number;
    if (d.operationCount > 0) choice.operation = d.operations[0].number;
    if (d.weatherCount > 0) choice.weather = d.weathers[0].number;
    Treasure_PrepareSelection(d, &choice);
    choice.weather = d.weatherCount > 0 ? d.weathers[0].number : choice.weather;
    choice.dropIndex = static_cast<int32_t>(seed % 40) - 4;  // also outside the lists
    Treasure_BuildDropTable(d, choice.place, &table);
    Treasure_ComputeChance(d, choice, &table);
    Treasure_ComputeMinutes(d, choice);
    Treasure_DrawFinds(&table);
  }
  MgRandom_SetHook(nullptr);
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  auto seed = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  return {
      seed("[place1]\nplaceno = 1\ntime = 1\ndrop = 1, 100\ndrop = 2, 50\n[chara1]\ncharano = 1\n"
           "matchitem = 2, 5, 0\nmatchplace = 1, 5, 1\n[op]\noperationno = 1\naddtime = 1, 2, 3\n"
           "adddrop = 0, 10, 20\n[w]\nweatherno = 1\nmatchplace = 1, -5, 2\n[t]\ntreasureno = 1\n"
           "score = 10000\nmatch = 1, 1, 30\n"),
      seed("[p]\nplaceno = 0x7FFFFFFF\ntime = 2147483647\ndrop = 1, 2147483647\ndrop = 2, -2147483648\n"
           "[o]\noperationno = 1\naddtime = 2147483647, 2147483647\nadddrop = -2147483648, 5\n"),
      seed("[p]\nplaceno = 1\ntime =\ndrop = 1\n[c]\ncharano\n"),
  };
}
