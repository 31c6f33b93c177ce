// Fuzz target: the cleaning game's data-text reader over any text, then every phase it
// describes dealt onto the field (no board: the slots stay empty).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "minigame/sweeper_game.h"
#include "minigame/sweeper_rules.h"
#include "fuzz_numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Texts reach the reader NUL-terminated, as loaded into a zero-filled buffer.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  static auto game = std::make_unique<CMiniGameSweeper>();
  if (!Sweeper_ReadSettings(text.data(), &game->settings)) return 0;
  for (int32_t phase : {-5, 0, 1, 9, 10, 55, 99, 100, 150}) {
    game->phase = phase;
    game->current = Sweeper_FindPhase(game->settings, phase);
    game->DealPhase();
    if (game->dirtCount < 0 || game->dirtCount > kSweeperMaxDirt) __builtin_trap();
  }
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  const std::string seeds[] = {
      "starttime = 15\nstartphase = 0\nstagesetting = 2, 4, 1, 10, 3\nstagesetting = 99, 40, 3, 50, 6\n",
      "stagesetting = 100, 200, 7, 1, 99\nstagesetting = 2147483647, -5, -1, 0x10, b101\n",
      "starttime\n",
      "STAGESETTING = 1,2,3\n; comment\nstartphase = 101\n",
      "stagesetting = 5, 100, 1, 10, 0\r\nstagesetting = 9, 100, 2, 10, 0\r\n",
  };
  std::vector<std::vector<uint8_t>> out;
  for (const std::string& s : seeds) out.emplace_back(s.begin(), s.end());
  return out;
}
