/*
 * Turns the dungeon's data text into the fixed tables of GBDATA and draws from the weighted lists
 * in them. GB_ReadData loads the file and GB_ReadDataText cuts it into sections, whose first
 * keyword picks the reader. The readers share ForEachLine, which hands each known line to a
 * handler as a CLine, a cursor that gives up its values from left to right. A handler's -1 fails
 * its section, and one failed section ends the whole load with false. Entries past the end of a
 * table are mostly passed over instead of failing. Weighted lists keep a running total, which the
 * draw functions and the stage check depend on.
 */
#include "minigame/dungeon/gb_data.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/util.h"
#include "minigame/mg_data.h"
#include "minigame/mg_random.h"
#include "platform/sjis.h"
#include "storage/def_reader.h"

namespace {

// Size of the one buffer that GB_ReadDataText reuses for the body of each section.
constexpr size_t kSectionBodySize = 4096;
constexpr size_t kTokenSize = 64;

// One line of a section: its keyword (lower case, as in the keyword table) and its values.
class CLine {
 public:
  // Looks the line's first token up in the keyword table and sets the cursor behind "=". Without
  // "=" the cursor is null, so Next and Text fail at once. The key points into the keyword table,
  // not at the local token, so it outlives the constructor.
  explicit CLine(const char* start) {
    char token[kTokenSize] = {};
    Def_ParseString(token, sizeof token, start);
    int32_t k = MgData_Keyword(token);
    key_ = k > 0 ? MgKeywords[k] : nullptr;
    const char* eq = Def_FindEquals(start);
    next_ = eq ? eq + 1 : nullptr;
  }
  bool Is(const char* name) const { return key_ && std::strcmp(key_, name) == 0; }
  bool HasKey() const { return key_ != nullptr; }
  // The next value; false when none is left or it cannot be read.
  bool Next(int32_t* out) {
    if (!next_) return false;
    const char* v = MgData_SkipSpaces(next_);
    const char* comma = Def_FindCharInLine(v, ',');
    // The cursor moves on before the value is parsed, so an unreadable value is used up as well.
    // With no further comma it becomes null and the next call returns false.
    next_ = *comma == ',' ? comma + 1 : nullptr;
    return MgData_ParseValue(v, out);
  }
  // Exactly n values (extra ones are ignored).
  bool Values(int32_t* out, int n) {
    // Values read before a failure stay written in out, so a caller that gets false must not use
    // the array.
    for (int i = 0; i < n; ++i) {
      if (!Next(&out[i])) return false;
    }
    return true;
  }
  // The next value as one token of text: it ends at the line end, a tab, "," or "=", or a space,
  // except inside double quotes (not copied). Cut on a whole character to fit size bytes.
  bool Text(char* out, size_t size) {
    if (!next_ || size == 0) return false;
    const char* v = MgData_SkipSpaces(next_);
    // Text is the line's last value unless the token ends at a comma, which sets the cursor again
    // below.
    next_ = nullptr;
    size_t n = 0;
    bool quoted = false;
    for (const char* p = v;;) {
      const char c = *p;
      if (c == '\0' || c == '\n' || c == '\r') {
        // A quote still open at the line end fails the call, so a quoted text cannot run on into
        // the next line.
        if (quoted) return false;
        break;
      }
      if (c == '"') {
        quoted = !quoted;
        ++p;
        continue;
      }
      if (!quoted && (c == '\t' || c == ' ' || c == ',' || c == '=')) {
        if (c == ',') next_ = p + 1;
        break;
      }
      // A Shift-JIS lead byte takes its second byte along, so a character is copied whole or not
      // at all. A lead byte right before the line end counts as one byte, so the loop still sees
      // the end.
      const size_t step = PlatText_IsSjisLead(static_cast<unsigned char>(c)) && p[1] != '\0' && p[1] != '\n' &&
                                  p[1] != '\r'
                              ? 2
                              : 1;
      if (n + step <= size - 1) {
        std::memcpy(out + n, p, step);
        n += step;
      } else {
        // Shrinking size to n + 1 makes the test above fail from now on. With size 4 and 2 bytes
        // copied, a two-byte character does not fit and size becomes 3, so a later one-byte
        // character cannot slip in behind the gap.
        size = n + 1;  // full: the rest of the token is passed over
      }
      p += step;
    }
    out[n] = '\0';
    return true;
  }

