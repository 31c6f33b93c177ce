/*
 * Collects code words, labels, file-name records and text in memory and turns them into the three
 * images the engine loads. Words are appended at once, but a label reference only leaves a
 * placeholder and a fixup, which Scenario() resolves in its own copy of the words. A label may
 * therefore be used before it is placed, and building an image does not change the builder.
 * WriteFiles() and Attach() take their bytes from the same three functions, so disk and memory get
 * the same images.
 */
#include "support/script_builder.h"

#include <filesystem>
#include <fstream>

#include "morva_config.h"
#include "vm/instruction_size.h"
#include "vm/script_image.h"

// A misuse of the builder (an operand count that does not match the code, a label placed
// twice or never, a value that does not fit) fails the test that made it. Built into the
// sample-game tool, without the test framework, it is printed and fails the tool.
#ifdef MORVA_BUILDER_STANDALONE
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {
// Lives as a temporary at the failing check: the << chain fills the text first, then the
// destructor at the end of the statement prints it and ends the tool with status 1.
class SbMisuse {
 public:
  template <typename T>
  SbMisuse& operator<<(const T& value) {
    text_ << value;
    return *this;
  }
  ~SbMisuse() {
    std::fprintf(stderr, "script builder: %s\n", text_.str().c_str());
    std::exit(1);
  }

 private:
  std::ostringstream text_;
};
}  // namespace
// Because the macro brings its own else, an else written after it in the caller still belongs to
// the caller's if. The streamed message is evaluated only when the condition is false.
#define SB_EXPECT(condition) \
  if (condition) {           \
  } else                     \
    SbMisuse()
#else
#include <gtest/gtest.h>
// A failed check is recorded and the code after it still runs, which is why HeaderWord() tests its
// range again and LabelOffset() has a value for a missing label.
#define SB_EXPECT(condition) EXPECT_TRUE(condition)
#endif

namespace {
// Least significant byte first whatever the host's byte order: 0x02000103 is stored as 03 01 00
// 02.
void PutWord(std::vector<uint8_t>& out, uint32_t w) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}
}  // namespace

namespace sb {
uint32_t Imm(int32_t value) {
  SB_EXPECT(value >= -0x08000000 && value <= 0x07FFFFFF) << value << " does not fit in an immediate operand";
  // The top four bits select the source, and 0 there marks an immediate. Cutting to 28 bits keeps
  // the two's complement form, so -1 becomes 0x0FFFFFFF.
  return static_cast<uint32_t>(value) & 0x0FFFFFFFu;
}

uint32_t Var(int bank, int32_t index) {
  SB_EXPECT(bank >= 1 && bank <= 3) << "bank " << bank;
  return Source(static_cast<uint32_t>(bank), index);
}

uint32_t Result() { return 0x40000000u; }

// Both parts are masked without a check, so a test can encode sources the engine does not know.
// Source(1, 5) gives 0x10000005, the same word as Var(1, 5).
uint32_t Source(uint32_t source, int32_t value) {
  return (source & 0xFu) << 28 | (static_cast<uint32_t>(value) & 0x0FFFFFFFu);
}

SbWord At(const std::string& label) { return SbWord(SbWord::Kind::Offset, label); }
SbWord ImmAt(const std::string& label) { return SbWord(SbWord::Kind::ImmediateOffset, label); }
SbWord WordsTo(const std::string& label) { return SbWord(SbWord::Kind::WordsFromEnd, label); }
}  // namespace sb

ScriptBuilder::ScriptBuilder() = default;

void ScriptBuilder::Append(const SbWord& w, uint32_t instrEnd) {
  // The index must be taken before the push, while the size still equals the position the word is
  // about to get. A label reference then stores 0 there until Scenario() fills it in.
  if (w.kind() != SbWord::Kind::Plain) fixups_.push_back({words_.size(), w, instrEnd});
  words_.push_back(w.word());
}

ScriptBuilder& ScriptBuilder::Op(uint32_t code, const std::vector<SbWord>& operands) {
  const uint32_t expected = Script_InstructionWords(code);
  SB_EXPECT(operands.size() + 1 == expected)
      << "instruction 0x" << std::hex << code << " takes " << std::dec << expected << " words in all, not "
      << operands.size() + 1 << "; use Raw() for a deliberately malformed one";
  // Computed before anything is appended, since Here() moves with each word. An instruction at
  // offset 32 with two operands ends at 32 + 4 * 3 = 44.
  const uint32_t end = Here() + 4u * static_cast<uint32_t>(operands.size() + 1);
  Append(SbWord(code), end);
  for (const SbWord& w : operands) Append(w, end);
  return *this;
}

ScriptBuilder& ScriptBuilder::Raw(const std::vector<SbWord>& words) {
  // The whole list counts as one instruction: a WordsTo() reference in it is measured from the end
  // of the list.
  const uint32_t end = Here() + 4u * static_cast<uint32_t>(words.size());
  for (const SbWord& w : words) Append(w, end);
  return *this;
}

