// The script's save and load commands: a save at a save point loaded back through the real frame
// loop, refused loads, load-and-call, and what the save screens print of a slot.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base_folder.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "graphics/scene_list.h"
#include "platform/msgbox.h"
#include "save_fixture.h"
#include "vm/call_stack.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "core/bytes.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "storage/save_folder.h"
#include "storage/save_slot.h"
#include "game/save_state.h"
#include "text/text_box.h"
#include "support/epa_writer.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "support/sound_probe.h"
#include "graphics/layer_effect.h"
#include "graphics/motion.h"
#include "sound/ogg_fixture.h"
#include "text/text_system.h"
#include "support/test_folder.h"

using namespace sb;

namespace {

constexpr uint32_t kCreate = 0x04000004;
constexpr uint32_t kSetPosition = 0x04000304;
constexpr uint32_t kSetAlpha = 0x04000503;
constexpr uint32_t kDelete = 0x04000102;
constexpr uint32_t kJump = 0x01000202;
constexpr uint32_t kJumpIfZero = 0x01000703;
constexpr uint32_t kSavePoint = 0x01030D02;
constexpr uint32_t kWrite = 0x01030002;
constexpr uint32_t kLoad = 0x01030102;
constexpr uint32_t kLoadAndCall = 0x01030F03;
constexpr uint32_t kMusic = 0x05000003;
constexpr uint32_t kEffect = 0x04020005;
constexpr uint32_t kDefault = 0x40000001;

// The frame loop plays a scenario from a folder of its own, with its save folder below it.
class SaveLoadE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = Test_Folder(std::string("saves_") + info->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "graph");
    Image("bgimg", 64, 36, 0xFF3060A0u);
    Image("chimg", 40, 80, 0xFFF0C080u);
  }
  void TearDown() override {
    Gfx_Shutdown();
    GraphicDefs_Free();
    LooseFiles_Destroy();
    FileLock_Delete();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void Image(const std::string& name, int32_t w, int32_t h, uint32_t argb) {
    ASSERT_TRUE(EpaWriter_WriteSolid((dir / "graph" / (name + ".epa")).string(), w, h, argb));
  }
  void Start(const ScriptBuilder& s) {
    ASSERT_TRUE(s.WriteFiles(dir.string()));
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    FileLock_Init();
    LooseFiles_Create();
    ASSERT_TRUE(h.Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
  }


  std::filesystem::path dir;
  CHarness h;
};

// The scene of the tests: a background and a character placed and faded, bank 1 [0] = 10.
void BuildScene(ScriptBuilder& s) {
  const int bg = s.File("bgimg"), ch = s.File("chimg");
  s.Op(kCreate, {Imm(1), bg, Imm(3)})
      .Op(kCreate, {Imm(2), ch, Imm(3)})
      .Op(kSetPosition, {Imm(2), Imm(100), Imm(200)})
      .Op(kSetAlpha, {Imm(2), Imm(128)})
      .Op(kAssign, {Var(1, 0), Imm(10)});
}

}  // namespace