 private:
  const char* key_ = nullptr;
  const char* next_ = nullptr;
};

// Calls handle(line) for every line; handle returns 1 handled, 0 not its key, -1 failed. A
// handled key without "=" fails the section.
template <typename F>
bool ForEachLine(const char* body, F&& handle) {
  // Lines that do not start with a known keyword are skipped, and so are those whose handler
  // returns 0, so a key foreign to the section does no harm. A null body fails, while an empty one
  // succeeds with nothing read.
  if (!body) return false;
  for (const char* p = Def_SkipBlanks(body); p && *p; p = Def_SkipBlanks(Def_EndOfLine(p))) {
    CLine line(p);
    if (!line.HasKey()) continue;
    const bool hasEquals = Def_FindEquals(p) != nullptr;
    // The handler decides what a missing "=" means, because only it knows whether the key is one
    // of its own.
    int r = handle(line, hasEquals);
    if (r < 0) return false;
  }
  return true;
}

// The list's total with one more weight; false when it would leave 32 bits (the list is refused,
// since every draw takes a number below the total).
bool AddToTotal(GBWEIGHTLIST& list, int32_t weight) {
  // The sum is made in 64 bits because signed 32-bit overflow is undefined: 2147483647 + 1 is seen
  // here as too large and refused, with the old total kept.
  const int64_t total = int64_t{list.total} + weight;
  if (total < INT32_MIN || total > INT32_MAX) return false;
  list.total = static_cast<int32_t>(total);
  return true;
}

// False when the total would not fit.
bool Append(GBWEIGHTLIST& list, int32_t id, int32_t weight, int32_t extra) {
  // An entry past the table adds nothing to the total either, so the total stays the sum of the
  // stored weights.
  if (list.count < 0 || list.count >= kGbListEntries) return true;  // past the table: passed over
  if (!AddToTotal(list, weight)) return false;
  list.entries[list.count] = {id, weight, extra};
  ++list.count;
  return true;
}

// "id, w, id, w, ...": appended pairs up to the first incomplete one. False when the total
// would not fit.
bool AppendPairs(CLine& line, GBWEIGHTLIST& list) {
  int32_t id = 0, w = 0;
  // The line "3, 50, 4, 20, 5" appends (3, 50) and (4, 20); the lone 5 is dropped without an
  // error.
  while (line.Next(&id) && line.Next(&w))
    if (!Append(list, id, w, 0)) return false;
  return true;
}

// Each effect line fills one place across three parallel arrays. Lines past kGbEffects are
// dropped, but they must still hold three readable values or the section fails.
bool AppendEffect(CLine& line, int32_t* count, int32_t* kinds, int32_t* seconds, int32_t* thirds) {
  int32_t v[3] = {};
  if (!line.Values(v, 3)) return false;
  if (*count >= 0 && *count < kGbEffects) {
    kinds[*count] = v[0];
    seconds[*count] = v[1];
    thirds[*count] = v[2];
    ++*count;
  }
  return true;
}

// Ties a keyword to the place its values go. For n above 1, field must point at the first of at
// least n integers in a row.
struct IntKey {
  const char* name;
  int32_t* field;
  int n;
};

// A handled key of the table: its values (exact); -1 when the line fails, 0 when not a key.
int ReadIntKeys(CLine& line, bool hasEquals, const IntKey* keys, size_t count) {
  // The first matching key decides the result. A line with fewer than n values returns -1, so a
  // short list is an error and not filled up with zeros.
  for (size_t i = 0; i < count; ++i) {
    if (!line.Is(keys[i].name)) continue;
    if (!hasEquals) return -1;
    return line.Values(keys[i].field, keys[i].n) ? 1 : -1;
  }
  return 0;
}

}  // namespace

