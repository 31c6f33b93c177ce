// The treasure-hunt game's data text and rules.
#include "minigame/treasure_rules.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "minigame/mg_data.h"
#include "minigame/mg_random.h"
#include "storage/def_reader.h"

namespace {

// Reads the data text into fixed tables of places, partners, operations, weathers and treasures,
// and works out from them and a choice what an expedition can find and how long it lasts. A
// section's first line decides its table, and a line with one of the section's keywords that does
// not parse fails the whole text. For the finds, the drop table is built first, then its chance is
// computed, which fills in the bonuses, and then the entries are drawn. The time functions turn
// clock seconds and minutes into update counts and percentages.
constexpr const char* kDataFile = "mg04_ini.txt";

enum SectionKind : int32_t { SECTION_NONE, SECTION_PLACE, SECTION_CHARA, SECTION_OPERATION, SECTION_WEATHER,
                             SECTION_TREASURE };

int32_t Key(const char* name) { return MgData_Keyword(name); }

int32_t Clamp32(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// The keyword of a line (0 for none) and where its values start (null without "=").
int32_t LineKeyword(const char* line, const char** values) {
  char token[64] = {};
  Def_ParseString(token, sizeof token, line);
  const char* eq = Def_FindEquals(line);
  *values = eq ? eq + 1 : nullptr;
  return MgData_Keyword(token);
}

// One value from p (blanks, line ends included, skipped first, so a missing value takes the
// next line's first word); next receives the position after the next comma of its line, or
// null.
bool NextValue(const char*& p, int32_t* out) {
  if (!p) return false;
  const char* v = Def_SkipBlanks(p);
  if (!v || !MgData_ParseValue(v, out)) {
    p = nullptr;
    return false;
  }
  // Without a comma on the line p becomes null, which makes the next call answer false and so ends
  // a list.
  const char* comma = Def_FindCharInLine(v, ',');
  p = comma && *comma == ',' ? comma + 1 : nullptr;
  return true;
}

bool Values(const char* p, int32_t* out, int n) {
  for (int i = 0; i < n; ++i)
    if (!NextValue(p, &out[i])) return false;
  return true;
}

// A list of values up to the first that does not parse: the first at position 0, each further
// one after the values counted so far. False when not even the first parses.
bool List(const char* p, int32_t* list, int32_t* count) {
  int32_t v = 0;
  if (!NextValue(p, &v)) return false;
  list[0] = v;
  if (*count < 1) *count = 1;
  // With three values counted, a further line of 5, 6 sets list[0] to 5 and appends 6 as the
  // fourth. Values past kTreasureListEntries are read but not kept.
  while (NextValue(p, &v)) {
    if (*count < kTreasureListEntries) list[(*count)++] = v;
  }
  return true;
}

// A triple appended to a list (ignored past its end); false when a value does not parse.
template <typename T>
bool Triple(const char* p, T* list, int32_t* count) {
  // All three values are read before the list is touched, so a failing line leaves no half entry.
  int32_t v[3] = {};
  if (!Values(p, v, 3)) return false;
  if (*count >= 0 && *count < kTreasureListEntries) list[(*count)++] = {v[0], v[1], v[2]};
  return true;
}

SectionKind KindOf(int32_t keyword) {
  if (keyword == 0) return SECTION_NONE;
  if (keyword == Key("placeno")) return SECTION_PLACE;
  if (keyword == Key("charano")) return SECTION_CHARA;
  if (keyword == Key("operationno")) return SECTION_OPERATION;
  if (keyword == Key("weatherno")) return SECTION_WEATHER;
  if (keyword == Key("treasureno")) return SECTION_TREASURE;
  return SECTION_NONE;
}

// One section into its record; false when a line of the section's own keywords fails.
template <typename R, typename F>
bool ReadSection(const char* body, R* record, F&& line) {
  // The record may be the uninitialised scratch record of Take, and the handlers append at its
  // counts, so it has to be zeroed first.
  std::memset(record, 0, sizeof *record);
  for (const char* p = Def_SkipBlanks(body); p && *p; p = Def_SkipBlanks(Def_EndOfLine(p))) {
    const char* values = nullptr;
    const int32_t keyword = LineKeyword(p, &values);
    if (keyword == 0) continue;
    const int r = line(keyword, values);
    if (r < 0) return false;
  }
  return true;
}

// Each handler answers 1 for a line it took, 0 for another keyword (skipped) and -1 when the
// line fails.
int Number(int32_t keyword, const char* number, const char* values, int32_t* out) {
  if (keyword != Key(number)) return 0;
  return values && Values(values, out, 1) ? 1 : -1;
}

bool ReadPlace(const char* body, TREASUREPLACE* r) {
  return ReadSection(body, r, [r](int32_t k, const char* v) {
    // Number answers 1 or -1 for its own keyword, and both leave the handler at once; only 0 goes
    // on to the next keyword.
    if (int n = Number(k, "placeno", v, &r->number)) return n;
    if (int n = Number(k, "time", v, &r->minutes)) return n;
    if (k != Key("drop")) return 0;
    int32_t d[2] = {};
    if (!v || !Values(v, d, 2)) return -1;
    if (r->dropCount < kTreasureListEntries) {
      r->drops[r->dropCount][0] = d[0];
      r->drops[r->dropCount][1] = d[1];
      ++r->dropCount;
    }
    return 1;
  });
}

// The item and place triples each carry minutes and a chance. Treasure_ComputeMinutes and
// Treasure_ComputeChance add those whose key fits the choice.
bool ReadChara(const char* body, TREASURECHARA* r) {
  return ReadSection(body, r, [r](int32_t k, const char* v) {
    if (int n = Number(k, "charano", v, &r->number)) return n;
    if (k == Key("matchitem")) return v && Triple(v, r->items, &r->itemCount) ? 1 : -1;
    if (k == Key("matchplace")) return v && Triple(v, r->places, &r->placeCount) ? 1 : -1;
    return 0;
  });
}

// The values of addtime and adddrop are alternatives, not parts of a sum: one time is drawn when
// the minutes are computed, and one drop bonus is picked by the choice's dropIndex.
bool ReadOperation(const char* body, TREASUREOPERATION* r) {
  return ReadSection(body, r, [r](int32_t k, const char* v) {
    if (int n = Number(k, "operationno", v, &r->number)) return n;
    if (k == Key("addtime")) return v && List(v, r->addTime, &r->addTimeCount) ? 1 : -1;
    if (k == Key("adddrop")) return v && List(v, r->addDrop, &r->addDropCount) ? 1 : -1;
    return 0;
  });
}

bool ReadWeather(const char* body, TREASUREWEATHER* r) {
  return ReadSection(body, r, [r](int32_t k, const char* v) {
    if (int n = Number(k, "weatherno", v, &r->number)) return n;
    if (k == Key("matchplace")) return v && Triple(v, r->places, &r->placeCount) ? 1 : -1;
    return 0;
  });
}

// A match names a partner and an item, and its chance goes only to drops of this treasure.
bool ReadTreasure(const char* body, TREASUREDEF* r) {
  return ReadSection(body, r, [r](int32_t k, const char* v) {
    if (int n = Number(k, "treasureno", v, &r->number)) return n;
    if (int n = Number(k, "score", v, &r->score)) return n;
    if (k == Key("match")) return v && Triple(v, r->matches, &r->matchCount) ? 1 : -1;
    return 0;
  });
}

// Reads a section into the next record of its table, or into a scratch record once the table
// is full (so a bad section past the table still fails).
template <typename R, typename F>
bool Take(R* table, int32_t* count, int limit, const char* body, F&& read) {
  R scratch;
  // The count rises only after a good read, so a record that failed half way is not counted.
  R* record = *count < limit ? &table[*count] : &scratch;
  if (!read(body, record)) return false;
  if (*count < limit) ++*count;
  return true;
}

}  // namespace

// On failure the tables keep the sections read before the bad one, so the caller has to go by the
// answer. A text without a known section succeeds and leaves the tables empty.
bool Treasure_ParseData(const char* text, TREASUREDATA* data) {
  std::memset(data, 0, sizeof *data);
  if (!text) return false;
  const size_t size = std::strlen(text) + 4;
  char name[64];
  char* body = static_cast<char*>(std::calloc(size, 1));
  if (!body) return false;
  bool ok = true;
  for (const char* p = text; ok && (p = MgData_NextSection(p, name, sizeof name, body, size)) != nullptr;) {
    const char* first = Def_SkipBlanks(body);
    const char* values = nullptr;
    // The kind comes from the first keyword of the body, not from the section's name. A body that
    // is empty or opens with another keyword is skipped without failing.
    switch (KindOf(first && *first ? LineKeyword(first, &values) : 0)) {
      case SECTION_PLACE:
        ok = Take(data->places, &data->placeCount, kTreasurePlaces, body, ReadPlace);
        break;
      case SECTION_CHARA:
        ok = Take(data->charas, &data->charaCount, kTreasureCharas, body, ReadChara);
        break;
      case SECTION_OPERATION:
        ok = Take(data->operations, &data->operationCount, kTreasureOperations, body, ReadOperation);
        break;
      case SECTION_WEATHER:
        ok = Take(data->weathers, &data->weatherCount, kTreasureWeathers, body, ReadWeather);
        break;
      case SECTION_TREASURE:
        ok = Take(data->treasures, &data->treasureCount, kTreasureDefs, body, ReadTreasure);
        break;
      case SECTION_NONE:
        break;
    }
  }
  std::free(body);
  return ok;
}

bool Treasure_ReadData(TREASUREDATA* data) {
  std::memset(data, 0, sizeof *data);
  char* text = MgData_LoadFile(kDataFile);
  if (!text) return false;
  const bool ok = Treasure_ParseData(text, data);
  MgData_Free(text);
  return ok;
}

// Answers the first definition with that number, or null. The pointer leads into data and is good
// only as long as data stays in place.
const TREASUREDEF* Treasure_FindDef(const TREASUREDATA& data, int32_t number) {
  for (int32_t i = 0; i < data.treasureCount; ++i)
    if (data.treasures[i].number == number) return &data.treasures[i];
  return nullptr;
}

// The drop index is drawn here and kept in the choice, so the chance does not jump while the
// player tries other items and places, and a resumed expedition gets the same bonus.
void Treasure_PrepareSelection(const TREASUREDATA& data, TREASURECHOICE* choice) {
  choice->weather = static_cast<int32_t>(MgRandom(5)) + 1;
  choice->dropIndex = 0;
  for (int32_t i = 0; i < data.operationCount; ++i) {
    const int32_t n = data.operations[i].addDropCount;
    // One index serves whichever operation is chosen, and the last operation with several values
    // sets its range: with 3 values in one and 2 in a later one, it is 0 or 1.
    if (n > 1) choice->dropIndex = static_cast<int32_t>(MgRandom(static_cast<uint32_t>(n)));
  }
}

// A place without a record leaves the table empty, which gives a chance of 0 and no finds.
void Treasure_BuildDropTable(const TREASUREDATA& data, int32_t place, TREASUREDROPTABLE* table) {
  std::memset(table, 0, sizeof *table);
  for (int32_t i = 0; i < data.placeCount; ++i) {
    const TREASUREPLACE& p = data.places[i];
    if (p.number != place) continue;
    const int32_t n = p.dropCount < kTreasureDrops ? p.dropCount : kTreasureDrops;
    for (int32_t d = 0; d < n; ++d) table->entries[d] = {p.drops[d][0], p.drops[d][1], 0, 0};
    table->count = n;
    return;
  }
}

// Writes each entry's bonus and answers the percentage for at least one find. What partner,
// operation and weather add is common to the entries; a treasure's own match is added to its entry
// alone.
int32_t Treasure_ComputeChance(const TREASUREDATA& data, const TREASURECHOICE& choice, TREASUREDROPTABLE* table) {
  // Sums in 64 bits: the texts may hold any 32-bit values.
  int64_t common = 0;
  for (int32_t i = 0; i < data.charaCount; ++i) {
    const TREASURECHARA& c = data.charas[i];
    if (c.number != choice.param) continue;
    for (int32_t m = 0; m < c.itemCount; ++m)
      if (c.items[m].key == choice.item) common += c.items[m].chance;
    for (int32_t m = 0; m < c.placeCount; ++m)
      if (c.places[m].key == choice.place) common += c.places[m].chance;
  }
  for (int32_t i = 0; i < data.operationCount; ++i) {
    const TREASUREOPERATION& o = data.operations[i];
    if (o.number != choice.operation || o.addDropCount <= 0) continue;
    // A single value counts whatever the index is; with several, an index outside the list adds
    // nothing.
    if (o.addDropCount == 1) {
      common += o.addDrop[0];
    } else if (choice.dropIndex >= 0 && choice.dropIndex < o.addDropCount) {
      common += o.addDrop[choice.dropIndex];
    }
  }
  for (int32_t i = 0; i < data.weatherCount; ++i) {
    const TREASUREWEATHER& w = data.weathers[i];
    if (w.number != choice.weather) continue;
    for (int32_t m = 0; m < w.placeCount; ++m)
      if (w.places[m].key == choice.place) common += w.places[m].chance;
  }

  // p is the chance of finding nothing, the product of the entries' misses. Two drops of 40 with a
  // common bonus of 10 come to 50 each, so p is 0.5 x 0.5 = 0.25 and the answer 75. Fractions are
  // cut off.
  float p = 1.0f;
  for (int32_t e = 0; e < table->count; ++e) {
    TREASUREDROP& d = table->entries[e];
    int64_t bonus = common;
    if (const TREASUREDEF* def = Treasure_FindDef(data, d.treasure)) {
      for (int32_t m = 0; m < def->matchCount; ++m) {
        if (def->matches[m].partner == choice.param && def->matches[m].item == choice.item) {
          bonus += def->matches[m].chance;
          break;
        }
      }
    }
    d.bonus = Clamp32(bonus);
  }
  // This loop is separate because it may return 100 early, and Treasure_DrawFinds needs the
  // bonuses of the later entries too.
  for (int32_t e = 0; e < table->count; ++e) {
    const TREASUREDROP& d = table->entries[e];
    float f = static_cast<float>(static_cast<int64_t>(d.chance) + d.bonus) / 100.0f;
    if (f >= 1.0f) return 100;
    if (f <= 0.0f) f = 0.0f;
    p *= 1.0f - f;
  }
  return static_cast<int32_t>(100.0f * (1.0f - p));
}

// Adds up what place, partner, operation and weather contribute. An operation with several times
// gets one at random, so two calls with the same choice may differ and the caller has to keep the
// answer.
int32_t Treasure_ComputeMinutes(const TREASUREDATA& data, const TREASURECHOICE& choice) {
  int64_t minutes = 0;
  for (int32_t i = 0; i < data.placeCount; ++i) {
    if (data.places[i].number != choice.place) continue;
    minutes = data.places[i].minutes;
    break;
  }
  for (int32_t i = 0; i < data.charaCount; ++i) {
    const TREASURECHARA& c = data.charas[i];
    if (c.number != choice.param) continue;
    for (int32_t m = 0; m < c.itemCount; ++m)
      if (c.items[m].key == choice.item) minutes += c.items[m].minutes;
    for (int32_t m = 0; m < c.placeCount; ++m)
      if (c.places[m].key == choice.place) minutes += c.places[m].minutes;
  }
  for (int32_t i = 0; i < data.operationCount; ++i) {
    const TREASUREOPERATION& o = data.operations[i];
    if (o.number != choice.operation || o.addTimeCount <= 0) continue;
    if (o.addTimeCount == 1)
      minutes += o.addTime[0];
    else
      minutes += o.addTime[MgRandom(static_cast<uint32_t>(o.addTimeCount))];
  }
  for (int32_t i = 0; i < data.weatherCount; ++i) {
    const TREASUREWEATHER& w = data.weathers[i];
    if (w.number != choice.weather) continue;
    for (int32_t m = 0; m < w.placeCount; ++m)
      if (w.places[m].key == choice.place) minutes += w.places[m].minutes;
  }
  // Kept to what the progress arithmetic can hold (a year and more of minutes).
  constexpr int64_t kMostMinutes = 1000000;
  // Negative contributions can take the sum to 0 or below; an expedition lasts at least one
  // minute.
  if (minutes < 1) return 1;
  return static_cast<int32_t>(minutes > kMostMinutes ? kMostMinutes : minutes);
}

// Each entry is drawn on its own, so one expedition may find several treasures or none. The
// bonuses must be in the table already.
int32_t Treasure_DrawFinds(TREASUREDROPTABLE* table) {
  int32_t found = 0;
  for (int32_t e = 0; e < table->count; ++e) {
    TREASUREDROP& d = table->entries[e];
    const int64_t c = static_cast<int64_t>(d.chance) + d.bonus;
    // With c at 35 the draws 0 to 34 are a find. At 0 or below, and from 100 on, the outcome is
    // settled without a draw.
    d.found = c > 0 && (c >= 100 || static_cast<int64_t>(MgRandom(100)) < c) ? 1 : 0;
    found += d.found;
  }
  return found;
}

int64_t Treasure_ElapsedUpdates(uint32_t startSeconds, uint32_t nowSeconds, int32_t minutes) {
  const int64_t whole = static_cast<int64_t>(minutes < 1 ? 1 : minutes) * kTreasureUpdatesPerMinute;
  const int64_t elapsed = (static_cast<int64_t>(nowSeconds) - static_cast<int64_t>(startSeconds)) *
                          kTreasureUpdatesPerSecond;
  // A clock set back gives a negative difference, which counts as a finished expedition and not as
  // one starting over. A long absence is cut to the whole as well.
  return elapsed < 0 || elapsed > whole ? whole : elapsed;
}

// Adding half the whole rounds to the nearest percent, so 100 comes slightly before the end: of
// 1800 updates, number 1791 gives (179100 + 900) / 1800 = 100.
int32_t Treasure_Percent(int64_t counter, int32_t minutes) {
  const int64_t whole = static_cast<int64_t>(minutes < 1 ? 1 : minutes) * kTreasureUpdatesPerMinute;
  const int64_t percent = (counter * 100 + whole / 2) / whole;
  return percent > 100 ? 100 : static_cast<int32_t>(percent < 0 ? 0 : percent);
}

// The counters are indexed by treasure number, so the array needs kTreasureBookEntries + 1 places
// and place 0 is not read. Repeated finds of one treasure count once, and the share is rounded
// down.
int32_t Treasure_BookShare(const int32_t* counters) {
  if (!counters) return 0;
  int32_t found = 0;
  for (int32_t n = 1; n <= kTreasureBookEntries; ++n) found += counters[n] > 0;
  return found * 100 / kTreasureBookEntries;
}
