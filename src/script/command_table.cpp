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
};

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
  return t;
}

const COMMANDTABLE& Table() {
  static const COMMANDTABLE table = Build();
  return table;
}

ScriptHandler Lookup(uint32_t code) {
  const std::vector<SCRIPTCOMMAND>& v = Table().sorted;
  auto it = std::lower_bound(v.begin(), v.end(), code,
                             [](const SCRIPTCOMMAND& c, uint32_t k) { return c.code < k; });
  return it != v.end() && it->code == code ? it->handler : nullptr;
}
}  // namespace

ScriptHandler ScriptCommands_Find(uint32_t code) {
  if (ScriptHandler h = Lookup(code)) return h;
  for (const CODEALIAS& a : kAliases)
    if (a.code == code) return Lookup(a.runs);
  return nullptr;
}

size_t ScriptCommands_Count() { return Table().sorted.size(); }

std::vector<uint32_t> ScriptCommands_Duplicates() { return Table().duplicates; }
