/*
 * Collects image entries and command streams in memory, and Build lays them out as magic, entry
 * count, stream offsets, entries and streams. The stream count follows from the version at
 * construction, and positions are worked out in Build, so entries and commands may be added in any
 * order. Words are little-endian, and a stream index out of range throws.
 */
#include "support/anm_writer.h"

#include <algorithm>
#include <cstring>

namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

AnmWriter::AnmWriter(int version) : version_(version) {
  streams_.resize(StreamCount());
  offsetOverride_.assign(StreamCount(), -1);
}

int AnmWriter::StreamCount() const {
  if (version_ == 1) return 2;
  if (version_ == 2 || version_ == 3) return 6;
  if (version_ == 4) return 10;
  return 2;
}

AnmWriter& AnmWriter::Image(int slot, const std::string& name, int flags) {
  std::vector<uint8_t> e(32, 0);
  e[0] = static_cast<uint8_t>((slot & 0x0F) | ((flags & 0x0F) << 4));
  // Longer names are cut at 31 bytes; the zero fill pads shorter ones.
  std::memcpy(e.data() + 1, name.data(), std::min<size_t>(name.size(), 31));
  entries_.push_back(e);
  return *this;
}

AnmWriter& AnmWriter::Cmd(int stream, uint32_t code, std::initializer_list<int32_t> operands) {
  std::vector<uint8_t>& s = streams_.at(static_cast<size_t>(stream));
  Put32(s, code);
  for (int32_t v : operands) Put32(s, static_cast<uint32_t>(v));
  return *this;
}

uint32_t AnmWriter::Here(int stream) const {
  return static_cast<uint32_t>(streams_.at(static_cast<size_t>(stream)).size());
}

AnmWriter& AnmWriter::Set(int stream, uint32_t at, int32_t value) {
  std::vector<uint8_t>& s = streams_.at(static_cast<size_t>(stream));
  // Overwrites in place, so the word must have been written already; at() throws past the end.
  for (uint32_t i = 0; i < 4; ++i) s.at(at + i) = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
  return *this;
}

AnmWriter& AnmWriter::StreamOffset(int stream, uint32_t offset) {
  offsetOverride_.at(static_cast<size_t>(stream)) = offset;
  return *this;
}

AnmWriter& AnmWriter::EntryCount(uint32_t count) {
  countOverride_ = count;
  return *this;
}

std::vector<uint8_t> AnmWriter::Build() const {
  std::vector<uint8_t> out = {'A', 'N', 'M', static_cast<uint8_t>('0' + version_)};
  Put32(out, countOverride_ >= 0 ? static_cast<uint32_t>(countOverride_) : static_cast<uint32_t>(entries_.size()));
  // Streams start after the header: version 1 with one image gives 8 + 8 + 32 = 48.
  uint32_t at = static_cast<uint32_t>(8 + 4 * streams_.size() + 32 * entries_.size());
  for (size_t i = 0; i < streams_.size(); ++i) {
    uint32_t offset = streams_[i].empty() ? 0xFFFFFFFFu : at;
    // -1 means no override. The 64-bit type leaves every 32-bit offset usable, 0xFFFFFFFF
    // included.
    if (offsetOverride_[i] >= 0) offset = static_cast<uint32_t>(offsetOverride_[i]);
    Put32(out, offset);
    // Moves on by the real size, so an overridden offset does not shift the later ones.
    at += static_cast<uint32_t>(streams_[i].size());
  }
  for (const auto& e : entries_) out.insert(out.end(), e.begin(), e.end());
  for (const auto& s : streams_) out.insert(out.end(), s.begin(), s.end());
  return out;
}
