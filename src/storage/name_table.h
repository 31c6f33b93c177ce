// A hash table from Shift-JIS file names, compared without regard to case, to 32-bit values.
// It backs the archive name maps and the loose-file map: both are built once at start-up from
// up to hundreds of thousands of names and then only read, so it is an open-addressing table
// over one block of upper-cased names, and a lookup allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Upper-cases ASCII letters of a Shift-JIS name; trail bytes of double-byte characters are kept.
std::string Storage_UpperName(std::string_view name);

// The part of a path after its last "\" or "/", stepping over double-byte characters so that
// a trail byte 0x5C is never taken for a separator. `skip` bytes at the front (a folder prefix
// known to end with a separator, such as BaseFolder) are not scanned.
std::string_view Storage_BareName(std::string_view path, size_t skip = 0);

class CNameTable {
 public:
  void Reserve(size_t names);
  // Registers the name with value unless the name is already registered (the first wins).
  // Returns true when it was added.
  bool Insert(std::string_view name, uint32_t value);
  // The value registered for the name, or nullptr.
  const uint32_t* Find(std::string_view name) const;
  size_t Size() const { return entries_.size(); }
  void Clear();
  // Calls f(upper-cased name, value) for every name in the order of registration.
  template <class F>
  void ForEach(F f) const {
    for (const Entry& e : entries_) f(std::string_view(names_.data() + e.nameOffset, e.nameLength), e.value);
  }

 private:
  struct Entry {
    uint32_t nameOffset;
    uint32_t nameLength;
    uint32_t hash;
    uint32_t value;
  };
  // Slot i holds 1 + an index into entries_, or 0 when free.
  size_t Locate(std::string_view upper, uint32_t hash) const;
  void Rehash(size_t slots);

  std::string names_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;
};