ScriptBuilder& ScriptBuilder::Label(const std::string& name) {
  // The insertion happens inside the condition, so both forms of the macro have to evaluate it
  // exactly once. On a duplicate the first position is kept.
  SB_EXPECT(labels_.emplace(name, Here()).second) << "label " << name << " placed twice";
  return *this;
}

uint32_t ScriptBuilder::Here() const {
  return kScriptHeaderSize + 4u * static_cast<uint32_t>(words_.size());
}

uint32_t ScriptBuilder::LabelOffset(const std::string& name) const {
  auto it = labels_.find(name);
  SB_EXPECT(it != labels_.end()) << "no label " << name;
  return it == labels_.end() ? 0 : it->second;
}

ScriptBuilder& ScriptBuilder::HeaderWord(int index, uint32_t value) {
  SB_EXPECT(index >= 0 && index < 8) << "header word " << index;
  if (index >= 0 && index < 8) header_[index] = value;
  return *this;
}

int32_t ScriptBuilder::File(const std::string& name) {
  SB_EXPECT(name.size() < kFileRecordSize) << "file name too long for a record: " << name;
  return FileRecord(name);
}

// Cutting comes before padding, so each record has exactly kFileRecordSize bytes and FileNames()
// can join them without separators. The size after the push is the file number, so the first
// record is 1.
int32_t ScriptBuilder::FileRecord(const std::string& bytes) {
  std::string record = bytes.substr(0, kFileRecordSize);
  record.resize(kFileRecordSize, '\0');
  records_.push_back(record);
  return static_cast<int32_t>(records_.size());
}

ScriptBuilder& ScriptBuilder::FileCount(uint32_t n) {
  fileCountSet_ = true;
  fileCount_ = n;
  return *this;
}

// The buffer starts with a single zero byte, so the first text lands at offset 1; after "hello"
// and its terminator the next one is at 7.
uint32_t ScriptBuilder::Text(const std::string& sjis) {
  const uint32_t offset = static_cast<uint32_t>(text_.size());
  text_ += sjis;
  text_ += '\0';
  return offset;
}

std::vector<uint8_t> ScriptBuilder::Scenario() const {
  std::vector<uint32_t> words = words_;
  for (const FIXUP& f : fixups_) {
    const uint32_t target = LabelOffset(f.ref.label());
    switch (f.ref.kind()) {
      case SbWord::Kind::Offset: words[f.word] = target; break;
      case SbWord::Kind::ImmediateOffset: words[f.word] = sb::Imm(static_cast<int32_t>(target)); break;
      case SbWord::Kind::WordsFromEnd: {
        // Signed and 64 bits wide because the label may lie before the instruction's end: a label
        // at 32 and an end at 44 give -12 bytes, stored as -3 words.
        const int64_t delta = static_cast<int64_t>(target) - f.instrEnd;
        SB_EXPECT(delta % 4 == 0) << "label " << f.ref.label() << " is not a whole number of words away";
        words[f.word] = static_cast<uint32_t>(static_cast<int32_t>(delta / 4));
        break;
      }
      case SbWord::Kind::Plain: break;
    }
  }
  std::vector<uint8_t> out;
  out.reserve(kScriptHeaderSize + 4 * words.size());
  for (uint32_t h : header_) PutWord(out, h);
  for (uint32_t w : words) PutWord(out, w);
  return out;
}

std::vector<uint8_t> ScriptBuilder::FileNames() const {
  std::vector<uint8_t> out;
  PutWord(out, 0);
  PutWord(out, 0);
  PutWord(out, 0);
  // A count set with FileCount() goes out even when it disagrees with the records that follow,
  // which lets a test make a table with a wrong count.
  PutWord(out, fileCountSet_ ? fileCount_ : static_cast<uint32_t>(records_.size()));
  for (const std::string& r : records_) out.insert(out.end(), r.begin(), r.end());
  return out;
}

std::vector<uint8_t> ScriptBuilder::PlainTextData() const {
  return std::vector<uint8_t>(text_.begin(), text_.end());
}

std::vector<uint8_t> ScriptBuilder::TextData() const {
  // Written here independently of the engine's reader, from the same build setting.
  std::vector<uint8_t> out = PlainTextData();
  uint8_t key = MorvaConfig::kTextScrambleStart;
  for (uint8_t& b : out) {
    b ^= key;
    // The key depends only on the byte's position and wraps at 256, so running the same loop over
    // the result gives the plain text back.
    key = static_cast<uint8_t>(key + MorvaConfig::kTextScrambleStep);
  }
  return out;
}

bool ScriptBuilder::WriteFiles(const std::string& folder) const {
  std::error_code ec;
  // The error is not looked at here: a folder that could not be made shows up as a failed write
  // below.
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path dir(folder);
  return WriteFile(dir / "scenario.dat", Scenario()) && WriteFile(dir / "filename.dat", FileNames()) &&
         WriteFile(dir / "textdata.bin", TextData());
}

bool ScriptBuilder::Attach() const {
  const std::vector<uint8_t> code = Scenario(), names = FileNames(), text = TextData();
  return Script_AttachImages(code.data(), code.size(), names.data(), names.size(), text.data(),
                             text.size());
}