// Draws an entry with a chance in proportion to its weight, -1 when nothing can be drawn. With
// weights 50, 30, 20, r runs from 1 to 100; r = 60 leaves 10 after the first entry and -20 after
// the second, so index 1 is returned. Starting at 1 keeps an entry of weight 0 from being drawn.
int32_t GB_DrawIndex(const GBWEIGHTLIST& list) {
  if (list.total <= 0 || list.count <= 0) return -1;
  int64_t r = static_cast<int64_t>(MgRandom(static_cast<uint32_t>(list.total))) + 1;
  // The count may stand one past the table, as GB_ReadStage leaves it for too long a card list, so
  // it is cut to the entries that exist.
  const int32_t n = list.count < kGbListEntries ? list.count : kGbListEntries;
  for (int32_t i = 0; i < n; ++i) {
    r -= list.entries[i].weight;
    if (r <= 0) return i;
  }
  return -1;
}

// Gives the drawn entry's id, or fallback when GB_DrawIndex finds nothing, as with an empty list.
int32_t GB_DrawId(const GBWEIGHTLIST& list, int32_t fallback) {
  int32_t i = GB_DrawIndex(list);
  return i < 0 ? fallback : list.entries[i].id;
}

// Draws only among cards that are not special and have a positive weight. The list's own total
// includes the special ones, so a new total is summed first. With weights 50 (special), 30 and 20
// it is 50; r = 40 skips the first, leaves 10 after the second and returns index 2.
int32_t GB_DrawOrdinaryIndex(const GBWEIGHTLIST& cards) {
  const int32_t n = cards.count < kGbListEntries ? cards.count : kGbListEntries;
  auto ordinary = [&cards](int32_t i) { return cards.entries[i].extra == 0 && cards.entries[i].weight > 0; };
  int64_t total = 0;
  for (int32_t i = 0; i < n; ++i)
    if (ordinary(i)) total += cards.entries[i].weight;
  if (total <= 0) return -1;
  // The positive weights alone can add up to more than the list's 32-bit total when negative ones
  // are left out, so the range is capped before the cast.
  int64_t r = int64_t{MgRandom(static_cast<uint32_t>(total > INT32_MAX ? INT32_MAX : total))} + 1;
  for (int32_t i = 0; i < n; ++i) {
    if (!ordinary(i)) continue;
    r -= cards.entries[i].weight;
    if (r <= 0) return i;
  }
  return -1;
}

// Clears the record and fills it line by line. On false it may be partly filled, so the caller
// must not count it.
bool GB_ReadStage(const char* body, GBSTAGE* stage) {
  if (!stage) return false;
  *stage = GBSTAGE{};
  GBSTAGE& s = *stage;
  // "clearbonusexp" and "clearbonusscore" write the same field, so the later line of the two wins.
  const IntKey ints[] = {
      {"stageno", &s.stageno, 1},           {"passageachieve", &s.passageAchieve, 1},
      {"lastboss", &s.lastBoss, 1},         {"clearbonusmoney", &s.clearBonusMoney, 1},
      {"clearbonusexp", &s.clearBonusScore, 1}, {"clearbonusscore", &s.clearBonusScore, 1},
      {"decpartnersan", &s.decPartnerSan, 1},   {"recoverothersan", &s.recoverOtherSan, 1},
  };
  // The order is that of stage.events: the key's place here is the index of the list it fills.
  static const char* const kEventKeys[4] = {"cardeventperbright", "cardeventperdark", "cardeventpersuspic",
                                            "cardeventpersecret"};
  return ForEachLine(body, [&](CLine& line, bool hasEquals) -> int {
    // A result other than 0 settles the line, whether it was read (1) or failed (-1).
    if (int r = ReadIntKeys(line, hasEquals, ints, std::size(ints))) return r;
    bool handled = line.Is("cardappearper") || line.Is("ghostper") || line.Is("treasureper") ||
                   line.Is("clearbonusitem") || line.Is("talktipspattern");
    int eventKind = -1;
    for (int k = 0; k < 4; ++k) {
      if (line.Is(kEventKeys[k])) eventKind = k;
    }
    if (!handled && eventKind < 0) return 0;
    if (!hasEquals) return -1;
    if (eventKind >= 0) {
      int32_t w[5] = {};
      if (!line.Values(w, 5)) return -1;
      // The five weights have no ids in the file; their places 0-4 become the ids.
      for (int32_t e = 0; e < 5; ++e)
        if (!Append(s.events[eventKind], e, w[e], 0)) return -1;
      return 1;
    }
    if (line.Is("cardappearper")) {
      // Each line starts again at entry 1 while the count goes on growing.
      int32_t w = 0, special = 0;
      // Values come in pairs of weight and special mark: "50, 0, 30, 1" gives card 1 weight 50 and
      // card 2 weight 30, marked special.
      for (int32_t i = 0; line.Next(&w) && line.Next(&special); ++i) {
        if (!AddToTotal(s.cards, w)) return -1;
        if (i < kGbListEntries) s.cards.entries[i] = {i + 1, w, special};
        ++s.cards.count;
      }
      if (s.cards.count > kGbListEntries) s.cards.count = kGbListEntries + 1;  // refused by the deal check
      return 1;
    }
    if (line.Is("talktipspattern")) {
      int32_t n = 0;
      // Each number gets weight 1, so all have the same chance, and a number listed twice has
      // double.
      while (line.Next(&n))
        if (!Append(s.talks, n, 1, 0)) return -1;
      return 1;
    }
    return AppendPairs(line, line.Is("ghostper")      ? s.ghosts
                             : line.Is("treasureper") ? s.treasures
                                                      : s.clearBonusItems)
               ? 1
               : -1;
  });
}

