// The backlog view through the real interpreter and frame loop on the virtual clock: a wheel
// binding opens it over a click wait, one level up; the entries stack up from the bottom (and
// move up to the top when they do not fill the view); a scroll bar appears only for more than
// 630 pixels of entries; the step commands and the wait states move it, and closing returns
// to the same click wait; a message that a handler reaches meanwhile does not hang the game;
// and a jump-back button restores its entry's message and ends the backlog before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "platform/sjis.h"
#include "platform/window.h"
#include "platform/window_msg.h"
#include "vm/input_events.h"
#include "vm/registries.h"
#include "script/interpreter.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "storage/save_folder.h"
#include "core/sys_settings.h"
#include "support/epa_writer.h"
#include "support/ogg_writer.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "support/test_folder.h"
#include "text/text_box.h"
#include "ui/backlog.h"
#include "ui/backlog_internal.h"
#include "ui/menu_panel.h"
#include "ui/scroll_bar.h"
#include "sound/ogg_fixture.h"
#include "sound/sound.h"
#include "support/sound_probe.h"

using namespace sb;

namespace {

constexpr uint32_t kMakeBox = 0x0300000B, kSetBoxes = 0x80000104, kMessage = 0x80000307;
constexpr uint32_t kThenClick = 3u << 16;  // flags: revealed, then a click wait
constexpr int32_t kBarSlot = 5;

class BacklogView_ : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Test_Folder(std::string("backlog_view_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "graph");
    std::filesystem::create_directories(dir / "save");
    Image("track", 16, 400, 0xFF808080u);
    Image("thumb", 16, 24, 0xFFFFFFFFu);
    Image("jump", 60, 30, 0xFF4080C0u);
    saved = SysSettings;
    savedConfig = ConfigFlags;
    ConfigFlags &= ~0xF0;
    SysSettings.textSpeed = 50;
    ClickMarkFile = -1;
    SaveFolder = (dir / "save").string() + "/";
  }
  void TearDown() override {
    SysSettings = saved;
    ConfigFlags = savedConfig;
    MenuPanels_DestroyAll();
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
  }
  // Four lines in click waits, then the end. The wheel turned away from the user opens the
  // view; at its level Up and Down step it, Space reaches a message and the jump button (on
  // entries with a state copy) jumps back.
  static ScriptBuilder Scenario() {
    ScriptBuilder s;
    s.MaxMessage(200);
    const int track = s.File("track"), thumb = s.File("thumb"), jump = s.File("jump");
    s.Op(0x01050001)  // the cursor object: clicks decide the hovered button
        .Op(kMakeBox, {Imm(1), Imm(100), Imm(440), Imm(300), Imm(40), Imm(24), Imm(26), Imm(30), 0xFFFFFF, Imm(1)})
        .Op(kMakeBox, {Imm(2), Imm(100), Imm(500), Imm(900), Imm(160), Imm(24), Imm(26), Imm(30), 0xFFFFFF, Imm(1)})
        .Op(kSetBoxes, {Imm(0), Imm(1), Imm(2)})
        .Op(0x01040118, {Imm(kBarSlot), Imm(track), Imm(thumb), Imm(1250), Imm(100), Imm(0), Imm(0), Imm(16),
                         Imm(400), Imm(1250), Imm(100), Imm(0), Imm(0), Imm(16), Imm(24), Imm(376), Imm(0), Imm(255),
                         Imm(16), Imm(64), Imm(0), Imm(0), Imm(0)})
        .Op(0x80030005, {Imm(1), Imm(0), Imm(40), Imm(kBarSlot)})
        .Op(0xF0020209, {Imm(1100), Imm(4), Imm(60), Imm(30), Imm(2), static_cast<uint32_t>(jump),
                         static_cast<uint32_t>(jump), At("jumped")})
        // Voiced entries: a button that replays the entry's voices.
        .Op(0xF0020209, {Imm(1000), Imm(4), Imm(60), Imm(30), Imm(1), static_cast<uint32_t>(jump),
                         static_cast<uint32_t>(jump), At("selected")})
        .Op(kBind, {Imm(kEventWheelUp), At("open")});
    const char* lines[] = {"one", "two", "three", "four"};
    for (uint32_t i = 0; i < 4; ++i) {
      const uint32_t voice = i == 2 ? static_cast<uint32_t>(s.File("v03")) : 0u;  // the third line is voiced
      s.Op(kMessage, {voice, s.Text("Mina"), s.Text(lines[i]), 101 + i, kThenClick, Imm(0)});
      // A state copy to return to, as a choice takes one; the next message commits it.
      if (i == 1) s.Op(0xF0020701);
    }
    s.Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt);
    s.Label("open").Op(0x80030101).Op(kReturn);
    s.Label("older").Op(0x80030301).Op(kReturn);
    s.Label("newer").Op(0x80030201).Op(kReturn);
    s.Label("talk").Op(kMessage, {0u, 0u, s.Text("inside"), 150, kThenClick, Imm(0)}).Op(kReturn);
    s.Label("jumped").Op(0xF0020302, {0u});
    s.Label("back").Op(0xF0020602, {0u}).Op(kReturn);
    s.Label("replay").Op(0x80030401).Op(kReturn);
    s.Label("selected").Op(0xF0020401).Op(kReturn);
    s.Label("closeReturn").Op(0x80030501);
    s.Label("closeGoOn").Op(0x80030801).Op(kAssign, {Var(1, 5), Imm(1)}).Op(kHalt);
    s.Label("isOpen").Op(0x80030901).Op(kAssign, {Var(1, 6), Result()}).Op(kReturn);
    return s;
  }
  void Next() { h.At(h.Passes() + 1, [] { PlatHeadless_MouseButton(PLAT_VK_LBUTTON, true); }); }
  // Runs until the click wait of line n (1-4) with the earlier lines clicked away.
  void ReachLine(int n) {
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 20)) << "line " << i;
      if (i == n) break;
      h.Click(h.Passes() + 1);
      h.Run(1);
    }
  }
  void Wheel(int delta) {
    h.At(h.Passes() + 1, [delta] { PlatHeadless_Wheel(delta); });
    h.Run(2);
  }
  // The committed entries' heights, newest first.
  static void Heights(std::initializer_list<int32_t> newestFirst) {
    int32_t index = 1;
    for (int32_t height : newestFirst) BacklogMessages->Find(index++)->height = height;
  }
  // View slots by entry index: their tops.
  static std::map<int32_t, int32_t> Tops() {
    std::map<int32_t, int32_t> out;
    for (int32_t i = 0; i < kBacklogViewSlots; ++i) {
      int32_t entry, top;
      if (Backlog_ViewSlotAt(i, &entry, &top)) out[entry] = top;
    }
    return out;
  }
  // The box's characters (its empty cells left out).
  static std::string BoxText(int32_t id) {
    const CTextBox* box = TextBoxes_Find(id);
    std::string out;
    if (box)
      for (int32_t i = 0; i < box->cells; ++i)
        if (box->codes[static_cast<size_t>(i)] != 0) out.push_back(static_cast<char>(box->codes[static_cast<size_t>(i)]));
    return out;
  }

  std::filesystem::path dir;
  CHarness h;
  SYSSETTINGS saved{};
  int32_t savedConfig = 0;
};

