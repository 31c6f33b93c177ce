// Fuzz target: the dungeon game's rule-table reader over any text (every section reader and the
// deal check), then a draw from every list it filled and the walk's deal of every stage the game
// can enter (which must never stall on data the reader took).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "minigame/dungeon/gb_data.h"
#include "minigame/dungeon/gb_game.h"
#include "fuzz_numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  // One table for every input (the reader zero-fills it): a fresh 440 KB block per input would
  // spend the run on page faults.
  static const std::unique_ptr<GBDATA> table = std::make_unique<GBDATA>();
  GB_ReadDataText(table.get(), text.data());
  for (int i = 0; i < table->stageCount && i < kGbStages; ++i) {
    const GBSTAGE& s = table->stages[i];
    GB_DrawIndex(s.cards);
    for (const GBWEIGHTLIST& e : s.events) GB_DrawIndex(e);
    GB_DrawIndex(s.ghosts);
    GB_DrawIndex(s.treasures);
    GB_DrawIndex(s.talks);
    GB_StageCanDeal(s);
  }
  for (int i = 0; i < table->enemyCount && i < kGbEnemies; ++i) GB_DrawId(table->enemies[i].drops, 0);
  // One game for every input: the deal reads only the stage copy.
  static CMiniGameGhostBusters game;
  for (int i = 0; i < table->stageCount && i < kGbStages; ++i) {
    if (table->stages[i].stageno < 1 || table->stages[i].stageno > 10) continue;
    game.stageData = table->stages[i];
    game.DrawCards();
  }
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  auto seed = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  return {
      seed("[stage1]\nstageno = 1\ncardappearper = 50, 0, 30, 0, 15, 0, 5, 1\n"
           "cardeventperbright = 1,1,1,1,1\ncardeventperdark = 0,2,0,0,0\ncardeventpersuspic = 0,0,3,0,0\n"
           "cardeventpersecret = 0,0,0,0,4\nghostper = 3, 10, 4, 20\ntreasureper = 5, 1\ntalktipspattern = 1, 2\n"
           "passageachieve = 50\nlastboss = 4\nclearbonusitem = 5, 1\nclearbonusexp = 50\n"),
      seed("[c]\ncharano = 0\nhp = 1,2,3,4,5,6,7\nuseskillpoint = 1,2,3,4\n[e]\nenemyno = 3\ndropitem = 12, 40, 13\n"
           "atkabnormal = 1, 50\n[i]\nitemno = 1\ntype = portion\nrequire = 1, 3\neffect = recoverhp, 30, 0\n"
           "descript = \"\x82\xA0 a, b\"\nupgrade = 2\n"),
      seed("[stage2]\nstageno = 2\ncardappearper = 1, 0, 2147483646, 1\ncardeventperbright = 0,0,1,0,0\n"
           "cardeventperdark = 4294967295, 2, 0, 0, 0\nghostper = 1, -2147483648, 2, 2147483647\n"),
      seed("[s]\nsettingno = 1\ntalktips = 3, \"\x82\xA0\x82\xA2\"\ncardselectscore = 1,2,3,4\nmaxcarryitem = 8, 10\n"
           "[set]\nsetitem = 5\n[a]\nabnormalno = 1\nbyframe = 3\n[k]\nskillno = 2\ndropupper = 1,2,3,4,5\n"),
  };
}
