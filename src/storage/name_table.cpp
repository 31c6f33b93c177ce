/*
 * Stores upper-cased names end to end in one string, with entries that point into it by offset and
 * a slot array that leads from a hash to an entry. Insert and Find both fold the name with
 * UpperInto, hash the folded bytes and let Locate walk the slots, so the case of ASCII letters
 * makes no difference. Entries are appended one at a time and dropped all together by Clear, so
 * probing needs no markers for deleted names.
 */
#include "storage/name_table.h"

#include <cstring>

#include "platform/sjis.h"

namespace {

uint32_t HashName(std::string_view s) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (char c : s) {
    // Where char is signed, a byte from 0x80 up would be sign-extended without the cast and
    // disturb the upper 24 bits of the hash.
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

// Upper-cases into buf when the name fits, else into spill; returns the upper-cased view.
std::string_view UpperInto(std::string_view name, char* buf, size_t bufSize, std::string& spill) {
  // The returned view points into buf or spill, so both must outlive it.
  char* out = buf;
  if (name.size() > bufSize) {
    spill.assign(name);
    out = spill.data();
  }
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    out[i] = static_cast<char>(c);
    if (PlatText_IsSjisLead(c)) {
      if (i + 1 < name.size()) {
        out[i + 1] = name[i + 1];  // a trail byte is never a letter
        ++i;
      }
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return std::string_view(out, name.size());
}

}  // namespace

std::string Storage_UpperName(std::string_view name) { return PlatText_UpperSjisCopy(name); }

// A path that ends in a separator gives an empty view, as start then equals the path's length.
std::string_view Storage_BareName(std::string_view path, size_t skip) {
  if (skip > path.size()) skip = path.size();
  size_t start = skip;
  for (size_t i = skip; i < path.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    if (PlatText_IsSjisLead(c)) {
      ++i;
    } else if (c == '\\' || c == '/') {
      start = i + 1;
    }
  }
  return path.substr(start);
}

void CNameTable::Reserve(size_t names) {
  entries_.reserve(names);
  names_.reserve(names * 16);
  size_t want = 16;
  while (want < names * 2) want *= 2;
  // The slot count stays a power of two, which Locate's mask needs: 1000 names give 2048 slots,
  // enough to insert them all without another rehash.
  if (want > slots_.size()) Rehash(want);
}

void CNameTable::Rehash(size_t slots) {
  slots_.assign(slots, 0);
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    std::string_view n(names_.data() + entries_[i].nameOffset, entries_[i].nameLength);
    // Names in entries_ are unique, so Locate ends on a free slot here.
    slots_[Locate(n, entries_[i].hash)] = i + 1;
  }
}

// Returns the slot that holds the name, or the free slot where it belongs. The loop ends because
// free slots remain; slots_ must not be empty, or the mask would wrap round.
size_t CNameTable::Locate(std::string_view upper, uint32_t hash) const {
  size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    uint32_t s = slots_[i];
    if (s == 0) return i;
    const Entry& e = entries_[s - 1];
    if (e.hash == hash && e.nameLength == upper.size() &&
        std::memcmp(names_.data() + e.nameOffset, upper.data(), upper.size()) == 0)
      return i;
  }
}

bool CNameTable::Insert(std::string_view name, uint32_t value) {
  // At most half full, so probe runs stay short.
  if ((entries_.size() + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
  char buf[512];
  std::string spill;
  std::string_view upper = UpperInto(name, buf, sizeof buf, spill);
  uint32_t hash = HashName(upper);
  size_t slot = Locate(upper, hash);
  if (slots_[slot] != 0) return false;
  Entry e;
  e.nameOffset = static_cast<uint32_t>(names_.size());
  e.nameLength = static_cast<uint32_t>(upper.size());
  e.hash = hash;
  e.value = value;
  names_.append(upper);
  entries_.push_back(e);
  // After the push the size is the new entry's index plus one, the form slots use.
  slots_[slot] = static_cast<uint32_t>(entries_.size());
  return true;
}

const uint32_t* CNameTable::Find(std::string_view name) const {
  // Also keeps Locate from running on an empty slot array.
  if (entries_.empty()) return nullptr;
  char buf[512];
  std::string spill;
  std::string_view upper = UpperInto(name, buf, sizeof buf, spill);
  uint32_t s = slots_[Locate(upper, HashName(upper))];
  return s == 0 ? nullptr : &entries_[s - 1].value;
}

void CNameTable::Clear() {
  names_.clear();
  entries_.clear();
  slots_.clear();
}
