// The dungeon game's rule tables and their reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/util.h"
#include "minigame/dungeon/gb_data.h"
#include "minigame/mg_random.h"

namespace {

// A stage section that can be dealt from, with extra lines before its end.
std::string Stage(int no, const std::string& extra = "") {
  // The extra lines land behind the section's own ghostper pair, so a ghostper line among them
  // adds to the weight of 10 already there. Card kind 1 has weight 100, is not special and has one
  // bright event, which is enough for the stage to pass the dealing check.
  return "[stage" + std::to_string(no) + "]\nstageno = " + std::to_string(no) +
         "\ncardappearper = 100, 0\ncardeventperbright = 1, 0, 0, 0, 0\nghostper = 1, 10\n" + extra;
}

// Each Table owns a fresh GBDATA, so what one case reads, or leaves half read after a failure,
// cannot reach the next. The text goes straight to the reader, with no file involved.
struct Table {
  std::unique_ptr<GBDATA> data = std::make_unique<GBDATA>();
  bool Read(const std::string& text) { return GB_ReadDataText(data.get(), text.c_str()); }
};

// One text covers the rules that differ from key to key: which lists number their entries from 1
// or 0, which lines append, and what a value without its partner does. CARDEVENTPERSUSPIC in
// capitals also shows that keys match without regard to case.
TEST(GbData, EdgeCasesOfTheLineRules) {
  Table t;
  ASSERT_TRUE(t.Read("[s]\nstageno = 1\ncardappearper = 50, 0, 30, 0, 15, 0, 5, 1\n"
                     "cardeventperbright = 1,1,1,1,1\ncardeventperdark = 0, 2, 0, 0, 0\n"
                     "CARDEVENTPERSUSPIC = 0,0,3,0,0\ncardeventpersecret = 0,0,0,0,4\n"
                     "ghostper = 3, 10\nghostper = 4, 20, 9\nclearbonusscore = 200\nclearbonusexp = 50\n"
                     "talktipspattern = 1, 5\n"
                     "[e]\nenemyno = 2\ndropitem = 12\n[e]\nenemyno = 3\ndropitem = 12, 40, 13\n"));
  const GBSTAGE& s = t.data->stages[0];
  EXPECT_EQ(t.data->stageCount, 1);
  // The card line holds pairs of weight and special flag, and the id is the pair's position
  // counted from 1. The eight numbers give four kinds, and the total is 50 + 30 + 15 + 5 = 100.
  ASSERT_EQ(s.cards.count, 4);
  EXPECT_EQ(s.cards.total, 100);
  const int weights[4] = {50, 30, 15, 5}, specials[4] = {0, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.cards.entries[i].id, i + 1);
    EXPECT_EQ(s.cards.entries[i].weight, weights[i]);
    EXPECT_EQ(s.cards.entries[i].extra, specials[i]);
  }
  // An event line is five bare weights whose ids count from 0, unlike the card kinds. Zero weights
  // keep their place, so the 3 in the third position of the suspic line sits at index 2 with id 2.
  EXPECT_EQ(s.events[0].count, 5);
  EXPECT_EQ(s.events[0].total, 5);
  EXPECT_EQ(s.events[2].entries[2].id, 2);
  EXPECT_EQ(s.events[2].entries[2].weight, 3);
  // A second ghostper line appends to the first. Its pairs are id then weight, and the trailing 9
  // has no weight, so it is dropped: two entries, 10 + 20 = 30.
  EXPECT_EQ(s.ghosts.count, 2);
  EXPECT_EQ(s.ghosts.total, 30);
  EXPECT_EQ(s.ghosts.entries[1].id, 4);
  // clearbonusscore and clearbonusexp write the same field, so the later line wins and 200 becomes
  // 50.
  EXPECT_EQ(s.clearBonusScore, 50);
  // The talk line lists bare values: the total of 2 matches the number of entries, not the sum 1 +
  // 5.
  EXPECT_EQ(s.talks.count, 2);
  EXPECT_EQ(s.talks.total, 2);

