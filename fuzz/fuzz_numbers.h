// Big numbers for the fuzz targets of the data texts: a mutation step that writes a value at the
// edges of 32 bits (or past them) over one number of the input, so that the readers meet totals,
// counts and sizes that flipped bytes seldom make.
//
// A target of a text reader includes this header once, in its own file. Under libFuzzer it then
// has a custom mutator: libFuzzer's own mutation, and every third time a big number written in.
// The replay driver (fuzz/replay_main.cpp) runs each of its mutations once more with a big number
// written in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace fuzz_numbers {

inline constexpr const char* kValues[] = {"2147483647", "2147483646", "2147483648", "4294967295",
                                          "4294967296", "-2147483648", "-2147483647", "-1",
                                          "0",          "99999999999", "65536",      "1000000"};

inline bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
inline bool StartsRun(const uint8_t* data, size_t i) { return IsDigit(data[i]) && (i == 0 || !IsDigit(data[i - 1])); }

// One of the values over one run of digits of data (with its minus sign), both chosen by random;
// without digits, the value goes in after the first "=" (or at the start). The new size; the
// input is left as it was when the result would pass maxSize.
inline size_t WriteBigNumber(uint8_t* data, size_t size, size_t maxSize, uint32_t random) {
  if (!data) return size;
  const char* value = kValues[random % std::size(kValues)];
  random /= static_cast<uint32_t>(std::size(kValues));
  const size_t length = std::strlen(value);
  size_t runs = 0;
  for (size_t i = 0; i < size; ++i) runs += StartsRun(data, i) ? 1 : 0;
  size_t at = 0, end = 0;
  if (runs == 0) {
    const void* eq = size ? std::memchr(data, '=', size) : nullptr;
    at = end = eq ? static_cast<size_t>(static_cast<const uint8_t*>(eq) - data) + 1 : 0;
  } else {
    size_t wanted = random % runs;
    for (size_t i = 0; i < size; ++i) {
      if (!StartsRun(data, i)) continue;
      if (wanted == 0) {
        at = i;
        break;
      }
      --wanted;
    }
    end = at;
    while (end < size && IsDigit(data[end])) ++end;
    if (at > 0 && data[at - 1] == '-') --at;
  }
  const size_t newSize = size - (end - at) + length;
  if (newSize > maxSize) return size;
  std::memmove(data + at + length, data + end, size - end);
  std::memcpy(data + at, value, length);
  return newSize;
}

}  // namespace fuzz_numbers

#if defined(MORVA_FUZZ_LIBFUZZER)
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  size = LLVMFuzzerMutate(data, size, maxSize);
  if (seed % 3 == 0) size = fuzz_numbers::WriteBigNumber(data, size, maxSize, seed / 3);
  return size;
}
#else
size_t FuzzExtraMutation(uint8_t* data, size_t size, size_t maxSize, uint32_t random);
size_t FuzzExtraMutation(uint8_t* data, size_t size, size_t maxSize, uint32_t random) {
  return fuzz_numbers::WriteBigNumber(data, size, maxSize, random);
}
#endif
