// Loading and addressing of the three scenario images, instruction decoding and the scans.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base_folder.h"
#include "platform/platform.h"
#include "vm/instruction_size.h"
#include "vm/script_image.h"
#include "storage/save_folder.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "support/test_folder.h"

using namespace sb;

namespace {
constexpr uint32_t kMessage = 0x01030D02;       // message id in operand 0
constexpr uint32_t kMessageLong = 0x80000307;   // message id in operand 3

// A fresh folder for one test's game files, removed afterwards.
class GameFolder {
 public:
  GameFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = Test_Folder("morva_script_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    // Script_Load also loads the system data: from inside the folder, with no desktop and no
    // time server to ask.
    Plat_SelectBackend(PlatBackend::Headless);
    SaveFolder = Base() + "save/";
  }
  ~GameFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Base() const { return path_.string() + "/"; }
  std::string Dir() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

bool Attach(const std::vector<uint8_t>& code, const std::vector<uint8_t>& names = {},
            const std::vector<uint8_t>& text = {}) {
  return Script_AttachImages(code.data(), code.size(), names.data(), names.size(), text.data(),
                             text.size());
}

uint32_t OffsetOfMessage(int32_t id) { return Script_OffsetOf(Script_FindMessage(id)); }
}  // namespace

TEST(ScriptLoad, ReadsTheThreeFilesAndUnscramblesTheText) {
  GameFolder folder;
  ScriptBuilder s;
  s.MaxMessage(41).Op(kMessage, {7}).Op(kEnd);
  const int32_t bg = s.File("graph\\bg01");
  const int32_t se = s.File("se\\door");
  const uint32_t hello = s.Text("hello");
  const uint32_t kana = s.Text("\x82\xa0\x82\xa2");  // two double-byte characters
  ASSERT_TRUE(s.WriteFiles(folder.Dir()));
  ASSERT_NE(s.TextData(), s.PlainTextData()) << "the stored text image is scrambled";

  BaseFolder = folder.Base();
  ASSERT_TRUE(Script_Load());
  EXPECT_EQ(Script_GetMaxMessageNumber(), 41u);
  EXPECT_EQ(Script_GetCodeSize(), s.Scenario().size());
  EXPECT_EQ(Script_OffsetOf(Script_GetCodeStart()), 32u);
  EXPECT_EQ(Script_GetFileCount(), 2u);
  EXPECT_STREQ(Script_GetFileName(bg), "graph\\bg01");
  EXPECT_STREQ(Script_GetFileName(se), "se\\door");
  EXPECT_STREQ(Script_GetText(hello), "hello");
  EXPECT_STREQ(Script_GetText(kana), "\x82\xa0\x82\xa2");
  EXPECT_EQ(Script_GetTextSize(), s.PlainTextData().size());
  EXPECT_EQ(OffsetOfMessage(7), 32u);
}

TEST(ScriptLoad, AMissingFileFailsAndKeepsTheImagesLoadedBefore) {
  ScriptBuilder before;
  before.Op(kMessage, {3});
  ASSERT_TRUE(before.Attach());

  for (const char* missing : {"scenario.dat", "filename.dat", "textdata.bin"}) {
    GameFolder folder;
    ScriptBuilder s;
    s.Op(kMessage, {9});
    ASSERT_TRUE(s.WriteFiles(folder.Dir()));
    std::filesystem::remove(std::filesystem::path(folder.Dir()) / missing);
    BaseFolder = folder.Base();
    EXPECT_FALSE(Script_Load()) << missing;
    EXPECT_EQ(OffsetOfMessage(3), 32u) << missing;
    EXPECT_EQ(Script_FindMessage(9), nullptr) << missing;
  }
}

TEST(ScriptLoad, EmptyAndTruncatedFilesLoadAsEmptyImages) {
  GameFolder folder;
  for (const char* name : {"scenario.dat", "filename.dat", "textdata.bin"})
    std::ofstream(std::filesystem::path(folder.Dir()) / name, std::ios::binary);
  {
    // A scenario cut inside its header.
    std::ofstream f(std::filesystem::path(folder.Dir()) / "scenario.dat", std::ios::binary);
    f.write("\1\2\3\4\5\6\7\10\11\12\13\14\15", 13);
  }
  BaseFolder = folder.Base();
  ASSERT_TRUE(Script_Load());
  EXPECT_EQ(Script_GetMaxMessageNumber(), 13u);  // byte 12 read, the missing ones as zero
  EXPECT_EQ(Script_GetCodeSize(), 32u);
  SCRIPTINSTR ins;
  EXPECT_FALSE(Script_Decode(Script_GetCodeStart(), &ins)) << "no instruction: the script ends";
  EXPECT_EQ(Script_GetFileCount(), 0u);
  EXPECT_EQ(Script_GetFileName(1), nullptr);
  EXPECT_EQ(Script_GetTextSize(), 0u);
  EXPECT_EQ(Script_GetText(1), nullptr);
  const SCRIPTSYSDATASIZES sizes = Script_ComputeSystemDataSizes();
  EXPECT_EQ(sizes.bankValues, 2000u);
  EXPECT_EQ(sizes.messageBits, 14u);
  EXPECT_EQ(sizes.fileBits, 1u);
  EXPECT_EQ(sizes.choiceBits, 1024u);
}

TEST(ScriptImage, FileNumbersOutsideTheTableGiveNoName) {
  ScriptBuilder s;
  s.File("first");
  s.FileRecord(std::string(32, 'x'));  // no terminating zero inside the record
  const int32_t last = s.File("last");
  s.FileCount(1000);  // a header that claims more records than the file holds
  ASSERT_TRUE(s.Attach());

  EXPECT_STREQ(Script_GetFileName(1), "first");
  EXPECT_EQ(Script_GetFileName(2), nullptr);
  EXPECT_STREQ(Script_GetFileName(last), "last");
  for (int32_t n : {0, -1, last + 1, 1000, 0x7FFFFFFF, INT32_MIN})
    EXPECT_EQ(Script_GetFileName(n), nullptr) << n;

  // A table cut inside its last record: the name still ends where the file does.
  std::vector<uint8_t> names = s.FileNames();
  names.resize(16 + 2 * 32 + 3);
  ASSERT_TRUE(Attach(s.Scenario(), names));
  EXPECT_STREQ(Script_GetFileName(3), "las");
  EXPECT_EQ(Script_GetFileName(4), nullptr);
}

TEST(ScriptImage, TextOffsetsOutsideTheImageGiveNoText) {
  ScriptBuilder s;
  const uint32_t a = s.Text("abc");
  ASSERT_TRUE(s.Attach());
  EXPECT_EQ(Script_GetText(0), nullptr);
  EXPECT_STREQ(Script_GetText(a), "abc");
  EXPECT_STREQ(Script_GetText(a + 1), "bc");
  EXPECT_STREQ(Script_GetText(a + 3), "");
  for (uint32_t off : {a + 4, a + 5, 0x7FFFFFFFu, 0xFFFFFFFFu})
    EXPECT_EQ(Script_GetText(off), nullptr) << off;

  // The last text of an image without its terminating zero still ends at the image's end.
  std::vector<uint8_t> text = s.TextData();
  text.pop_back();
  ASSERT_TRUE(Attach(s.Scenario(), s.FileNames(), text));
  EXPECT_STREQ(Script_GetText(a), "abc");
}

TEST(ScriptImage, PositionsAndDecoding) {
  ScriptBuilder s;
  s.Op(0x02000103, {Var(1, 5), Imm(-1)}).Label("second").Op(kEnd);
  ASSERT_TRUE(s.Attach());

  SCRIPTINSTR ins;
  ASSERT_TRUE(Script_Decode(Script_GetCodeStart(), &ins));
  EXPECT_EQ(ins.code, 0x02000103u);
  EXPECT_EQ(ins.words, 3u);
  EXPECT_EQ(Script_OperandWord(ins, 0), 0x10000005u);
  EXPECT_EQ(Script_OperandWord(ins, 1), 0x0FFFFFFFu);
  EXPECT_EQ(Script_OperandWord(ins, 2), 0u) << "past the instruction";
  EXPECT_EQ(Script_OffsetOf(ins.next), s.LabelOffset("second"));
  EXPECT_EQ(Script_PositionAt(s.LabelOffset("second")), ins.next);

  ASSERT_TRUE(Script_Decode(ins.next, &ins));
  EXPECT_EQ(ins.code, kEnd);
  EXPECT_FALSE(Script_Decode(ins.next, &ins)) << "the zero word after the image ends the script";

  const uint32_t size = Script_GetCodeSize();
  EXPECT_NE(Script_PositionAt(size), nullptr) << "the closing zero word is a position";
  EXPECT_EQ(Script_PositionAt(size + 1), nullptr);
  EXPECT_EQ(Script_PositionAt(0xFFFFFFFFu), nullptr);
  EXPECT_FALSE(Script_Decode(nullptr, &ins));
  EXPECT_EQ(Script_OffsetOf(nullptr), 0u);
}

TEST(ScriptImage, InstructionsRunningPastTheEndAreNotDecoded) {
  // Each image ends with an instruction whose words do not all lie inside the file.
  const std::vector<std::vector<uint32_t>> tails = {
      {0x02000103, 0x10000001},  // one operand short
      {0x0103FF40},              // unknown code claiming 64 words
      {0x04050203, 1, 2},        // the handler's third operand is missing
      {0x000000FF},
  };
  for (const auto& tail : tails) {
    ScriptBuilder s;
    s.Op(kMessage, {1});
    for (uint32_t w : tail) s.Raw({w});
    ASSERT_TRUE(s.Attach());
    SCRIPTINSTR ins;
    ASSERT_TRUE(Script_Decode(Script_GetCodeStart(), &ins));
    EXPECT_FALSE(Script_Decode(ins.next, &ins)) << std::hex << tail[0];
    EXPECT_EQ(Script_FindMessage(2), nullptr);
    EXPECT_FALSE(Script_HasVersionMarker());
  }
  // A file whose size is not a whole number of words.
  std::vector<uint8_t> code = ScriptBuilder().Op(kMessage, {1}).Scenario();
  code.push_back(0x01);
  ASSERT_TRUE(Attach(code));
  SCRIPTINSTR ins;
  ASSERT_TRUE(Script_Decode(Script_GetCodeStart(), &ins));
  EXPECT_FALSE(Script_Decode(ins.next, &ins));
}

TEST(ScriptScan, FindsMessagesInBothFormsAndTheFirstOfAnId) {
  ScriptBuilder s;
  s.Op(0x02000103, {Var(1, 0), Imm(7)})
      .Label("m7").Op(kMessage, {7})
      .Label("m8").Op(kMessageLong, {8, 8, 8, 9, 8, 8})  // id 9: operand 3
      .Op(kMessage, {7})
      .Label("m10").Op(kMessage, {10})
      .Op(0x01030D03, {11, 0})  // same command, other length: a different code
      .Op(kEnd);
  ASSERT_TRUE(s.Attach());
  EXPECT_EQ(OffsetOfMessage(7), s.LabelOffset("m7"));
  EXPECT_EQ(OffsetOfMessage(9), s.LabelOffset("m8"));
  EXPECT_EQ(OffsetOfMessage(10), s.LabelOffset("m10"));
  EXPECT_EQ(Script_FindMessage(8), nullptr) << "0x80000307 holds the id in operand 3";
  EXPECT_EQ(Script_FindMessage(11), nullptr);
  EXPECT_EQ(Script_FindMessage(-1), nullptr);
}

TEST(ScriptScan, StopsAtAZeroWordOrALengthOfZero) {
  for (uint32_t stopper : {0u, 0x12345600u}) {
    ScriptBuilder s;
    s.Op(kMessage, {1}).Raw({stopper}).Op(kMessage, {2}).Op(0xFFFF0001).Op(0xFFFF0102, {990});
    ASSERT_TRUE(s.Attach());
    EXPECT_NE(Script_FindMessage(1), nullptr);
    EXPECT_EQ(Script_FindMessage(2), nullptr) << std::hex << stopper;
    EXPECT_FALSE(Script_HasVersionMarker());
    uint32_t v = 0;
    EXPECT_FALSE(Script_FindOperand(0xFFFF0102, 0, &v));
  }
}

TEST(ScriptScan, VersionMarkerAndOperandLookups) {
  ScriptBuilder s;
  s.Op(0x01010804, {Imm(70), 0, 0})
      .Op(0xFFFF0102, {1010})
      .Op(0x01010804, {Var(1, 5000), 0, 0})  // not an immediate: not counted
      .Op(0x01010804, {Imm(2500), 0, 0})
      .Op(0xFFFF0001)
      .Op(0xFFFF0102, {1020})
      .Op(0x01010804, {Imm(-1), 0, 0});  // 0x0FFFFFFF as stored: the largest, unsigned
  ASSERT_TRUE(s.Attach());
  EXPECT_TRUE(Script_HasVersionMarker());
  uint32_t v = 0;
  ASSERT_TRUE(Script_FindOperand(0xFFFF0102, 0, &v));
  EXPECT_EQ(v, 1010u);
  EXPECT_FALSE(Script_FindOperand(0xFFFF0102, 1, &v)) << "past the instruction's operands";
  EXPECT_FALSE(Script_FindOperand(0x01010902, 0, &v));
  EXPECT_EQ(Script_MaxImmediateOperand(0x01010804, 0), 0x0FFFFFFFu);
  EXPECT_EQ(Script_MaxImmediateOperand(0x01010804, 1), 0u);
  EXPECT_EQ(Script_MaxImmediateOperand(0x01010902, 0), 0u);
}

// The few commands whose operand count differs from their length byte: every scan and the
// decoder step over the words the command really reads, so a message placed right after one
// is found exactly where execution reaches it.
TEST(ScriptScan, StepsOverIrregularCommandsByTheWordsTheyRead) {
  const uint32_t codes[] = {0x03010002, 0x04020408, 0x04031505, 0x04050203,
                            0x80000202, 0x80030B14, 0x80030E02};
  for (uint32_t code : codes) {
    SCOPED_TRACE(testing::Message() << std::hex << code);
    const uint32_t words = Script_InstructionWords(code);
    EXPECT_NE(words, Script_LengthByte(code));
    EXPECT_TRUE(Script_HasIrregularLength(code));

    ScriptBuilder s;
    s.Op(kMessage, {1});
    // Operand words that look like message instructions, so stepping by the length byte
    // would find a message in the wrong place or miss the real one.
    s.Raw({code});
    for (uint32_t i = 1; i < words; ++i) s.Raw({i % 2 ? kMessage : 42u});
    s.Label("after").Op(kMessage, {42}).Op(0x01010902, {77});
    ASSERT_TRUE(s.Attach());

    SCRIPTINSTR ins;
    ASSERT_TRUE(Script_Decode(Script_GetCodeStart(), &ins));
    ASSERT_TRUE(Script_Decode(ins.next, &ins));
    EXPECT_EQ(ins.code, code);
    EXPECT_EQ(ins.words, words);
    EXPECT_EQ(Script_OffsetOf(ins.next), s.LabelOffset("after"));
    EXPECT_EQ(OffsetOfMessage(42), s.LabelOffset("after"));
    uint32_t v = 0;
    EXPECT_TRUE(Script_FindOperand(0x01010902, 0, &v));
    EXPECT_EQ(v, 77u);
  }
  EXPECT_EQ(Script_InstructionWords(0x02000103), 3u);
  EXPECT_EQ(Script_InstructionWords(0x04020405), 5u);
  EXPECT_EQ(Script_InstructionWords(0xFFFF0102), 2u);
  EXPECT_EQ(Script_InstructionWords(0x12345600), 0u);
}

TEST(ScriptScan, SystemDataSizes) {
  struct CASE {
    const char* name;
    void (*build)(ScriptBuilder&);
    uint32_t choiceBits;
  };
  // Without a declared count, the largest operand 0 of the choice instructions decides: that is
  // the word the system data's choice bit set has always been sized by.
  const CASE cases[] = {
      {"no choices", [](ScriptBuilder&) {}, 1024},
      {"small first operands", [](ScriptBuilder& s) { s.Op(0x01010804, {30, 0, Imm(5000)}); }, 1024},
      {"large first operands",
       [](ScriptBuilder& s) {
         s.Op(0x01010804, {1500, 0, Imm(1)}).Op(0x01010804, {2047, 0, Imm(2)});
       },
       2048},
      {"declared count wins, however small",
       [](ScriptBuilder& s) {
         s.Op(0x01010804, {5000, 0, Imm(1)}).Op(0x01010902, {99}).Op(0x01010902, {3000});
       },
       100},
      {"declared count at the top of the range",
       [](ScriptBuilder& s) { s.Op(0x01010902, {0xFFFFFFFFu}); }, 0xFFFFFFFFu},
  };
  for (const CASE& c : cases) {
    ScriptBuilder s;
    s.MaxMessage(500);
    s.File("a");
    s.File("b");
    s.File("c");
    c.build(s);
    ASSERT_TRUE(s.Attach());
    const SCRIPTSYSDATASIZES sizes = Script_ComputeSystemDataSizes();
    EXPECT_EQ(sizes.bankValues, 2000u) << c.name;
    EXPECT_EQ(sizes.messageBits, 501u) << c.name;
    EXPECT_EQ(sizes.fileBits, 4u) << c.name;
    EXPECT_EQ(sizes.choiceBits, c.choiceBits) << c.name;
  }
}