TEST_F(SaveLoadE2E, ALoadBringsBackTheSceneAndResumesAtTheSavePoint) {
  const std::vector<uint8_t> theme = MakeOgg(44100, 2, 1.0, 440, 440).ogg;
  std::filesystem::create_directories(dir / "bgm");
  std::ofstream(dir / "bgm" / "theme.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(theme.data()), static_cast<std::streamsize>(theme.size()));
  ScriptBuilder s;
  const int ch = s.File("chimg"), music = s.File("theme");
  BuildScene(s);
  s.Op(kEffect, {Imm(2), kDefault, Imm(8), kDefault});  // a persistent sway runs at the save
  s.Label("dusk")
      .Op(kSavePoint, {Imm(5)})
      .Op(kJumpIfZero, {Var(2, 0), At("first")})  // bank 2 is not saved: it tells the runs apart
      .Op(kIncrement, {Var(2, 1)})
      .Op(kClickWait, {Imm(0)})
      .Label("resumed")
      .Op(kEnd)
      .Label("first")
      .Op(kWrite, {Imm(0)})
      .Op(kMusic, {music, Imm(1)})  // music that was not playing at the save
      .Op(kAssign, {Var(2, 0), Imm(1)})
      .Op(kAssign, {Var(1, 0), Imm(20)})
      .Op(kSetPosition, {Imm(2), Imm(500), Imm(600)})
      .Op(kDelete, {Imm(1)})
      .Op(kCreate, {Imm(3), ch, Imm(3)})
      .Op(kClickWait, {Imm(0)})
      .Op(kLoad, {Imm(0)})
      .Op(kEnd);
  Start(s);
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 10));
  EXPECT_EQ(h.Bank(1, 0), 20);
  ASSERT_NE(SceneList_FindById(3), nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir / "save" / "save000.sav"));
  EXPECT_TRUE(SoundProbe_MusicPlays());
  // The sway's motions end before the load (its settings stay, as the load reads them): the
  // load starts it again.
  ASSERT_NE(LayerEffectMotions, nullptr);
  const LAYEREFFECTSETTINGS sway = LayerEffectSettings;
  int32_t wait = 0, flags = 0;
  LayerEffect_Start(0, 0, 0, 0, 0, &wait, &flags);
  LayerEffectSettings = sway;
  InterpreterState.contextFlags &= ~kContextLayerEffect;
  ASSERT_EQ(LayerEffectMotions, nullptr);

  h.Click(h.Passes() + 1);
  ASSERT_TRUE(h.RunUntil([&] { return h.Bank(2, 1) == 1; }, 10));
  EXPECT_EQ(h.WaitState(), kWaitClick) << "resumed at the save point and ran on in the same pass";
  EXPECT_EQ(h.Offset(), s.LabelOffset("resumed"));
  EXPECT_EQ(h.Bank(1, 0), 10);
  EXPECT_EQ(SceneList_FindById(3), nullptr);
  ASSERT_NE(SceneList_FindById(1), nullptr);
  CDisplayObject* chara = SceneList_FindById(2);
  ASSERT_NE(chara, nullptr);
  EXPECT_EQ(chara->cur.x, 100.0f);
  EXPECT_EQ(chara->cur.y, 200.0f);
  EXPECT_EQ(CDisplayObject::GetAlpha(chara), 128);
  EXPECT_FALSE(SoundProbe_MusicPlays()) << "no music was playing at the save";
  EXPECT_NE(LayerEffectMotions, nullptr) << "the sway of the save runs again";
}

TEST_F(SaveLoadE2E, ASlotOfANewerScenarioEndsTheGameWithItsBox) {
  ScriptBuilder s;
  BuildScene(s);
  s.Op(kSavePoint, {Imm(5)}).Op(kWrite, {Imm(1)}).Op(kClickWait, {Imm(0)}).Op(kLoad, {Imm(1)}).Op(kEnd);
  Start(s);
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 10));
  // The slot claims a newer scenario.
  const std::filesystem::path slot = dir / "save" / "save001.sav";
  std::fstream f(slot, std::ios::in | std::ios::out | std::ios::binary);
  uint8_t head[8];
  f.read(reinterpret_cast<char*>(head), 8);
  const uint32_t blockAt = 8 + Storage_GetLe32(head) + Storage_GetLe32(head + 4);
  uint8_t version[4];
  Storage_PutLe32(version, 1001);
  f.seekp(blockAt + 4);
  f.write(reinterpret_cast<const char*>(version), 4);
  f.close();

  PlatHeadless_ClearBoxes();
  h.Click(h.Passes() + 1);
  h.Run(5);
  EXPECT_TRUE(h.Ended());
  ASSERT_EQ(PlatHeadless_Boxes().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(slot)) << "a newer save is not damaged: it stays";
}

TEST_F(SaveTest, AMissingMessageIdEndsTheScript) {
  ScriptBuilder s;
  s.Op(kSavePoint, {Imm(5)}).Op(kWrite, {Imm(2)}).Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  // The same slot loaded by a scenario without that save point.
  ScriptBuilder other;
  other.Op(kSavePoint, {Imm(6)}).Op(kLoad, {Imm(2)}).Op(kHalt);
  Load(other);
  EXPECT_TRUE(Run());
}

