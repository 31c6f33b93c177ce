/*
 * Gathers the entries of the command groups into one hash table for the interpreter's dispatch.
 * Build sorts the entries, drops repeated codes, hashes the rest into slots and adds the aliases
 * last. Table runs Build once, on first use, and publishes the slots through ScriptHandlerTable,
 * which the inline ScriptCommands_Find reads; until then Find takes the detour through
 * ScriptCommands_FindSlow.
 */
#include "script/command_table.h"

#include <algorithm>
#include <utility>

namespace {
// One instruction code that runs another code's handler.
struct CODEALIAS {
  uint32_t code;
  uint32_t runs;
};
// 0xFF010004 is a second code word of the screen transition command.
constexpr CODEALIAS kAliases[] = {
    {0xFF010004u, 0x80010004u},
};

struct COMMANDTABLE {
  std::vector<SCRIPTCOMMAND> sorted;  // by code, one entry per code
  std::vector<uint32_t> duplicates;
  std::vector<SCRIPTHANDLERSLOT> slots;
  uint32_t shift = 32;  // 32 - log2(slots)
};

inline uint32_t SlotOf(uint32_t code, uint32_t shift) { return ScriptHandlerSlotOf(code, shift); }

// Linear probing that must step exactly as ScriptCommands_Find does, or stored codes are not
// found. The mask needs a power-of-two size, and the loop ends because Build leaves most slots
// empty.
void Insert(COMMANDTABLE& t, uint32_t code, ScriptHandler handler) {
  const uint32_t mask = static_cast<uint32_t>(t.slots.size()) - 1;
  for (uint32_t i = SlotOf(code, t.shift);; i = (i + 1) & mask) {
    SCRIPTHANDLERSLOT& slot = t.slots[i];
    if (!slot.handler) {
      slot = SCRIPTHANDLERSLOT{code, handler};
      return;
    }
    if (slot.code == code) return;  // the first one stays
  }
}

ScriptHandler SortedLookup(const std::vector<SCRIPTCOMMAND>& v, uint32_t code) {
  auto it = std::lower_bound(v.begin(), v.end(), code,
                             [](const SCRIPTCOMMAND& c, uint32_t k) { return c.code < k; });
  return it != v.end() && it->code == code ? it->handler : nullptr;
}

COMMANDTABLE Build() {
  COMMANDTABLE t;
  for (ScriptCommandGroup group : ScriptCommands_Groups())
    for (const SCRIPTCOMMAND& c : group()) t.sorted.push_back(c);
  // A stable sort keeps the first registration of a code in front of later ones.
  std::stable_sort(t.sorted.begin(), t.sorted.end(),
                   [](const SCRIPTCOMMAND& a, const SCRIPTCOMMAND& b) { return a.code < b.code; });
  std::vector<SCRIPTCOMMAND> kept;
  for (const SCRIPTCOMMAND& c : t.sorted) {
    // Equal codes are neighbours after the sort, so comparing with the last element is enough.
    // Three entries of one code give one kept entry and one duplicate.
    if (kept.empty() || kept.back().code != c.code) {
      kept.push_back(c);
    } else if (t.duplicates.empty() || t.duplicates.back() != c.code) {
      t.duplicates.push_back(c.code);
    }
  }
  t.sorted = std::move(kept);
  // With 100 codes and one alias the bound is 404, so size grows from 64 to 512, bits to 9, and
  // the shift becomes 23.
  size_t size = 64;
  uint32_t bits = 6;
  while (size < 4 * (t.sorted.size() + std::size(kAliases))) size *= 2, ++bits;
  t.slots.assign(size, SCRIPTHANDLERSLOT{0, nullptr});
  t.shift = 32 - bits;
  for (const SCRIPTCOMMAND& c : t.sorted)
    if (c.handler) Insert(t, c.code, c.handler);
  // An alias is added only if its target has a handler and no group gives the alias code a handler
  // of its own.
  for (const CODEALIAS& a : kAliases)
    if (ScriptHandler h = SortedLookup(t.sorted, a.runs); h && !SortedLookup(t.sorted, a.code)) Insert(t, a.code, h);
  return t;
}

const COMMANDTABLE& Table() {
  static const COMMANDTABLE table = [] {
    COMMANDTABLE t = Build();
    // The pointer stays valid when t is returned, because moving a vector hands over its heap
    // buffer. The table must not be resized afterwards.
    ScriptHandlerTable = SCRIPTHANDLERTABLE{t.slots.data(), static_cast<uint32_t>(t.slots.size()) - 1, t.shift};
    return t;
  }();
  return table;
}

}  // namespace

SCRIPTHANDLERTABLE ScriptHandlerTable;

ScriptHandler ScriptCommands_FindSlow(uint32_t code) {
  Table();
  return ScriptCommands_Find(code);
}

// Aliases are not counted: they go into the slots but not into the sorted list.
size_t ScriptCommands_Count() { return Table().sorted.size(); }

std::vector<uint32_t> ScriptCommands_Duplicates() { return Table().duplicates; }
