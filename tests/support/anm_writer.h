// ANM files for tests, fuzz seeds and the sample game: image entries and command streams
// written as commands and their operands, for every version.
//
//   AnmWriter w(1);
//   w.Image(0, "cell_a.epa");
//   w.Cmd(0, 7, {10, 0, 34});          // stream 0: move 10 px right over 34 ms
//   const uint32_t loop = w.Here(0);
//   w.Cmd(0, 5, {100}).Cmd(0, 2, {static_cast<int32_t>(loop)});
//   std::vector<uint8_t> bytes = w.Build();
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class AnmWriter {
 public:
  // version 1-4 gives the magic "ANM<version>" and its stream count; any other value writes
  // that digit with two streams (an unknown magic).
  explicit AnmWriter(int version);

  // An image entry: slot (low nibble, 0-15), flags (high nibble) and a name of up to 31 bytes.
  AnmWriter& Image(int slot, const std::string& name, int flags = 0);
  // Appends a command and its operands to stream i (streams without commands are absent:
  // their offset points past the end of the file).
  AnmWriter& Cmd(int stream, uint32_t code, std::initializer_list<int32_t> operands = {});
  // The byte offset of the next command within stream i (jump offsets are relative to the
  // stream's start).
  uint32_t Here(int stream) const;
  // Overwrites the word at byte `at` of stream i (an operand written before its value was known).
  AnmWriter& Set(int stream, uint32_t at, int32_t value);
  // Overrides the written offset of stream i and the entry count (damaged files).
  AnmWriter& StreamOffset(int stream, uint32_t offset);
  AnmWriter& EntryCount(uint32_t count);

  int StreamCount() const;
  std::vector<uint8_t> Build() const;

 private:
  int version_;
  std::vector<std::vector<uint8_t>> entries_;
  std::vector<std::vector<uint8_t>> streams_;
  std::vector<int64_t> offsetOverride_;
  int64_t countOverride_ = -1;
};