// Tells whether cards can be dealt from the stage: at least one ordinary card can be drawn, and
// every card with a positive weight has events to draw from.
bool GB_StageCanDeal(const GBSTAGE& stage) {
  const GBWEIGHTLIST& cards = stage.cards;
  // The card's index also picks its event list below, so a list with more than kGbCardKinds cards
  // must be refused before the loop.
  if (cards.count < 1 || cards.count > kGbCardKinds) return false;
  int64_t sum = 0;
  bool ordinary = false;
  for (int32_t i = 0; i < cards.count; ++i) {
    const GBWEIGHTENTRY& e = cards.entries[i];
    sum += e.weight;
    if (e.weight > 0 && e.extra == 0) ordinary = true;
    if (e.weight > 0 && stage.events[i].total <= 0) return false;
  }
  // The sum exposes card lines that overwrote each other. After "50, 0" and then "30, 0" the total
  // is 80 and the count 2, but only 30 is left in the entries, so the stage is refused.
  return ordinary && sum == cards.total;
}

// Clears the record, then reads integer keys only. The four stats need one value for each of the
// kGbLevels levels; a shorter line fails the section.
bool GB_ReadChara(const char* body, GBCHARA* chara) {
  if (!chara) return false;
  *chara = GBCHARA{};
  GBCHARA& c = *chara;
  const IntKey ints[] = {
      {"charano", &c.charano, 1},           {"hp", c.hp, kGbLevels},   {"atk", c.atk, kGbLevels},
      {"def", c.def, kGbLevels},            {"spd", c.spd, kGbLevels}, {"useskillpoint", c.useSkillPoint, 4},
      {"maxskillpoint", c.maxSkillPoint, 4},
  };
  return ForEachLine(body, [&](CLine& line, bool hasEquals) { return ReadIntKeys(line, hasEquals, ints, std::size(ints)); });
}

// Clears the record and reads the integer keys through the table; only the drop list needs its own
// parsing.
bool GB_ReadEnemy(const char* body, GBENEMY* enemy) {
  if (!enemy) return false;
  *enemy = GBENEMY{};
  GBENEMY& e = *enemy;
  const IntKey ints[] = {
      {"enemyno", &e.enemyno, 1},       {"hp", &e.hp, 1},
      {"atk", &e.atk, 1},               {"def", &e.def, 1},
      {"spd", &e.spd, 1},               {"attrib", &e.attrib, 1},
      {"weekpoint", &e.weekpoint, 1},   {"action", &e.action, 1},
      {"score", &e.score, 1},           {"addbyaction", e.addByAction, 2},
      {"addbyframe", e.addByFrame, 2},  {"atkabnormal", e.atkAbnormal, 2},
  };
  return ForEachLine(body, [&](CLine& line, bool hasEquals) -> int {
    if (int r = ReadIntKeys(line, hasEquals, ints, std::size(ints))) return r;
    if (!line.Is("dropitem")) return 0;
    if (!hasEquals) return -1;
    // Pairs; the line's last id may stand alone and then weighs 100.
    int32_t id = 0, w = 0;
    // "7, 30, 9" gives item 7 weight 30 and item 9 weight 100. An unreadable weight counts as
    // missing too and ends the line.
    while (line.Next(&id)) {
      const bool alone = !line.Next(&w);
      if (!Append(e.drops, id, alone ? 100 : w, 0)) return -1;
      if (alone) break;
    }
    return 1;
  });
}