TEST_F(BacklogView_, OpensOverTheClickWaitScrollsAndReturnsToIt) {
  const ScriptBuilder script = Scenario();
  Start(script);
  ReachLine(4);
  const uint32_t at = h.Offset();
  EXPECT_EQ(Backlog_CommittedCount(), 3) << "the fourth line waits to be committed";

  // Entries of 100, 100 and 120 (newest first): tops 575, 475 and 355, then all move up by 310.
  Heights({100, 100, 120});
  Wheel(120);
  ASSERT_EQ(BacklogView.open, 1);
  EXPECT_EQ(h.Level(), 1);
  EXPECT_EQ(BacklogView.scrollBar, nullptr) << "410 pixels fit";
  EXPECT_EQ(Tops(), (std::map<int32_t, int32_t>{{1, 265}, {2, 165}, {3, 45}}));
  const uint64_t shown = h.Presented();
  h.Run(5);
  EXPECT_GT(h.Presented(), shown) << "the view idles one drawn frame per pass";
  Wheel(-120);  // towards the user at the newest end: closed
  EXPECT_EQ(BacklogView.open, 0);
  EXPECT_EQ(h.Level(), 0);
  EXPECT_EQ(h.WaitState(), kWaitClick);
  EXPECT_EQ(h.Offset(), at);

  // 600 pixels: no bar (690 in all). 1,000 pixels: a bar of 0 ... 370.
  Heights({200, 200, 200});
  Wheel(120);
  EXPECT_EQ(BacklogView.scrollBar, nullptr);
  Wheel(-120);
  Heights({500, 250, 250});
  Wheel(120);
  ASSERT_NE(BacklogView.scrollBar, nullptr);
  EXPECT_EQ(BacklogView.scrollBar, ScrollBars[kBarSlot]);
  EXPECT_EQ(BacklogView.scrollBar->Maximum(), 370);
  EXPECT_EQ(Tops().at(1), 175);

  // Down (bound at the view's level) steps towards older entries by the bar's own line step.
  InputEvents_Set(1, kEventDown, script.LabelOffset("older"));
  InputEvents_Set(1, kEventUp, script.LabelOffset("newer"));
  h.Key(h.Passes() + 1, PLAT_VK_DOWN);
  h.Run(3);
  EXPECT_EQ(BacklogView.scrollBar->Value(), 16);
  EXPECT_EQ(Tops().at(1), 191);
  EXPECT_EQ(h.Level(), 1);
  h.At(h.Passes() + 1, [] { InterpreterState.waitState = kWaitBacklogOldest; });
  h.Run(2);
  EXPECT_EQ(BacklogView.scrollBar->Value(), 370);
  EXPECT_EQ(Tops().at(3), 45) << "at the oldest end the oldest entry starts at the top";
  h.At(h.Passes() + 1, [] { InterpreterState.waitState = kWaitBacklogNewest; });
  h.Run(2);
  EXPECT_EQ(BacklogView.scrollBar->Value(), 0);
  h.Key(h.Passes() + 1, PLAT_VK_UP);  // a step towards the newest at the newest end closes
  h.Run(3);
  EXPECT_EQ(BacklogView.open, 0);
  EXPECT_EQ(h.WaitState(), kWaitClick);
  EXPECT_EQ(h.Offset(), at);

  // The story goes on where it was.
  h.Click(h.Passes() + 1);
  ASSERT_TRUE(h.RunUntil([&] { return h.Bank(1, 0) == 1; }, 10));
  EXPECT_EQ(Backlog_CommittedCount(), 4);
}