  ASSERT_EQ(t.data->enemyCount, 2);
  // In a drop list a last id without a weight gets 100, where a ghost list drops it. So "12"
  // becomes one entry of 100, and "12, 40, 13" becomes 40 and 100, total 140.
  const GBWEIGHTLIST& d1 = t.data->enemies[0].drops;
  ASSERT_EQ(d1.count, 1);
  EXPECT_EQ(d1.entries[0].id, 12);
  EXPECT_EQ(d1.entries[0].weight, 100);
  const GBWEIGHTLIST& d2 = t.data->enemies[1].drops;
  ASSERT_EQ(d2.count, 2);
  EXPECT_EQ(d2.entries[0].weight, 40);
  EXPECT_EQ(d2.entries[1].id, 13);
  EXPECT_EQ(d2.entries[1].weight, 100);
  EXPECT_EQ(d2.total, 140);
}

// A line the reader handles must be complete, or the whole read fails; a line it does not handle
// may look like anything. The two halves of this test mark that border.
TEST(GbData, MalformedLinesFailTheWholeRead) {
  const char* cases[] = {
      "cardeventperdark = 0, 1, 0, 0\n",  // four of five values
      "passageachieve\n",                  // a handled key without "="
      "lastboss = nothing\n",              // an unreadable exact value
  };
  for (const char* extra : cases) {
    Table t;
    EXPECT_FALSE(t.Read(Stage(1, extra))) << extra;
  }
  Table ok;
  // Here "hp" has no "=", yet it passes because a stage section does not handle that key. The
  // section [x] has no number line to tell its kind, and its contents are passed over too.
  EXPECT_TRUE(ok.Read(Stage(1, "unknownkey = 1\nhp\n\n  ; comment\n[x]\nfieldsize = 3\n")));
  Table chara;
  // Character rows need seven values, one for each level column. Six fail the read, while an
  // eighth is ignored: hp[6] is 7 and the 8 goes nowhere.
  EXPECT_FALSE(chara.Read("[c]\ncharano = 0\nhp = 1, 2, 3, 4, 5, 6\n"));
  Table chara7;
  ASSERT_TRUE(chara7.Read("[c]\ncharano = 2\nhp = 1, 2, 3, 4, 5, 6, 7, 8\nspd = 7,6,5,4,3,2,1\n"));
  EXPECT_EQ(chara7.data->charas[0].charano, 2);
  EXPECT_EQ(chara7.data->charas[0].hp[6], 7);
  EXPECT_EQ(chara7.data->charas[0].spd[0], 7);
}

// The same key lands in different fields depending on the item's type, which stands before those
// keys in each section here. Code that reads these fields has to look at the type first.
TEST(GbData, ItemFieldsFollowTheirType) {
  Table t;
  ASSERT_TRUE(t.Read("[a]\nitemno = 1\ntype = 2\nrequire = 1, 3\nattrib = fire\neffect = recoverhp, 30, 0\n"
                     "upgrade = 9\ndescript = \"a b, c\"\n"
                     "[b]\nitemno = 2\ntype = 1\nrequire = 1, 3\nattrib = water\nskill = 5\nupgrade = 8, 25\n"
                     "[c]\nitemno = 3\ntype = 3\nrequire = 4, 2\nattrib = 4\nsubtype = 7\n"
                     "[d]\nitemno = 4\nattrib = 4\nrequire = x\n"));
  ASSERT_EQ(t.data->itemCount, 4);
  const GBITEM* it = t.data->items;
  // Type 2 takes require as the partner condition and sets attrib without its copy. The word fire
  // reads as 1 and recoverhp as effect kind 1.
  EXPECT_EQ(it[0].partnerRequire[0], 1);
  EXPECT_EQ(it[0].partnerRequire[1], 3);
  EXPECT_EQ(it[0].attrib, 1);
  EXPECT_EQ(it[0].attribCopy, 0);
  EXPECT_EQ(it[0].effectCount, 1);
  EXPECT_EQ(it[0].effectKind[0], 1);
  EXPECT_EQ(it[0].effectSecond[0], 30);
  EXPECT_EQ(it[0].upgrade[0], 9);
  // An upgrade line with one number leaves the second at 100; the next item shows 25 when it is
  // given.
  EXPECT_EQ(it[0].upgrade[1], 100);
  EXPECT_STREQ(it[0].descript, "a b, c");
  // Type 1 passes over require, so both condition arrays stay zero, and it writes attrib and skill
  // to the field and its copy alike.
  EXPECT_EQ(it[1].partnerRequire[0], 0);
  EXPECT_EQ(it[1].workshopRequire[0], 0);
  EXPECT_EQ(it[1].attrib, 2);
  EXPECT_EQ(it[1].attribCopy, 2);
  EXPECT_EQ(it[1].skill, 5);
  EXPECT_EQ(it[1].skillCopy, 5);
  EXPECT_EQ(it[1].upgrade[1], 25);
  // Type 3 sends require to the workshop condition and attrib to the copy alone, while subtype
  // fills skill and leaves skillCopy at zero.
  EXPECT_EQ(it[2].workshopRequire[0], 4);
  EXPECT_EQ(it[2].attrib, 0);
  EXPECT_EQ(it[2].attribCopy, 4);
  EXPECT_EQ(it[2].skill, 7);
  EXPECT_EQ(it[2].skillCopy, 0);
  EXPECT_EQ(it[3].attribCopy, 0);  // no type: attrib and require pass over
}