// The order of lines matters here: "attrib" and "require" are sorted by the type read so far.
// Before the "type" line it is still 0, and both are skipped without an error.
bool GB_ReadItem(const char* body, GBITEM* item) {
  if (!item) return false;
  *item = GBITEM{};
  GBITEM& it = *item;
  const IntKey ints[] = {
      {"itemno", &it.itemno, 1},         {"type", &it.type, 1},           {"rarity", &it.rarity, 1},
      {"satuety", &it.satuety, 1},       {"subtype", &it.skill, 1},       {"hp", &it.hp, 1},
      {"atk", &it.atk, 1},               {"def", &it.def, 1},             {"spd", &it.spd, 1},
      {"slot", &it.slot, 1},             {"addhp", &it.addHp, 1},         {"addatk", &it.addAtk, 1},
      {"adddef", &it.addDef, 1},         {"addspd", &it.addSpd, 1},       {"addslot", &it.addSlot, 1},
      {"addparam", &it.addParam, 1},     {"eraseattrib", &it.eraseAttrib, 1}, {"chgparam", &it.chgParam, 1},
      {"resetparam", &it.resetParam, 1}, {"addpoint", &it.addPoint, 1},   {"addmoney", &it.addMoney, 1},
  };
  return ForEachLine(body, [&](CLine& line, bool hasEquals) -> int {
    if (int r = ReadIntKeys(line, hasEquals, ints, std::size(ints))) return r;
    const bool known = line.Is("skill") || line.Is("attrib") || line.Is("require") || line.Is("effect") ||
                       line.Is("descript") || line.Is("upgrade");
    if (!known) return 0;
    if (!hasEquals) return -1;
    if (line.Is("skill")) {
      if (!line.Next(&it.skill)) return -1;
      // Only the "skill" key sets the copy; "subtype" in the table above writes the skill field
      // alone.
      it.skillCopy = it.skill;
      return 1;
    }
    if (line.Is("attrib")) {
      if (it.type < 1 || it.type > 3) return 1;  // skipped
      int32_t v = 0;
      if (!line.Next(&v)) return -1;
      // Type 1 sets both fields, type 2 sets attrib and clears the copy, and type 3 sets only the
      // copy.
      if (it.type == 1) it.attrib = it.attribCopy = v;
      if (it.type == 2) it.attrib = v, it.attribCopy = 0;
      if (it.type == 3) it.attribCopy = v;
      return 1;
    }
    if (line.Is("require")) {
      if (it.type != 2 && it.type != 3) return 1;  // skipped
      // The same key fills the partner's pair for type 2 and the workshop's pair for type 3; both
      // values are needed.
      return line.Values(it.type == 2 ? it.partnerRequire : it.workshopRequire, 2) ? 1 : -1;
    }
    if (line.Is("effect")) {
      return AppendEffect(line, &it.effectCount, it.effectKind, it.effectSecond, it.effectThird) ? 1 : -1;
    }
    if (line.Is("descript")) return line.Text(it.descript, sizeof it.descript) ? 1 : -1;
    // upgrade: a, then b when readable, else 100.
    if (!line.Next(&it.upgrade[0])) return -1;
    // The second value is optional: "upgrade = 5" is stored as 5 and 100.
    if (!line.Next(&it.upgrade[1])) it.upgrade[1] = 100;
    return 1;
  });
}

// Clears the record, then reads the integer keys; every "effect" line adds one more effect to the
// skill.
bool GB_ReadSkill(const char* body, GBSKILL* skill) {
  if (!skill) return false;
  *skill = GBSKILL{};
  GBSKILL& k = *skill;
  const IntKey ints[] = {
      {"skillno", &k.skillno, 1},      {"type", &k.type, 1},           {"regist", &k.regist, 1},
      {"validturn", &k.validTurn, 1},  {"validcount", &k.validCount, 1}, {"require", k.require, 2},
      {"itemup", k.itemUp, 2},         {"dropupper", k.dropUpper, 5},
  };
  return ForEachLine(body, [&](CLine& line, bool hasEquals) -> int {
    if (int r = ReadIntKeys(line, hasEquals, ints, std::size(ints))) return r;
    if (!line.Is("effect")) return 0;
    if (!hasEquals) return -1;
    return AppendEffect(line, &k.effectCount, k.effectKind, k.effectSecond, k.effectThird) ? 1 : -1;
  });
}

