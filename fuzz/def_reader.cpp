// Fuzz target: the definition-text reader over any text (GRAPHICDEF, BGMDEF, GAMEINFO,
// sections, tokens and the Shift-JIS helpers).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "storage/def_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Texts reach the reader NUL-terminated, as loaded into a zero-filled buffer.
  std::vector<char> text(data, data + size);
  // The readers get only a pointer, so this NUL is their one end mark; an input of size 0 becomes
  // an empty string.
  text.push_back('\0');
  const char* t = text.data();

  GRAPHICDEF g;
  Def_ReadGraphicDef(t, &g);
  uint8_t bytes[kGraphicDefBytes];
  GraphicDef_ToBytes(g, bytes);
  BGMDEF b;
  Def_ReadBgmDef(t, &b);
  GAMEINFO info;
  Def_ReadGameInfo(t, &info);

  // Only 64 bytes, so a longer section body runs into the size limit passed with the buffer.
  std::vector<char> body(64);
  Def_FindSection(t, "music", body.data(), body.size());
  char name[kDefSectionNameSize];
  char sectionBody[kDefSectionBodySize];
  // The call in the condition does all the work: p moves to where the next search resumes, and
  // null ends the walk.
  for (const char* p = t; (p = Def_NextSection(p, name, sectionBody)) != nullptr;) {
  }

  int32_t i;
  uint32_t u;
  float f;
  char token[16];
  // Every parser runs at each line start whatever the line holds, so numbers, strings and junk
  // reach them all; the results are overwritten unread.
  for (const char* p = t; p; p = Def_NextLine(p)) {
    Def_ParseIntOrSymbol(p, &i);
    Def_ParseUnsignedInt(p, &u);
    Def_ParseSignedInt(p, &i);
    Def_ParseFloatOrSymbol(p, &f);
    Def_ParseString(token, sizeof token, p);
    Def_FindCharInLine(p, ',');
    Def_FindEquals(p);
  }
  Sjis_CountChars(t);
  Sjis_SplitAtNameMark(t, 0);
  Sjis_SplitAtNameMark(t, 1);
  Sjis_HasNameEscape(t);
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  // Some seeds hold Shift-JIS characters whose second byte is ASCII punctuation: 83 5C and 95 5C
  // end in a backslash, 83 5D in a closing bracket inside a section name.
  auto seed = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  return {
      seed("type = character\nlayer = l_alphamulti\nsrc = \"a b.epa\"\nxpos = -12.5\n"
           "scale = 2, 3\nanime = walk, 1, 2, 3\nblend = x, b_add, 1\n"
           "vertex = 1,2,3,4,5,6,7,8,9,10,11,12\npolygonmask = 1, 2, 3, 4, 5\n"
           "raster = 1.5, 2, 3\nzoomcenter = 1, 2\nclip = 0, 0, 10, 10\n"),
      seed("[Music]\r\nsrc = a.ogg ; c\r\nis_ogg = 1\r\n[\x83\x5D]\r\nlcount = b101\r\n"),
      seed("gametitle = \"\x83\x5C title\"\nmodule = 3, fx.so\nmodule = 99, y\nicon = i\n"),
      seed("\x82\xA0\x81\x97\x82\xA2\\y\x95\x5C"),
  };
}
