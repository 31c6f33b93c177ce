// Builds scenario images for tests: code words and operands, labels resolved to byte offsets
// from the start of scenario.dat, header fields, the file-name table and the text image
// (scrambled as stored, with the build's scramble setting).
//
//   using namespace sb;
//   ScriptBuilder s;
//   s.Op(0x02000103, {Var(1, 5), Imm(-1)})        // bank 1 [5] = -1
//    .Label("loop")
//    .Op(0x02000702, {Var(1, 5)})                 // ++bank 1 [5]
//    .Op(0x01000703, {Var(1, 5), At("loop")});    // back to loop while bank 1 [5] is 0
//   int bg = s.File("graph\\bg01");
//   uint32_t hello = s.Text("hello");
//   s.Attach();                                   // or s.WriteFiles(folder) + Script_Load()
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

// One word as the builder writes it: a number as given (never re-encoded: use sb::Imm for an
// immediate operand), or a label reference resolved when the image is built.
class SbWord {
 public:
  enum class Kind { Plain, Offset, ImmediateOffset, WordsFromEnd };
  SbWord(uint32_t word) : word_(word) {}
  SbWord(int32_t word) : word_(static_cast<uint32_t>(word)) {}
  SbWord(Kind kind, std::string label) : kind_(kind), label_(std::move(label)) {}

  Kind kind() const { return kind_; }
  uint32_t word() const { return word_; }
  const std::string& label() const { return label_; }

 private:
  Kind kind_ = Kind::Plain;
  uint32_t word_ = 0;
  std::string label_;
};

namespace sb {
// Operand words.
uint32_t Imm(int32_t value);             // immediate; value must fit in 28 signed bits
uint32_t Var(int bank, int32_t index);   // element of bank 1, 2 or 3
uint32_t Result();                       // the result register
uint32_t Source(uint32_t source, int32_t value);  // any source 0-15, invalid ones included
// A code word: category << 24 | group << 16 | command << 8 | length in words.
constexpr uint32_t Code(uint32_t category, uint32_t group, uint32_t command, uint32_t length) {
  return category << 24 | group << 16 | command << 8 | length;
}
// Label references.
SbWord At(const std::string& label);       // the label's byte offset (raw script offset)
SbWord ImmAt(const std::string& label);    // the same as an immediate operand
SbWord WordsTo(const std::string& label);  // signed words from the end of this instruction
}  // namespace sb

class ScriptBuilder {
 public:
  ScriptBuilder();

  // An instruction: code word, then its operands. The operand count must match what the
  // engine steps over for this code (its length byte, or the real size of the few commands
  // whose length byte is off); a mismatch fails the test. Raw() writes words unchecked.
  ScriptBuilder& Op(uint32_t code, std::initializer_list<SbWord> operands = {}) {
    return Op(code, std::vector<SbWord>(operands));
  }
  ScriptBuilder& Op(uint32_t code, const std::vector<SbWord>& operands);
  ScriptBuilder& Raw(std::initializer_list<SbWord> words) { return Raw(std::vector<SbWord>(words)); }
  ScriptBuilder& Raw(const std::vector<SbWord>& words);
  // Binds a label to the current position.
  ScriptBuilder& Label(const std::string& name);
  // Current byte offset from the start of scenario.dat (the first instruction is at 32).
  uint32_t Here() const;
  uint32_t LabelOffset(const std::string& name) const;

  // Header of scenario.dat: word 3 is the highest message number.
  ScriptBuilder& MaxMessage(uint32_t n) { return HeaderWord(3, n); }
  ScriptBuilder& HeaderWord(int index, uint32_t value);

  // File-name table: adds a record and returns its 1-based file number. File() takes a name of
  // at most 31 bytes; FileRecord() writes 32 bytes as given (zero-padded or cut).
  int32_t File(const std::string& name);
  int32_t FileRecord(const std::string& bytes);
  // Overrides the record count written into the table's header (default: the records added).
  ScriptBuilder& FileCount(uint32_t n);

  // Text image: adds a NUL-terminated text and returns its offset (never 0).
  uint32_t Text(const std::string& sjis);

  // The three files as stored.
  std::vector<uint8_t> Scenario() const;
  std::vector<uint8_t> FileNames() const;
  std::vector<uint8_t> TextData() const;  // scrambled
  std::vector<uint8_t> PlainTextData() const;

  // Writes scenario.dat, filename.dat and textdata.bin into folder (created when missing).
  bool WriteFiles(const std::string& folder) const;
  // Hands the three images to the engine as Script_Load would.
  bool Attach() const;

 private:
  struct FIXUP {
    size_t word;           // index into words_
    SbWord ref;
    uint32_t instrEnd;     // byte offset after the instruction that holds the word
  };
  void Append(const SbWord& w, uint32_t instrEnd);

  uint32_t header_[8] = {};
  std::vector<uint32_t> words_;  // after the header
  std::vector<FIXUP> fixups_;
  std::map<std::string, uint32_t> labels_;
  std::vector<std::string> records_;  // 32 bytes each
  bool fileCountSet_ = false;
  uint32_t fileCount_ = 0;
  std::string text_{'\0'};  // offset 0 is "no text"
};
