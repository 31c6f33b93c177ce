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

// Every code with a handler (the alias included) in an open-addressed table of a power-of-
// two size at most a quarter full, so that finding a handler is a hash and a probe or two.
struct HANDLERSLOT {
  uint32_t code;
  ScriptHandler handler;  // null: an empty slot
};

struct COMMANDTABLE {
  std::vector<SCRIPTCOMMAND> sorted;  // by code, one entry per code
  std::vector<uint32_t> duplicates;
  std::vector<HANDLERSLOT> slots;
  uint32_t shift = 32;  // 32 - log2(slots)
};

inline uint32_t SlotOf(uint32_t code, uint32_t shift) { return (code * 0x9E3779B1u) >> shift; }

void Insert(COMMANDTABLE& t, uint32_t code, ScriptHandler handler) {
  const uint32_t mask = static_cast<uint32_t>(t.slots.size()) - 1;
  for (uint32_t i = SlotOf(code, t.shift);; i = (i + 1) & mask) {
    HANDLERSLOT& slot = t.slots[i];
    if (!slot.handler) {
      slot = HANDLERSLOT{code, handler};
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
    if (kept.empty() || kept.back().code != c.code) {
      kept.push_back(c);
    } else if (t.duplicates.empty() || t.duplicates.back() != c.code) {
      t.duplicates.push_back(c.code);
    }
  }
  t.sorted = std::move(kept);
  size_t size = 64;
  uint32_t bits = 6;
  while (size < 4 * (t.sorted.size() + std::size(kAliases))) size *= 2, ++bits;
  t.slots.assign(size, HANDLERSLOT{0, nullptr});
  t.shift = 32 - bits;
  for (const SCRIPTCOMMAND& c : t.sorted)
    if (c.handler) Insert(t, c.code, c.handler);
  for (const CODEALIAS& a : kAliases)
    if (ScriptHandler h = SortedLookup(t.sorted, a.runs); h && !SortedLookup(t.sorted, a.code)) Insert(t, a.code, h);
  return t;
}

const COMMANDTABLE& Table() {
  static const COMMANDTABLE table = Build();
  return table;
}

}  // namespace

ScriptHandler ScriptCommands_Find(uint32_t code) {
  const COMMANDTABLE& t = Table();
  const HANDLERSLOT* slots = t.slots.data();
  const uint32_t mask = static_cast<uint32_t>(t.slots.size()) - 1;
  for (uint32_t i = SlotOf(code, t.shift);; i = (i + 1) & mask) {
    const HANDLERSLOT& slot = slots[i];
    if (slot.code == code && slot.handler) return slot.handler;
    if (!slot.handler) return nullptr;
  }
}

size_t ScriptCommands_Count() { return Table().sorted.size(); }

std::vector<uint32_t> ScriptCommands_Duplicates() { return Table().duplicates; }
