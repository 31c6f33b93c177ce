/*
 * Gathers graphic definitions, parsed from text or given ready-made, and serialises them in the
 * order added behind a 16-byte header.
 */
#include "support/graphic_bin_writer.h"

#include <algorithm>
#include <cstring>

#include "core/bytes.h"

bool GraphicBinWriter::Add(const std::string& label, const std::string& text) {
  GRAPHICDEF def;
  // Text that does not parse adds no record, so the later ones move up.
  if (!Def_ReadGraphicDef(text.c_str(), &def)) return false;
  // Cleared whole, then filled up to one byte short, so the label stays terminated.
  std::memset(def.label, 0, sizeof def.label);
  std::memcpy(def.label, label.data(), std::min(label.size(), sizeof def.label - 1));
  records_.push_back(def);
  return true;
}

GraphicBinWriter& GraphicBinWriter::AddRecord(const GRAPHICDEF& def) {
  records_.push_back(def);
  return *this;
}

GraphicBinWriter& GraphicBinWriter::SetCount(uint32_t count) {
  countSet_ = true;
  count_ = count;
  return *this;
}

std::vector<uint8_t> GraphicBinWriter::Build() const {
  std::vector<uint8_t> out(16 + records_.size() * kGraphicDefBytes, 0);
  // The count at offset 12 is the header's only filled field.
  Storage_PutLe32(out.data() + 12, countSet_ ? count_ : static_cast<uint32_t>(records_.size()));
  for (size_t i = 0; i < records_.size(); ++i) GraphicDef_ToBytes(records_[i], out.data() + 16 + i * kGraphicDefBytes);
  return out;
}