// Both settings sections write into one GBSETTINGS, so values from the first survive unless the
// second names them again. Talk tips numbered 64 and -1 are dropped without failing the read.
TEST(GbData, SecondSettingsSectionOverwritesOnlyWhatItNames) {
  Table t;
  ASSERT_TRUE(t.Read("[s1]\nsettingno = 1\nmaxcarryitem = 10, 12\ncardselectscore = 1, 2, 3, 4\n"
                     "talktips = 3, \"tip three\"\nrecovercountfearbyaction = 5\n"
                     "[s2]\nsettingno = 2\nmaxcarryitem = 20, 22\ntalktips = 64, lost\ntalktips = -1, lost\n"
                     "[set]\nsetitem = 5\nsetitem = 6\n"
                     "[x]\nabnormalno = 1\ntype = cold\nbyframe = 30\nattackgain = -5\n"
                     "[k]\nskillno = 3\ndropupper = 1,2,3,4,5\neffect = 31, 0, 0\nitemup = 2, 50\n"));
  const GBSETTINGS& s = t.data->settings;
  EXPECT_EQ(s.maxCarryItem[0], 20);
  EXPECT_EQ(s.maxCarryItem[1], 22);
  EXPECT_EQ(s.recoverCountFearByAction, 5);
  // The four scores fill indices 1 to 4, and index 0 stays zero.
  EXPECT_EQ(s.cardScore[0], 0);
  EXPECT_EQ(s.cardScore[4], 4);
  EXPECT_STREQ(s.talkTips[3], "tip three");
  EXPECT_EQ(t.data->setItemCount, 2);
  EXPECT_EQ(t.data->setItems[1], 6);
  const GBABNORMAL& a = t.data->abnormals[0];
  EXPECT_EQ(a.type, 1);
  // The presence bits record which keys the section named, so a reader can tell a field that was
  // given from one left at its default.
  EXPECT_EQ(a.presence, GBAB_BYFRAME | GBAB_ATTACKGAIN);
  EXPECT_EQ(a.attackGain, -5);
  const GBSKILL& k = t.data->skills[0];
  EXPECT_EQ(k.dropUpper[4], 5);
  EXPECT_EQ(k.effectKind[0], 31);
  EXPECT_EQ(k.itemUp[1], 50);
}