TEST_F(BacklogView_, AMessageReachedWhileOpenWaitsWithoutHanging) {
  const ScriptBuilder script = Scenario();
  Start(script);
  ReachLine(3);
  Wheel(120);
  ASSERT_EQ(BacklogView.open, 1);
  InputEvents_Set(1, kEventSpace, script.LabelOffset("talk"));
  h.Key(h.Passes() + 1, PLAT_VK_SPACE);
  h.Run(1);
  const uint64_t shown = h.Presented();
  h.Run(10);
  EXPECT_GT(h.Presented(), shown) << "frames go on while the message waits for the view";
  EXPECT_EQ(BoxText(2), "three");
  h.RightClick(h.Passes() + 1);  // unbound at the view's level: closes the view
  h.Run(2);
  EXPECT_EQ(BacklogView.open, 0);
  EXPECT_EQ(h.WaitState(), kWaitClick);
  EXPECT_EQ(BoxText(2), "three");
}

TEST_F(BacklogView_, JumpBackRestoresTheEntrysMessageAndEndsTheBacklogThere) {
  Start(Scenario());
  ReachLine(4);
  Wheel(120);
  ASSERT_EQ(BacklogView.open, 1);
  // Entry 2 is "two"; its jump button stands 1100, 4 into the entry.
  const int32_t top = Tops().at(2);
  h.MoveTo(h.Passes() + 1, 1110, top + 10);
  h.Run(1);
  h.Click(h.Passes() + 1, 1110, top + 10);
  h.Run(3);
  EXPECT_EQ(BacklogView.open, 0);
  EXPECT_EQ(h.Level(), 0);
  EXPECT_EQ(BoxText(2), "two") << "the chosen message shows again";
  EXPECT_EQ(Backlog_CommittedCount(), 1) << "only \"one\" stays before it";
  // The story runs on from there and records "two" again.
  ASSERT_TRUE(h.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 20));
  h.Click(h.Passes() + 1);
  ASSERT_TRUE(h.RunUntil([] { return BoxText(2) == "three"; }, 20));
  EXPECT_EQ(Backlog_CommittedCount(), 2);
}

TEST_F(BacklogView_, BackToTheChoiceSnapshotRunsItsMessageAgain) {
  const ScriptBuilder script = Scenario();
  Start(script);
  ReachLine(4);
  EXPECT_TRUE(Backlog_HasSnapshot());
  InputEvents_Set(0, kEventSpace, script.LabelOffset("back"));
  h.Key(h.Passes() + 1, PLAT_VK_SPACE);
  ASSERT_TRUE(h.RunUntil([] { return BoxText(2) == "two"; }, 20)) << "the state copied after the second line";
  EXPECT_FALSE(Backlog_HasSnapshot()) << "used once";
  EXPECT_EQ(h.Level(), 0);
}