TEST_F(SaveTest, LoadAndCallRunsTheTargetThenTheSavedMessage) {
  ScriptBuilder s;
  s.Op(kJumpIfZero, {Var(2, 0), At("save")})
      .Op(kLoadAndCall, {Imm(3), At("target")})
      .Op(kHalt)
      .Label("target")
      .Op(kAssign, {Var(2, 2), Imm(7)})
      .Op(kReturn)
      .Label("save")
      .Op(kAssign, {Var(2, 0), Imm(1)})
      .Label("point")
      .Op(kSavePoint, {Imm(9)})
      .Op(kIncrement, {Var(2, 1)})
      .Op(kWrite, {Imm(3)})
      .Op(kJumpIfZero, {Var(2, 2), At("restart")})
      .Op(kHalt)
      .Label("restart")
      .Op(kJump, {At("top")})
      .Label("top")
      .Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(2, 1), 1);
  // Back to the top: the load calls the target, which returns to the save point.
  InterpreterState.ip = Script_GetCodeStart();
  InterpreterState.waitState = 0;
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(2, 2), 7);
  EXPECT_EQ(VarBanks_Value(2, 1), 2) << "the saved message ran again after the target";
  EXPECT_EQ(CallStack_Count(), 0);

  // Target 0 behaves as the plain load; an unreadable slot sets the refused-load wait.
  ScriptBuilder refused;
  refused.Op(kLoadAndCall, {Imm(40), 0u}).Op(kHalt);
  Load(refused);
  EXPECT_FALSE(Run());
  EXPECT_EQ(InterpreterState.waitState, kWaitRefusedLoad);
}

// ---- what the save screens print ----

namespace {
// Real text boxes under ids 1 and 4, the boxes the commands below name, with the text system
// running to print into them.
struct TEXTBOXUNDERTEST {
  TEXTBOXUNDERTEST() {
    TextSys_Init();
    for (int32_t id : {1, 4}) {
      TEXTBOXDESC desc{};
      desc.id = id;
      desc.width = 600;
      desc.height = 200;
      desc.fontSize = desc.pitchX = desc.pitchY = 24;
      TextBoxes_Register(desc, 0);
    }
  }
  ~TEXTBOXUNDERTEST() {
    TextBoxes_UnregisterAll();
    TextSys_Shutdown();
  }
  // Empties box id and puts its cursor at the start.
  static void Clear(int32_t id) { CTextBox::Clear(TextBoxes_Find(id)); }
  // What box id shows (its empty cells left out), and where its text starts (-1: nowhere).
  static std::string Text(int32_t id, int32_t* first = nullptr) {
    const CTextBox* b = TextBoxes_Find(id);
    std::string out;
    if (first) *first = -1;
    for (int32_t i = 0; b && i < b->cells; ++i) {
      const uint8_t c = b->codes[static_cast<size_t>(i)];
      if (c == 0) continue;
      if (first && *first < 0) *first = i;
      out.push_back(static_cast<char>(c));
    }
    return out;
  }
  // The cell of column x, row y of box id.
  static int32_t Cell(int32_t id, int32_t x, int32_t y) { return x + y * TextBoxes_Find(id)->columns; }
};

// What the commands print, written as texts and numbers ("N:v" a number, "Nw:v" one of w
// digits): numbers come in full-width digits.
std::string Printed(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (p.size() < 3 || p[0] != 'N' || p.find(':') == std::string::npos) {
      out += p;
      continue;
    }
    const size_t colon = p.find(':');
    const int width = colon > 1 ? std::stoi(p.substr(1, colon - 1)) : 0;
    std::string digits = std::to_string(std::stoi(p.substr(colon + 1)));
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    for (char d : digits) {
      out.push_back('\x82');
      out.push_back(static_cast<char>(0x4F + (d - '0')));
    }
  }
  return out;
}

// Shift-JIS of the texts the commands print.
const std::string kNen = "\x94\x4E", kGatsu = "\x8C\x8E", kNichi = "\x93\xFA", kJi = "\x8E\x9E", kFun = "\x95\xAA",
                  kByou = "\x95\x62", kGogo = "\x8C\xDF\x8C\xE3", kAmL = "\x82\x60\x82\x6C", kColon = "\x81\x46",
                  kYou = "\x97\x6A", kAsa = "\x92\xA9", kSlash = "\x81\x5E", kGozen = "\x8C\xDF\x91\x4F";
}  // namespace