// A full table drops what comes after it and the read still succeeds. The first entries are the
// ones kept, which the checks on index 15, 255 and 7 confirm.
TEST(GbData, TablesKeepTheirCapacities) {
  // 130 ghost pairs, 20 effects, 300 set items, 20 character sections, a 400-byte text.
  std::string ghosts = "ghostper = ";
  for (int i = 0; i < 130; ++i) ghosts += (i ? ", " : "") + std::to_string(i) + ", 1";
  std::string text = Stage(1, ghosts + "\n");
  text += "[i]\nitemno = 1\ntype = 2\n";
  for (int i = 0; i < 20; ++i) text += "effect = " + std::to_string(i) + ", 1, 1\n";
  std::string desc(399, 'x');
  desc = "\x82\xA0" + desc;  // a two-byte character first, then 399 bytes
  // The first 254 bytes are the leading two-byte character and 252 letters, so the inserted
  // character takes offsets 254 and 255. A plain cut at 255 bytes would keep half of it.
  text += "descript = " + desc.substr(0, 254) + "\x82\xA0" + desc.substr(254) + "\n";
  text += "[set]\n";
  for (int i = 0; i < 300; ++i) text += "setitem = " + std::to_string(i) + "\n";
  for (int i = 0; i < 20; ++i) text += "[c]\ncharano = " + std::to_string(i) + "\n";
  Table t;
  ASSERT_TRUE(t.Read(text));
  EXPECT_EQ(t.data->stages[0].ghosts.count, kGbListEntries);
  // Dropped pairs must not count in the total, or a draw could land beyond the last entry.
  EXPECT_EQ(t.data->stages[0].ghosts.total, 10 + kGbListEntries - 1);  // the section's own pair first
  EXPECT_EQ(t.data->items[0].effectCount, kGbEffects);
  EXPECT_EQ(t.data->items[0].effectKind[15], 15);
  // The cut falls before the two-byte character that would cross byte 255.
  EXPECT_EQ(std::strlen(t.data->items[0].descript), 254u);
  EXPECT_EQ(t.data->setItemCount, kGbSetItems);
  EXPECT_EQ(t.data->setItems[255], 255);
  EXPECT_EQ(t.data->charaCount, kGbCharas);
  EXPECT_EQ(t.data->charas[7].charano, 7);
}

// Dealing needs a card kind that is not special, has weight and has an event list to draw from.
// There are four event lists, so a fifth kind has nowhere to look.
TEST(GbData, StagesThatCannotBeDealtFromFailTheRead) {
  struct Case {
    const char* lines;
    bool ok;
  };
  const Case cases[] = {
      {"cardappearper = 10, 1\ncardeventperbright = 1,0,0,0,0\n", false},  // only special cards
      {"cardappearper = 0, 0\ncardeventperbright = 1,0,0,0,0\n", false},   // no weight
      {"cardappearper = 1,0,1,0,1,0,1,0,1,0\ncardeventperbright = 1,1,1,1,1\n"
       "cardeventperdark = 1,1,1,1,1\ncardeventpersuspic = 1,1,1,1,1\ncardeventpersecret = 1,1,1,1,1\n",
       false},  // a fifth kind
      {"cardappearper = 10, 0\ncardappearper = 5, 0\ncardeventperbright = 1,0,0,0,0\n", false},  // restart
      {"cardappearper = 10, 0, 5, 0\ncardeventperbright = 1,0,0,0,0\n", false},  // kind 2 has no events
      {"cardappearper = 10, 0, 0, 0\ncardeventperbright = 1,0,0,0,0\n", true},   // kind 2 never dealt
      {"", false},                                                                // no cards at all
  };
  for (const Case& c : cases) {
    // Stages 1 and 10 both get the check; the same lines under stage 11 are accepted below.
    for (int no : {1, 10}) {
      Table t;
      EXPECT_EQ(t.Read("[s]\nstageno = " + std::to_string(no) + "\n" + c.lines), c.ok) << c.lines;
    }
    Table outside;  // stages the game never enters are kept as given
    EXPECT_TRUE(outside.Read(std::string("[s]\nstageno = 11\n") + c.lines));
  }
}

