// The text boxes' save block read back: every record checked against the block and against
// the grid it re-creates, the characters put back into glyphs on the headless software device;
// then the restored boxes are written again and snapshotted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_graphics.h"
#include "text/glyph_sprites.h"
#include "text/text_box.h"
#include "text/text_save.h"

namespace {

std::vector<uint8_t> Serialized() {
  const int64_t size = TextBoxes_Serialize(nullptr, 0);
  std::vector<uint8_t> out(static_cast<size_t>(size));
  TextBoxes_Serialize(out.data(), static_cast<uint32_t>(out.size()));
  return out;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  if (!fuzz::TextStarted()) return {};
  TEXTBOXDESC d{};
  d.fontType = 1;
  d.id = 3;
  d.width = 50;
  d.height = 54;
  d.pitchX = 26;
  d.pitchY = 30;
  d.fontSize = 24;
  TextBoxes_Register(d, 0);
  CTextBox::Print(TextBoxes_Find(3), "\x82\xa0!)", true);
  d.id = 4;
  d.width = 200;
  d.style = 3;
  d.rubyOn = 1;
  d.rubySize = 10;
  TextBoxes_Register(d, 0);
  CTextBox::Print(TextBoxes_Find(4), "\\{\x8a\xbf|\x82\xa9}ab", true);
  std::vector<uint8_t> block = Serialized();
  TextBoxes_UnregisterAll();
  GlyphSprites_FlushDeleted();
  return {block, std::vector<uint8_t>(block.begin(), block.begin() + 4 + 100 + 8 * 21)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::TextStarted()) return 0;
  TextBoxes_Restore(data, static_cast<uint32_t>(size));
  Serialized();
  for (int32_t i = 0; i < TextBoxes_Count(); ++i) {
    CTextBox_Snapshot(TextBoxes_At(i)->id, true);
    CTextBox_Snapshot(TextBoxes_At(i)->id, false);
  }
  TextBoxes_UnregisterAll();
  GlyphSprites_FlushDeleted();
  return 0;
}
