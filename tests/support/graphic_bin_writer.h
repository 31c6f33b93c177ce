// graphic.bin files for test fixtures: definition texts read by the engine's own definition
// reader, labelled and written as stored records behind the 16-byte header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/def_reader.h"

class GraphicBinWriter {
 public:
  // Reads the text into a record labelled label (cut to 31 bytes). False, and nothing added,
  // when the text does not parse.
  bool Add(const std::string& label, const std::string& text);
  // Adds a record as it is (label included).
  GraphicBinWriter& AddRecord(const GRAPHICDEF& def);
  // Overrides the record count written in the header.
  GraphicBinWriter& SetCount(uint32_t count);

  size_t Records() const { return records_.size(); }
  std::vector<uint8_t> Build() const;

 private:
  std::vector<GRAPHICDEF> records_;
  bool countSet_ = false;
  uint32_t count_ = 0;
};