// The cursor rests on the newest committed entry: in the fourth line's click wait, the third.
TEST_F(BacklogView_, TheNewestLinesVoiceIsPlayedAgainWhileOpen) {
  const ScriptBuilder script = Scenario();
  std::filesystem::create_directories(dir / "voice");
  const std::vector<uint8_t> voice = MakeOgg(22050, 1, 0.5, 300, 500).ogg;
  std::ofstream(dir / "voice" / "v03.ogg", std::ios::binary)
      .write(reinterpret_cast<const char*>(voice.data()), static_cast<std::streamsize>(voice.size()));
  Start(script);
  ReachLine(4);
  InputEvents_Set(1, kEventDown, script.LabelOffset("replay"));
  Wheel(120);
  ASSERT_EQ(BacklogView.open, 1);
  const size_t before = SoundProbe_Buffers().size();
  h.Key(h.Passes() + 1, PLAT_VK_DOWN);
  h.Run(2);
  // The voice player the replay made plays the third line's voice, centred.
  const std::vector<SNDBUFFERSTATE> after = SoundProbe_Buffers();
  ASSERT_EQ(after.size(), before + 1) << "one voice played";
  EXPECT_TRUE(after.back().playing);
  EXPECT_EQ(after.back().pan, 0) << "centred";
}

}  // namespace

// The commands of the open view, each from a key bound at the view's level: 0x80030901 answers
// 1; 0x80030501 closes it and the story goes on at its click wait; 0x80030801 closes it and
// the script goes on after it; 0xF0020401 replays the voices of the entry whose button was hit.
TEST_F(BacklogView_, TheOpenViewsCommands) {
  std::filesystem::create_directories(dir / "voice");
  {
    std::vector<int16_t> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>((i % 40) * 300 - 6000);
    const std::vector<uint8_t> ogg = OggWriter_Encode(tone, 1, 22050);
    std::ofstream(dir / "voice" / "v03.ogg", std::ios::binary)
        .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
  }
  const ScriptBuilder script = Scenario();
  Start(script);
  VoiceVolumes_Set("v03", 10000, 7);  // the third line's voice plays on voice 7
  ReachLine(4);
  const uint32_t at = h.Offset();
  InputEvents_Set(1, kEventSpace, script.LabelOffset("isOpen"));
  InputEvents_Set(1, kEventDown, script.LabelOffset("closeReturn"));
  InputEvents_Set(1, kEventUp, script.LabelOffset("closeGoOn"));

  Wheel(120);
  ASSERT_EQ(BacklogView.open, 1);
  h.Key(h.Passes() + 1, PLAT_VK_SPACE);
  h.Run(2);
  EXPECT_EQ(h.Bank(1, 6), 1) << "0x80030901 while open";
  EXPECT_EQ(BacklogView.open, 1);

  h.Key(h.Passes() + 1, PLAT_VK_DOWN);
  h.Run(2);
  EXPECT_EQ(BacklogView.open, 0) << "0x80030501 closes";
  EXPECT_EQ(h.Level(), 0);
  EXPECT_EQ(h.WaitState(), kWaitClick);
  EXPECT_EQ(h.Offset(), at) << "back at the click wait it was opened over";

  Wheel(120);
  ASSERT_EQ(BacklogView.open, 1);
  h.Key(h.Passes() + 1, PLAT_VK_UP);
  h.Run(2);
  EXPECT_EQ(BacklogView.open, 0) << "0x80030801 closes";
  EXPECT_EQ(h.Level(), 0);
  EXPECT_EQ(h.Bank(1, 5), 1) << "the script goes on after it";

  // Entry 3 ("three") is voiced: its replay button stands 1000, 4 into the entry.
  Wheel(120);
  ASSERT_EQ(BacklogView.open, 1);
  const int32_t top = Tops().at(1);
  Sound_StopVoice(0, 7);
  EXPECT_EQ(Sound_IsVoicePlaying(7), 0);
  h.MoveTo(h.Passes() + 1, 1010, top + 10);
  h.Click(h.Passes() + 2, 1010, top + 10);
  h.Run(3);
  EXPECT_EQ(Backlog_SelectedEntry(), 1);
  EXPECT_EQ(Sound_IsVoicePlaying(7), 1) << "0xF0020401 played the entry's voice";
  VoiceVolumes_Clear();
}