TEST_F(SaveTest, TheSaveScreensPrintTheSlotsDatesAndTimes) {
  TEXTBOXUNDERTEST box;
  ASSERT_NE(TextBoxes_Find(1), nullptr);
  ScriptBuilder s;
  s.Op(0x01000E04, {Imm(3), Imm(4), Imm(5)})  // the story date 3, 4, 5
      .Op(kSavePoint, {Imm(0)})
      .Op(kWrite, {Imm(0)})
      .Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  // The file was written at 12:05:09 on 2009-07-08, local time.
  std::tm when{};
  when.tm_year = 2009 - 1900;
  when.tm_mon = 6;
  when.tm_mday = 8;
  when.tm_hour = 12;
  when.tm_min = 5;
  when.tm_sec = 9;
  when.tm_isdst = -1;
  const time_t t = std::mktime(&when);
  const timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root_ / "save" / "save000.sav").c_str(), times, 0), 0);

  // Story words 4-6 (hour, minute, second) as the calendar commands set them.
  InterpreterState.storyCalendar[3] = 7;
  InterpreterState.storyCalendar[4] = 0;
  InterpreterState.storyCalendar[5] = 5;
  InterpreterState.storyCalendar[6] = 1;
  ASSERT_EQ(SaveState_Build(0), 1);
  ASSERT_EQ(SaveSlot_Write(1), 1);

  const struct {
    uint32_t code;
    int32_t slot, format;
    std::vector<std::string> want;
  } cases[] = {
      {0x01030606, 0, 0, {"N:3", kNen, "N:4", kGatsu, "N:5", kNichi}},
      {0x01030606, 0, 10, {"N:3", kSlash, "N:4", kSlash, "N:5"}},
      {0x01030606, 0, 4, {}},
      {0x01030706, 0, 1, {"N2:9", kNen, "N2:7", kGatsu, "N2:8", kNichi}},
      {0x01030706, 0, 10, {"N4:2009", kSlash, "N2:7", kSlash, "N2:8"}},
      {0x01030806, 0, 10, {kGogo, "N2:0", kJi, "N2:5", kFun, "N2:9", kByou}},
      {0x01030806, 0, 20, {"N2:12", kColon, "N2:5", kColon, "N2:9"}},
      {0x01030806, 0, 13, {}},  // the file time has no format 13
      {0x01030C06, 1, 31, {kAmL, "N2:0", kColon, "N2:5"}},
      {0x01030C06, 1, 13, {kGozen}},
      {0x01030C06, 1, 40, {kAsa}},
      {0x01030B06, 1, 0, {kYou}},  // weekday 7: the suffix alone
      {0x01030606, 9, 0, {}},      // no slot 9: only the cursor moves
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " format " + std::to_string(c.format));
    ScriptBuilder p;
    p.Op(c.code, {Imm(c.slot), Imm(1), Imm(2), Imm(3), Imm(c.format)}).Op(kHalt);
    Load(p);
    TEXTBOXUNDERTEST::Clear(1);
    EXPECT_FALSE(Run());
    // Printed from column 2 of row 3 on.
    int32_t first = -1;
    EXPECT_EQ(TEXTBOXUNDERTEST::Text(1, &first), Printed(c.want));
    if (c.want.empty()) {
      EXPECT_EQ(CTextBox::GetCursor(TextBoxes_Find(1)), TEXTBOXUNDERTEST::Cell(1, 2, 3)) << "only the cursor moves";
    } else {
      EXPECT_EQ(first, TEXTBOXUNDERTEST::Cell(1, 2, 3));
    }
  }

  // The file time as numbers; 0 for a slot that does not exist. The story words unchanged there.
  const struct {
    uint32_t code;
    int32_t slot, want;
  } numbers[] = {
      {0x01033002, 0, 2009}, {0x01033102, 0, 7}, {0x01033402, 0, 12}, {0x01033602, 0, 9},
      {0x01033002, 5, 0},    {0x01032002, 0, 3}, {0x01032302, 1, 7},  {0x01032602, 5, -1},
  };
  for (const auto& n : numbers) {
    ScriptBuilder p;
    p.Op(0x01000B02, {Imm(-1)}).Op(n.code, {Imm(n.slot)}).Op(kHalt);
    Load(p);
    EXPECT_FALSE(Run());
    EXPECT_EQ(ResultRegister, n.want) << std::hex << n.code << " slot " << n.slot;
  }
}