bool GB_ReadAbnormal(const char* body, GBABNORMAL* abnormal) {
  if (!abnormal) return false;
  *abnormal = GBABNORMAL{};
  GBABNORMAL& a = *abnormal;
  const IntKey ints[] = {{"abnormalno", &a.abnormalno, 1}, {"type", &a.type, 1}};
  // Keys whose presence counts apart from their value: each has a bit in the record's presence
  // mask.
  const struct {
    const char* name;
    int32_t* field;
    int32_t bit;
  } bits[] = {
      {"abparam", &a.abparam, GBAB_PARAM},          {"pursuit", &a.pursuit, GBAB_PURSUIT},
      {"attackgain", &a.attackGain, GBAB_ATTACKGAIN}, {"defencegain", &a.defenceGain, GBAB_DEFENCEGAIN},
      {"accuracygain", &a.accuracyGain, GBAB_ACCURACYGAIN}, {"byframe", &a.byFrame, GBAB_BYFRAME},
      {"durationturn", &a.durationTurn, GBAB_DURATIONTURN},
  };
  return ForEachLine(body, [&](CLine& line, bool hasEquals) -> int {
    if (int r = ReadIntKeys(line, hasEquals, ints, std::size(ints))) return r;
    for (const auto& b : bits) {
      if (!line.Is(b.name)) continue;
      if (!hasEquals || !line.Next(b.field)) return -1;
      // The bit is set only after the value was read, so a 0 written in the file can be told from
      // a key that is absent.
      a.presence |= b.bit;
      return 1;
    }
    return 0;
  });
}

// Unlike the record readers this one does not clear its target. Fields without a line keep their
// value, and a second settings section adds to the first; GB_ReadDataText zeroes them beforehand.
bool GB_ReadSettings(const char* body, GBSETTINGS* settings) {
  if (!settings) return false;
  GBSETTINGS& s = *settings;
  const IntKey ints[] = {
      {"friendskillcountbyframe", &s.friendSkillCountByFrame, 1},
      {"recovercountcoldbyframe", &s.recoverCountColdByFrame, 1},
      {"recovercountcoldbyaction", &s.recoverCountColdByAction, 1},
      {"recovercountheatbyframe", &s.recoverCountHeatByFrame, 1},
      {"recovercountheatbyaction", &s.recoverCountHeatByAction, 1},
      {"recovercountpoisonbyaction", &s.recoverCountPoisonByAction, 1},
      {"consumesatietybyaction", &s.consumeSatietyByAction, 1},
      {"recovercounttiredbyaction", &s.recoverCountTiredByAction, 1},
      {"recovercounttiredbypunch", &s.recoverCountTiredByPunch, 1},
      {"recovercountdizzybyaction", &s.recoverCountDizzyByAction, 1},
      {"recovercountallergybyaction", &s.recoverCountAllergyByAction, 1},
      {"recovercountfearbyaction", &s.recoverCountFearByAction, 1},
      {"recovercounthitensionbyaction", &s.recoverCountHitensionByAction, 1},
      {"friendskillcountbyaction", s.friendSkillCountByAction, 2},
      {"maxcarryitem", s.maxCarryItem, 2},
      {"damegepointcoldbyframe", s.damegePointColdByFrame, 3},
      {"damegepointcoldbyaction", s.damegePointColdByAction, 3},
  };
  return ForEachLine(body, [&](CLine& line, bool hasEquals) -> int {
    if (int r = ReadIntKeys(line, hasEquals, ints, std::size(ints))) return r;
    if (line.Is("cardselectscore")) {
      if (!hasEquals) return -1;
      // The four values go to places 1-4, and place 0 is fixed at 0.
      s.cardScore[0] = 0;
      return line.Values(&s.cardScore[1], 4) ? 1 : -1;
    }
    if (!line.Is("talktips")) return 0;
    if (!hasEquals) return -1;
    int32_t n = 0;
    if (!line.Next(&n)) return -1;
    if (n < 0 || n >= kGbTalkTips) return 1;  // outside the table: the line is passed over
    // The line holds the tip's number and then its text, so Text goes on behind the comma that
    // Next stopped at. A number without a text fails the section.
    return line.Text(s.talkTips[n], kGbTextBytes) ? 1 : -1;
  });
}

