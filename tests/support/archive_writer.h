// Builds archive files for test fixtures, with 32-byte (version '2') or 16-byte entry names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ArchiveWriter {
 public:
  // nameWidth is 32 (version character '2') or 16 (version character '1').
  explicit ArchiveWriter(int nameWidth = 32);

  // Adds an entry; its data follows the data of the entries before it.
  ArchiveWriter& Add(std::string_view name, std::string_view data);
  ArchiveWriter& Add(std::string_view name, const std::vector<uint8_t>& data);
  // Adds an entry with exactly these name-field bytes (cut or NUL-padded to the width, so a
  // name of the full width has no terminator) and this location, and no data of its own.
  ArchiveWriter& AddRaw(std::string_view nameField, uint32_t offset, uint32_t size);
  // Overrides the entry count written in the header.
  ArchiveWriter& SetCount(uint32_t count);
  // The first 11 bytes of the header, which the engine does not read (cut or NUL-padded).
  ArchiveWriter& SetTag(std::string_view tag);

  std::vector<uint8_t> Build() const;
  // Writes the archive to a file (a plain path of the test's machine). True on success.
  bool WriteTo(const std::string& path) const;

 private:
  struct Entry {
    std::string nameField;
    uint32_t offset;
    uint32_t size;
  };
  int width_;
  std::string tag_ = "FIXTUREARC";
  bool countSet_ = false;
  uint32_t count_ = 0;
  std::vector<Entry> entries_;
  std::vector<uint8_t> data_;
};
