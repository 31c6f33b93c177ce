// Fuzz target: the mini-game data-text functions over any text (the section walker with small
// and large buffers, keywords, values, times and the section search).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "minigame/mg_data.h"
#include "storage/def_reader.h"
#include "fuzz_numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Texts reach the functions NUL-terminated, as loaded into a zero-filled buffer.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  const char* t = text.data();

  for (size_t bodySize : {size_t{1}, size_t{2}, size_t{7}, size_t{4096}}) {
    std::vector<char> name(bodySize / 4 + 1), body(bodySize);
    int guard = 0;
    for (const char* p = t; (p = MgData_NextSection(p, name.data(), name.size(), body.data(), body.size())) &&
                            guard < 100000;
         ++guard) {
      MgData_SectionHas(body.data(), MgData_Keyword(name.data()), 1);
    }
  }
  char token[1024];
  int32_t v = 0;
  for (const char* p = t; p && *p; p = Def_NextLine(p)) {
    const char* q = Def_SkipBlanks(p);
    Def_ParseString(token, sizeof token, q);
    MgData_Keyword(token);
    MgData_ParseValue(q, &v);
    MgData_ParseTime(q, &v);
    if (const char* eq = Def_FindEquals(q)) MgData_ParseValue(Def_SkipBlanks(eq + 1), &v);
  }
  MgData_SectionHas(t, 36, 2);
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  auto seed = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  return {
      seed("[stage1]\nstageno = 1\nfieldsize = 10, 20\nobj = fire, b101, -3, 0x1F\ntime = 1:02.500\n"
           "; comment [x]\n// other [y]\n[stage2]\nstageno = reset\n"),
      seed("[\x83\x5B\x83\x5B long name]\r\nmessage = \"\x82\xA0\x83\x5B\"\r\n[a]\x88"),
      seed("[unterminated\nmap = 1, 2, 3\ncargo=firework,fire=,1:2:3:4.5"),
  };
}