// Appends one item for each "setitem" line, taking its first value only. The count is not reset
// here, so it must be valid on entry, and several sections add up. Items past kGbSetItems are
// dropped.
bool GB_ReadSetItems(const char* body, int32_t* items, int32_t* count) {
  if (!items || !count) return false;
  return ForEachLine(body, [&](CLine& line, bool hasEquals) -> int {
    if (!line.Is("setitem")) return 0;
    int32_t v = 0;
    if (!hasEquals || !line.Next(&v)) return -1;
    if (*count >= 0 && *count < kGbSetItems) items[(*count)++] = v;
    return 1;
  });
}

// Zeroes the table, then reads section after section until none is left. On false the table keeps
// the sections read before the failing one, so the result must be checked before use.
bool GB_ReadDataText(GBDATA* table, const char* text) {
  if (!table) return false;
  std::memset(static_cast<void*>(table), 0, sizeof *table);
  if (!text) return false;
  std::vector<char> body(kSectionBodySize);
  char name[kDefSectionNameSize];
  for (const char* p = text; (p = MgData_NextSection(p, name, sizeof name, body.data(), body.size()));) {
    char token[kTokenSize] = {};
    // The first line that is not blank names the kind of section, so the number key has to come
    // first. A section that begins with any other key is passed over without an error.
    Def_ParseString(token, sizeof token, Def_SkipBlanks(body.data()));
    const int32_t k = MgData_Keyword(token);
    const char* key = k > 0 ? MgKeywords[k] : "";
    const char* b = body.data();
    bool ok = true;
    // Reads straight into the next free record and counts it only on success, so a failed record
    // stays outside the counted range. A full table skips the section unread, and its errors go
    // unnoticed.
    auto next = [&](int32_t& count, int cap, auto* records, auto reader) {
      if (count >= cap) return;  // past the table: the section is passed over
      ok = reader(b, &records[count]);
      if (ok) ++count;
    };
    if (!std::strcmp(key, "charano")) {
      next(table->charaCount, kGbCharas, table->charas, GB_ReadChara);
    } else if (!std::strcmp(key, "stageno")) {
      if (table->stageCount < kGbStages) {
        GBSTAGE& s = table->stages[table->stageCount];
        // Stages 1-10 must also pass the deal check, or the whole load fails. Stages with other
        // numbers only need to parse.
        ok = GB_ReadStage(b, &s) && (s.stageno < 1 || s.stageno > 10 || GB_StageCanDeal(s));
        if (ok) ++table->stageCount;
      }
    } else if (!std::strcmp(key, "itemno")) {
      next(table->itemCount, kGbItems, table->items, GB_ReadItem);
    } else if (!std::strcmp(key, "skillno")) {
      next(table->skillCount, kGbSkills, table->skills, GB_ReadSkill);
    } else if (!std::strcmp(key, "enemyno")) {
      next(table->enemyCount, kGbEnemies, table->enemies, GB_ReadEnemy);
    } else if (!std::strcmp(key, "abnormalno")) {
      next(table->abnormalCount, kGbAbnormals, table->abnormals, GB_ReadAbnormal);
    } else if (!std::strcmp(key, "setitem")) {
      ok = GB_ReadSetItems(b, table->setItems, &table->setItemCount);
    } else if (!std::strcmp(key, "settingno")) {
      ok = GB_ReadSettings(b, &table->settings);
    }
    if (!ok) return false;
  }
  return true;
}

// The table is zeroed before the file is loaded, so a missing file leaves it empty and not with
// old data. The text is freed whether or not parsing succeeds.
bool GB_ReadData(GBDATA* table) {
  if (!table) return false;
  std::memset(static_cast<void*>(table), 0, sizeof *table);
  char* text = MgData_LoadFile(kGbDataFile);
  if (!text) return false;
  const bool ok = GB_ReadDataText(table, text);
  MgData_Free(text);
  return ok;
}