// Totals are signed 32-bit sums, checked in both directions. Most stage cases use number 11, which
// skips the dealing check, so their result depends on the total alone.
TEST(GbData, AListWhoseTotalLeavesThirtyTwoBitsFailsTheRead) {
  struct Case {
    const char* section;
    bool ok;
  };
  const Case cases[] = {
      // Stage lists: the card list over one line or two, an event list, the pair lists.
      {"[s]\nstageno = 1\ncardappearper = 1, 0, 2147483646, 1\ncardeventperbright = 1,0,0,0,0\n"
       "cardeventperdark = 1,0,0,0,0\n",
       true},  // 2147483647 fits
      {"[s]\nstageno = 1\ncardappearper = 2147483647, 0, 1, 0\ncardeventperbright = 1,0,0,0,0\n"
       "cardeventperdark = 1,0,0,0,0\n",
       false},
      {"[s]\nstageno = 11\ncardappearper = 2147483647, 0\ncardappearper = 1, 0\n", false},
      {"[s]\nstageno = 11\ncardappearper = -2147483648, 0, -1, 0\n", false},
      {"[s]\nstageno = 11\ncardeventperbright = 2147483647, 1, 0, 0, 0\n", false},
      {"[s]\nstageno = 11\ncardeventperdark = 4294967295, 2147483647, 0, 0, 0\n", true},  // -1 + max
      {"[s]\nstageno = 11\nghostper = 1, 2147483647, 2, 1\n", false},
      {"[s]\nstageno = 11\nghostper = 1, 2000000000\nghostper = 2, 2000000000\n", false},
      {"[s]\nstageno = 11\ntreasureper = 1, -2147483648, 2, -1\n", false},
      {"[s]\nstageno = 11\ntreasureper = 1, -2147483648, 2, 2147483647\n", true},
      {"[s]\nstageno = 11\nclearbonusitem = 1, 2147483647, 2, 2147483647\n", false},
      // A drop list, whose lone last id weighs 100.
      {"[e]\nenemyno = 1\ndropitem = 1, 2147483547, 2\n", true},
      {"[e]\nenemyno = 1\ndropitem = 1, 2147483548, 2\n", false},
      {"[e]\nenemyno = 1\ndropitem = 1, 2147483647\ndropitem = 2, 1\n", false},
  };
  for (const Case& c : cases) {
    Table t;
    EXPECT_EQ(t.Read(c.section), c.ok) << c.section;
  }
  Table t;
  ASSERT_TRUE(t.Read("[e]\nenemyno = 1\ndropitem = 1, 2147483547, 2\n"));
  EXPECT_EQ(t.data->enemies[0].drops.total, 2147483647);
  // The last number of the whole range still walks to the light entry at the end.
  MgRandom_SetHook([](uint32_t n, bool) { return n - 1; });
  EXPECT_EQ(GB_DrawId(t.data->enemies[0].drops, 0), 2);
  // The hook is global. Left in place, it would make the next test's draws land on the last entry
  // every time.
  MgRandom_SetHook(nullptr);
}

TEST(GbData, WeightedDrawWalksTheEntries) {
  GBWEIGHTLIST list{};
  list.count = 3;
  list.total = 60;
  list.entries[0] = {7, 10, 0};
  list.entries[1] = {8, 0, 0};
  list.entries[2] = {9, 50, 0};
  // r = Util_Random(60) + 1; 1-10 draws the first entry, 11-60 the third.
  int seen[3] = {};
  for (int i = 0; i < 2000; ++i) {
    int32_t k = GB_DrawIndex(list);
    // This stops the test before a -1 could be used as an index into seen.
    ASSERT_GE(k, 0);
    ++seen[k];
  }
  EXPECT_GT(seen[0], 0);
  EXPECT_EQ(seen[1], 0);
  EXPECT_GT(seen[2], seen[0]);
  // With no entries there is no index to give, so GB_DrawIndex answers -1 and GB_DrawId returns
  // the fallback passed to it.
  GBWEIGHTLIST empty{};
  EXPECT_EQ(GB_DrawIndex(empty), -1);
  EXPECT_EQ(GB_DrawId(empty, -5), -5);
}

// No data file has been set up here, which is a failure, while an empty text is a valid read that
// fills nothing.
TEST(GbData, MissingFileFails) {
  Table t;
  EXPECT_FALSE(GB_ReadData(t.data.get()));
  EXPECT_TRUE(t.Read(""));
}

}  // namespace
