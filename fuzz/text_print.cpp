// Printing arbitrary bytes into a text box: the escapes, ruby, numbers and the line-end rules,
// with glyphs made on the headless software device. The first bytes choose the box's grid,
// style and ruby; the rest is the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_graphics.h"
#include "text/glyph_sprites.h"
#include "text/text_box.h"

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  auto seed = [](uint8_t shape, const std::string& text) {
    std::vector<uint8_t> v = {shape, 0x05, 0x31};
    v.insert(v.end(), text.begin(), text.end());
    return v;
  };
  return {
      seed(0x00, "abc\\n\\C00FF00\x82\xa0\x81\x42\\\\n"),
      seed(0x13, "\\{\x8a\xbf\x8e\x9a|\x82\xa9\x82\xf1\x82\xb6}\\{|x}\\{a|}\\{a|b"),
      seed(0x27, "\\F5\\f1999\\F2000\\G1\\s255\\g256\\Y\\y\x81\x63\x81\x63\x81\x63"),
      seed(0x08, "\\{\\G1\\G2|\\S3}\\Cffffffffffff\\F99999999999999999999\x82"),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::TextStarted() || size < 3) return 0;
  TEXTBOXDESC d{};
  d.fontType = 1 + data[0] % 3;
  d.id = 1;
  d.width = 60 + (data[1] & 0x3F) * 10;
  d.height = 30 + (data[1] >> 6) * 30;
  d.fontSize = 16 + (data[0] >> 4) % 4 * 4;
  d.pitchX = d.fontSize + 2;
  d.pitchY = d.fontSize + 6;
  d.style = (data[2] & 0x0F) | ((data[2] & 0x10) ? 0x10000 : 0);
  d.rubySize = 8 + (data[2] >> 5) * 2;
  d.rubyOffset = 10;
  d.rubyOn = (data[2] & 0x20) != 0;
  if (TextBoxes_Register(d, data[2] >> 7) != 1) return 0;
  CTextBox* b = TextBoxes_Find(1);
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  CTextBox::Print(b, text.c_str(), true);
  CTextBox::Backspace(b);
  CTextBox::Print(b, text.c_str() + text.size() / 2, false);
  CTextBox::Align(b);
  for (int i = 0; i < 3; ++i) TextBoxes_UpdateReveals();
  TextBoxes_UnregisterAll();
  GlyphSprites_FlushDeleted();
  return 0;
}