TEST_F(SaveTest, ThumbnailsAreWrittenFromAnObjectAndShownFromTheirSlot) {
  Image("shot", 16, 9, 0xFF102030u);
  ScriptBuilder s;
  const int shot = s.File("shot");
  s.Op(kCreate, {Imm(10), shot, Imm(3)})
      .Op(0x01031103, {Imm(10), Imm(4)})  // write slot 4's thumbnail
      .Op(kAssign, {Var(1, 0), Result()})
      .Op(0x01030405, {Imm(20), Imm(4), Imm(30), Imm(40)})
      .Op(kAssign, {Var(1, 1), Result()})
      .Op(0x01030903, {Imm(32), Imm(18)})
      .Op(0x01031203, {Imm(21), Imm(5)})  // no thumbnail: a blank one of the thumbnail size
      .Op(kAssign, {Var(1, 2), Result()})
      .Op(0x01031204, {Imm(22), Imm(5), Imm(1)})  // no thumbnail and no blank
      .Op(kAssign, {Var(1, 3), Result()})
      .Op(0x01031103, {Imm(99), Imm(6)})  // no object
      .Op(kAssign, {Var(1, 4), Result()})
      .Op(kHalt);
  Load(s);
  EXPECT_FALSE(Run());
  EXPECT_EQ(VarBanks_Value(1, 0), 1);
  const std::vector<uint8_t> thumb = SaveFile("thumb004.gra");
  ASSERT_EQ(thumb.size(), 16u + 16 * 9 * 4);
  EXPECT_EQ(std::string(thumb.begin(), thumb.begin() + 4), "THUM");
  EXPECT_EQ(Storage_GetLe32(thumb.data() + 8), 16u);
  EXPECT_EQ(Storage_GetLe32(thumb.data() + 12), 9u);
  EXPECT_EQ(Storage_GetLe32(thumb.data() + 16), 0xFF102030u);

  EXPECT_EQ(VarBanks_Value(1, 1), 20);
  CDisplayObject* shown = SceneList_FindById(20);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->layer, 30);
  EXPECT_EQ(shown->cur.x, 30.0f);
  EXPECT_EQ(shown->cur.y, 40.0f);
  EXPECT_EQ(VarBanks_Value(1, 2), 21);
  ASSERT_NE(SceneList_FindById(21), nullptr);
  EXPECT_EQ(SceneList_FindById(21)->layer, 30);
  EXPECT_EQ(VarBanks_Value(1, 3), 0);
  EXPECT_EQ(SceneList_FindById(22), nullptr);
  EXPECT_EQ(VarBanks_Value(1, 4), 0);
  EXPECT_FALSE(SaveFileExists("thumb006.gra"));
}

TEST_F(SaveTest, TheSaveScreensPrintTheSavedMessagesTexts) {
  TEXTBOXUNDERTEST box;
  ASSERT_NE(TextBoxes_Find(1), nullptr);
  ScriptBuilder s;
  const uint32_t name = s.Text("Mika"), text = s.Text("It is getting dark.");
  s.Op(0x01030E08, {Imm(0), Imm(1), Imm(2), Imm(3), Imm(4), Imm(5), Imm(6)})
      .Op(kHalt)
      .Op(0x80000307, {0u, name, text, 31u, 0u, 0u})  // the message the save resumes at
      .Op(0x80000307, {0u, 0u, text, 32u, 0u, 0u});   // one without a speaker
  Load(s);
  for (int32_t id : {31, 32, 33}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(SaveState_Build(id), 1);
    ASSERT_EQ(SaveSlot_Write(0), 1);
    InterpreterState.ip = Script_GetCodeStart();
    InterpreterState.waitState = 0;
    TEXTBOXUNDERTEST::Clear(1);
    TEXTBOXUNDERTEST::Clear(4);
    EXPECT_FALSE(Run());
    // The speaker into box 1 at column 2 of row 3, the message into box 4 at column 5 of row 6.
    int32_t nameAt = -1, textAt = -1;
    const std::string name = TEXTBOXUNDERTEST::Text(1, &nameAt), message = TEXTBOXUNDERTEST::Text(4, &textAt);
    if (id == 31) {
      EXPECT_EQ(name, "Mika");
      EXPECT_EQ(nameAt, TEXTBOXUNDERTEST::Cell(1, 2, 3));
      EXPECT_EQ(message, "It is getting dark.");
      EXPECT_EQ(textAt, TEXTBOXUNDERTEST::Cell(4, 5, 6));
    } else if (id == 32) {
      EXPECT_EQ(name, "");
      EXPECT_EQ(message, "It is getting dark.");
    } else {
      EXPECT_EQ(name + message, "") << "no message carries the id";
    }
  }
}
