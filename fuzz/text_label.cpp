// Label layout from arbitrary snapshots: the snapshot's head gives the text and ruby sections
// as a backlog entry would read them; name, message and ruby are laid out into two labels (one
// in line mode) on the headless software device.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_graphics.h"
#include "core/bytes.h"
#include "text/glyph_sprites.h"
#include "text/text_label.h"

namespace {

TEXTLABELDESC Desc(uint32_t nameFlags, uint32_t messageFlags) {
  TEXTLABELDESC d{};
  d.nameFlags = nameFlags;
  d.messageFlags = messageFlags;
  d.namePitchX = d.messagePitchX = 22;
  d.namePitchY = d.messagePitchY = 26;
  d.x = 10;
  d.y = 10;
  d.width = 400;
  d.height = 80;
  d.nameFontType = d.messageFontType = 1;
  d.nameSize = d.messageSize = 20;
  return d;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  // Head (28 bytes), 8 text cells, then a ruby section of two records.
  std::vector<uint8_t> s(28 + 8 + 16 + 48, 0);
  Storage_PutLe32(s.data() + 8, 28);
  Storage_PutLe32(s.data() + 12, 8);
  Storage_PutLe32(s.data() + 20, 36);
  Storage_PutLe32(s.data() + 24, 4);
  const uint8_t text[8] = {0x8a, 0xbf, 0x8e, 0x9a, 0, 0, 'a', 0};
  std::copy(text, text + 8, s.begin() + 28);
  Storage_PutLe32(s.data() + 36, 2);
  Storage_PutLe32(s.data() + 40, 10);
  Storage_PutLe32(s.data() + 48, 12);
  Storage_PutLe16(s.data() + 52, 0xa982);
  Storage_PutLe32(s.data() + 56, 150);
  Storage_PutLe16(s.data() + 76, 0xf182);
  Storage_PutLe32(s.data() + 80, 350);
  return {s};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!fuzz::TextStarted() || size < 28) return 0;
  // The sections as the snapshot's head places them, held to the bytes there are.
  const uint32_t textAt = std::min<uint32_t>(Storage_GetLe32(data + 8), static_cast<uint32_t>(size));
  const uint32_t textLength =
      std::min<uint32_t>(Storage_GetLe32(data + 12), static_cast<uint32_t>(size) - textAt);
  const uint32_t rubyAt = std::min<uint32_t>(Storage_GetLe32(data + 20), static_cast<uint32_t>(size));
  const int32_t columns = Storage_GetLeI32(data + 24);
  const char* text = reinterpret_cast<const char*>(data + textAt);
  const uint8_t* ruby = rubyAt != 0 ? data + rubyAt : nullptr;
  const uint32_t rubyBytes = static_cast<uint32_t>(size) - rubyAt;
  const uint8_t* header = ruby && rubyBytes >= 16 ? ruby : nullptr;
  const uint32_t flags = Storage_GetLe32(data + 4);
  CTextLabel* a = CTextLabel::Create(Desc(kLabelNameBrackets | (flags & 0xFFFF), kLabelLineMode), 0);
  CTextLabel* b = CTextLabel::Create(Desc(kLabelNameField | 120, kLabelIndent | (flags >> 16 & 0xFF)), 1);
  const int32_t nameLength = static_cast<int32_t>(std::min<uint32_t>(textLength, 6));
  CTextLabel::Layout(a, nameLength, text, static_cast<int32_t>(textLength), text, ruby, rubyBytes, header, columns);
  CTextLabel::Layout(b, 0, nullptr, static_cast<int32_t>(textLength), text, ruby, rubyBytes, header, columns);
  CTextLabel::SetColors(b, 1, 2);
  CTextLabel::MoveBy(a, 3, 4);
  CTextLabel::Destroy(a);
  CTextLabel::Destroy(b);
  GlyphSprites_FlushDeleted();
  return 0;
}
