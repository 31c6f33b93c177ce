/*
 * Collects entries in memory and lays them out in one pass: tag and version character, count, all
 * name fields, all offset and size pairs, then the data. The adding methods only record, and Build
 * changes nothing, so it can be called again after more entries. A count or location set by hand
 * goes out as given.
 */
#include "support/archive_writer.h"

#include <cstring>
#include <fstream>

namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

// Widths other than 16 become 32, so Build has just two layouts to tell apart.
ArchiveWriter::ArchiveWriter(int nameWidth) : width_(nameWidth == 16 ? 16 : 32) {}

ArchiveWriter& ArchiveWriter::Add(std::string_view name, std::string_view data) {
  // The offset is taken before the append and counts from the start of the data block: after
  // entries of 5 and 3 bytes the next one gets 8.
  Entry e{std::string(name), static_cast<uint32_t>(data_.size()), static_cast<uint32_t>(data.size())};
  entries_.push_back(e);
  data_.insert(data_.end(), data.begin(), data.end());
  return *this;
}

ArchiveWriter& ArchiveWriter::Add(std::string_view name, const std::vector<uint8_t>& data) {
  return Add(name, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

ArchiveWriter& ArchiveWriter::AddRaw(std::string_view nameField, uint32_t offset, uint32_t size) {
  entries_.push_back(Entry{std::string(nameField), offset, size});
  return *this;
}

ArchiveWriter& ArchiveWriter::SetCount(uint32_t count) {
  countSet_ = true;
  count_ = count;
  return *this;
}

ArchiveWriter& ArchiveWriter::SetTag(std::string_view tag) {
  // The cut to 11 keeps the copy in Build inside the bytes before the version character.
  tag_ = std::string(tag.substr(0, 11));
  return *this;
}

std::vector<uint8_t> ArchiveWriter::Build() const {
  std::vector<uint8_t> out(11, 0);
  std::memcpy(out.data(), tag_.data(), tag_.size());  // bytes 0-10 are free for the building tool
  out.push_back(width_ == 32 ? '2' : '1');
  Put32(out, countSet_ ? count_ : static_cast<uint32_t>(entries_.size()));
  for (const Entry& e : entries_) {
    std::string field = e.nameField.substr(0, static_cast<size_t>(width_));
    field.resize(static_cast<size_t>(width_), '\0');
    out.insert(out.end(), field.begin(), field.end());
  }
  for (const Entry& e : entries_) {
    Put32(out, e.offset);
    Put32(out, e.size);
  }
  out.insert(out.end(), data_.begin(), data_.end());
  return out;
}

bool ArchiveWriter::WriteTo(const std::string& path) const {
  std::vector<uint8_t> bytes = Build();
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}
