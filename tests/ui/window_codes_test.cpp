// The message window's commands (category 0x80 groups 0x00, 0x02, 0x04 and 0x06) run through
// the real interpreter and frame loop on the virtual clock, each row on a fresh engine, and
// checked on the window, its boxes, layers and faces and the backlog they leave behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "graphics/motion.h"
#include "graphics/scene_list.h"
#include "platform/window_msg.h"
#include "script/interpreter.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "storage/save_folder.h"
#include "storage/state_buffer.h"
#include "core/sys_settings.h"
#include "support/epa_writer.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "text/text_box.h"
#include "ui/backlog.h"
#include "ui/backlog_internal.h"
#include "ui/button.h"
#include "ui/message_window.h"
#include "ui/read_control.h"

using namespace sb;

namespace {

// The low byte of a code counts its words, the code itself included: kMakeBox ends in 0x0B and
// takes ten operands, kSetBoxes ends in 0x04 and takes three. An operand added to or dropped from
// a call needs a matching code.
constexpr uint32_t kMakeBox = 0x0300000B, kSetBoxes = 0x80000104, kMessage = 0x80000307, kAppend = 0x80000406;
constexpr uint32_t kInstant = 0;                  // flags: shown at once, one frame
constexpr uint32_t kThenClick = 3u << 16;         // flags: revealed, then a click wait
constexpr uint32_t kRecordOnly = 0x2000000;       // flags: recorded, shown nowhere
constexpr int32_t kEffectsOn = 0x10000000;        // ConfigFlags: animations and screen effects

// The files every row may name.
struct FILES {
  // File numbers handed out by the row's own ScriptBuilder. A check does not receive them, so a
  // row that must compare one copies it into a script variable first.
  int32_t win, face, mark;
};

// A row's scenario after the window's two boxes (name 1, message 2 as window 0); the harness
// runs it until it sets b1[0] to 1.
struct ROW {
  // build runs before the engine exists and only writes script; check runs once the script has set
  // its end flag, with the engine still alive. Values pass from one to the other through bank 1,
  // where b1[0] is reserved for the end flag.
  const char* what;
  std::function<void(ScriptBuilder&, const FILES&)> build;
  std::function<void(CHarness&)> check;
  // Added after Start has cleared the effects bit, so a row without it runs with animations and
  // screen effects off.
  int32_t config = 0;  // ConfigFlags bits set for the row
};

std::string TextOf(int32_t box) {
  const char* t = CTextBox::GetText(TextBoxes_Find(box));
  // A null text becomes an empty string, so that the comparison fails normally instead of building
  // a string from null.
  return t ? t : "";
}

// The message text of the newest recorded backlog entry.
std::string NewestEntryText() {
  const CBacklogEntry* e = BacklogMessages ? BacklogMessages->Newest() : nullptr;
  BACKLOGSNAPSHOTVIEW v;
  // The marker differs from an empty text, so a missing or unreadable entry cannot pass for a
  // recorded message without text.
  if (!e || !Backlog_ReadSnapshot(e->text, &v)) return "<none>";
  std::string out;
  // Zero codes are skipped, and the others are narrowed to one byte each, which is enough for the
  // plain ASCII texts of these rows.
  for (int32_t i = 0; i < v.textLength; ++i)
    if (v.text[i] != 0) out.push_back(static_cast<char>(v.text[i]));
  return out;
}

CDisplayObject* Object(int32_t id) { return SceneList_FindById(static_cast<uint32_t>(id)); }
// Not drawn: an object draws only while both bits are set.
bool Hidden(const CDisplayObject* o) {
  // A missing object counts as not hidden. Expecting true therefore also proves that the object
  // exists, while expecting false needs a null check before it.
  return o && (o->cur.visibility & (VIS_ANIM | VIS_SCRIPT)) != (VIS_ANIM | VIS_SCRIPT);
}
// Only the return value is of interest here; an answer other than 1 counts as hidden.
bool WindowShown() { return MsgWin_Show(0, 0, 1) == 1; }

void Say(ScriptBuilder& s, const char* name, const char* text, uint32_t id, uint32_t flags) {
  // A null name becomes operand 0, which stands for no name. Braced operands are evaluated from
  // left to right, so the name's text is added to the script before the message's.
  s.Op(kMessage, {0u, name ? s.Text(name) : 0u, s.Text(text), id, flags, Imm(0)});
}
// The flag has to come before the halt, because the harness waits for it. The halt also keeps the
// script from running on into handlers that a row places after this point.
void Done(ScriptBuilder& s) { s.Op(kAssign, {Var(1, 0), Imm(1)}).Op(kHalt); }
// b1[n] = the result register.
void Keep(ScriptBuilder& s, int n) { s.Op(kAssign, {Var(1, n), Result()}); }

// Owns one engine at a time and the globals the rows disturb. SetUp saves the globals and writes
// the images, Start replaces the engine for each row, and TearDown stops the last engine before it
// restores the globals and deletes the folder. The rows of a test share that folder, and each
// Start writes its script files there again.
class WindowCodes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::path(MORVA_BINARY_DIR) / "test_tmp" /
           (std::string("window_codes_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "graph");
    std::filesystem::create_directories(dir_ / "save");
    for (const char* name : {"win", "face", "mark"})
      ASSERT_TRUE(EpaWriter_WriteSolid((dir_ / "graph" / (std::string(name) + ".epa")).string(), 32, 16, 0xFF8080C0u));
    // Taken before the first Start, which overwrites fields of both; every later row is set up
    // from these copies.
    saved_ = SysSettings;
    savedConfig_ = ConfigFlags;
    savedFolder_ = SaveFolder;
    SaveFolder = (dir_ / "save").string() + "/";
  }
  void TearDown() override {
    // The engine goes first, while its folder and the globals it works with are still in place.
    Stop();
    SysSettings = saved_;
    ConfigFlags = savedConfig_;
    SaveFolder = savedFolder_;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // A fresh engine on the row's scenario.
  void Start(const ROW& r) {
    // Ends the engine of the row before; on the first row there is none and the call does nothing.
    Stop();
    // Built from the saved value and not the current one, so a row's changes do not reach the
    // next. Bits 0xF0 and the effects bit are cleared, then the row's bits are added: with config
    // 0 effects stay off, with kEffectsOn bit 0x10000000 is set again.
    ConfigFlags = (savedConfig_ & ~(0xF0 | kEffectsOn)) | r.config;
    SysSettings.textSpeed = 50;
    // The globals from here to WaitSkippable outlive an engine. Fixed starting values make a row's
    // result independent of its place in the table, and let a check tell a value the script set
    // from one left over.
    ClickMarkFile = -1;
    SysSettings.autoClickMark = -1;
    ReadControl = 0;
    SaveFlags = 0;
    WaitSkippable = 1;
    ScriptBuilder s;
    s.MaxMessage(50);
    // The files are registered before the row adds its code, since the builder callback needs
    // their numbers for its operands.
    const FILES files{s.File("win"), s.File("face"), s.File("mark")};
    s.Op(kMakeBox, {Imm(1), Imm(100), Imm(440), Imm(300), Imm(40), Imm(24), Imm(26), Imm(30), 0xFFFFFF, Imm(1)})
        .Op(kMakeBox, {Imm(2), Imm(100), Imm(500), Imm(900), Imm(160), Imm(24), Imm(26), Imm(30), 0xFFFFFF, Imm(1)})
        .Op(kSetBoxes, {Imm(0), Imm(1), Imm(2)});
    r.build(s, files);
    // The script has to be on disk before the harness loads the folder. The assertions in this
    // function end Start alone, so callers look at HasFatalFailure or at what follows.
    ASSERT_TRUE(s.WriteFiles(dir_.string()));
    h_ = std::make_unique<CHarness>();
    ASSERT_TRUE(h_->LoadFolder(dir_.string()));
    FileLock_Init();
    LooseFiles_Create();
    ASSERT_TRUE(h_->Start());
  }
  // Does nothing without an engine, which lets Start and TearDown call it at any time. The harness
  // is destroyed before graphics shut down, and the file services go last, in the reverse of the
  // order in which Start made them.
  void Stop() {
    if (!h_) return;
    h_.reset();
    Gfx_Shutdown();
    GraphicDefs_Free();
    LooseFiles_Destroy();
    FileLock_Delete();
    ReadControl = 0;
    SaveFlags = 0;
  }
  void RunRows(const std::vector<ROW>& rows) {
    for (const ROW& r : rows) {
      SCOPED_TRACE(r.what);
      Start(r);
      // A fatal failure inside Start returns only from Start, so it has to be asked for here. The
      // question covers the whole test, so a fatal failure in the previous row's check ends the
      // table here too.
      if (HasFatalFailure()) return;
      // The limit turns a script that hangs, for example in a wait nobody answers, into a failure
      // of this row. Being fatal, it also keeps check from reading a half-finished state.
      ASSERT_TRUE(h_->RunUntil([&] { return h_->Bank(1, 0) == 1; }, 60)) << "the row's script ran to its end";
      r.check(*h_);
    }
  }

  std::filesystem::path dir_;
  // Null before the first Start and after Stop; Stop relies on this to know whether there is
  // anything to shut down.
  std::unique_ptr<CHarness> h_;
  SYSSETTINGS saved_{};
  int32_t savedConfig_ = 0;
  std::string savedFolder_;
};

// Group 0x00 (the append) and group 0x04 (continuous mode).
TEST_F(WindowCodes, MessagesAppendsAndContinuousMode) {
  RunRows({
      {"0x80000406 appends to the message on screen and to its backlog entry",
       [](ScriptBuilder& s, const FILES&) {
         Say(s, "Mina", "Hello", 1, kInstant);
         // The first two operands are the window and the name; 0 as the name leaves the name box
         // alone. The leading space belongs to the text, since the append puts nothing between the
         // parts: "Hello" and " there" give "Hello there".
         s.Op(kAppend, {0u, 0u, s.Text(" there"), kInstant, Imm(0)});
         Done(s);
       },
       [](CHarness&) {
         EXPECT_EQ(TextOf(2), "Hello there");
         EXPECT_EQ(TextOf(1), "Mina") << "no name given: the name stays";
         EXPECT_TRUE(CTextBox::IsShown(TextBoxes_Find(2)));
         EXPECT_EQ(NewestEntryText(), "Hello there");
       }},
      {"0x80000406 record only: the appended text joins the recorded message, shown nowhere",
       [](ScriptBuilder& s, const FILES&) {
         Say(s, "Mina", "Hello", 1, kRecordOnly);
         s.Op(kAppend, {0u, 0u, s.Text(" there"), kRecordOnly, Imm(0)});
         Done(s);
       },
       [](CHarness&) {
         EXPECT_EQ(NewestEntryText(), "Hello there");
         // One entry, not two: the append extended the message already committed and did not
         // record another.
         EXPECT_EQ(Backlog_CommittedCount(), 1) << "committed at once";
         EXPECT_FALSE(CTextBox::IsShown(TextBoxes_Find(2)));
         EXPECT_FALSE(WindowShown());
         const CTextBox* box = TextBoxes_Find(2);
         ASSERT_NE(box, nullptr);
         // The box keeps the character codes but has no sprites for them, which is why the text
         // can be recorded without being drawn.
         for (const GLYPHSPRITE* g : box->glyphs) EXPECT_EQ(g, nullptr) << "codes only";
       }},
      {"0x80000406 record only with a name: the name box is printed anew, hidden",
       [](ScriptBuilder& s, const FILES&) {
         Say(s, "Mina", "Hello", 1, kRecordOnly);
         s.Op(kAppend, {0u, s.Text("Rio"), s.Text(" there"), kRecordOnly, Imm(0)});
         Done(s);
       },
       [](CHarness&) {
         EXPECT_EQ(TextOf(1), "Rio");
         EXPECT_FALSE(CTextBox::IsShown(TextBoxes_Find(1)));
         const CBacklogEntry* e = BacklogMessages->Newest();
         ASSERT_NE(e, nullptr);
         // The entry refers to box 1 for its name even though that box was never shown.
         EXPECT_EQ(e->nameBoxId, 1);
       }},
      {"0x80040201 ends continuous mode: the next message replaces the text",
       [](ScriptBuilder& s, const FILES&) {
         s.Op(0x80040101);
         // Printed while continuous mode is on. If the mode were still on for the next message,
         // the box would not hold "Second" alone, so the text check and the flag check support
         // each other.
         Say(s, nullptr, "First", 1, kInstant);
         s.Op(0x80040201);
         Say(s, nullptr, "Second", 2, kInstant);
         Done(s);
       },
       [](CHarness&) {
         EXPECT_EQ(SaveFlags & 1, 0);
         EXPECT_EQ(TextOf(2), "Second");
       }},
      {"0x80040301 clears the name and message boxes",
       [](ScriptBuilder& s, const FILES&) {
         Say(s, "Mina", "Hi", 1, kInstant);
         s.Op(0x80040301);
         Done(s);
       },
       [](CHarness&) {
         EXPECT_EQ(TextOf(1), "");
         EXPECT_EQ(TextOf(2), "");
       }},
  });
}

// Group 0x02: the window's images, showing and hiding, indicators, opacity, marks and fades.
TEST_F(WindowCodes, TheWindowsOwnCommands) {
  RunRows({
      {"0x80020003 puts a window image on layer 11, 13 or 15 by kind, hidden, at the window's opacity",
       [](ScriptBuilder& s, const FILES& f) {
         // The opacity is set before an image exists, so each image has to pick up 200 when it is
         // made. The row for 0x80020D01 takes the opposite order.
         s.Op(0x80020B02, {Imm(200)});
         for (int32_t kind = 0; kind < 3; ++kind) {
           s.Op(0x80020003, {static_cast<uint32_t>(f.win), Imm(kind)});
           // The result register is copied after each call, because the next call that answers
           // would overwrite it. Kinds 0, 1 and 2 go to b1[1], b1[2] and b1[3].
           Keep(s, 1 + kind);
         }
         Done(s);
       },
       [](CHarness& h) {
         const int32_t layers[] = {11, 13, 15};
         // The layer rises by two per kind: 11 for kind 0, 13 for kind 1 and 15 for kind 2.
         for (int k = 0; k < 3; ++k) {
           const CDisplayObject* o = Object(h.Bank(1, 1 + k));
           ASSERT_NE(o, nullptr) << k;
           EXPECT_EQ(o->layer, layers[k]);
           EXPECT_TRUE(Hidden(o));
           EXPECT_EQ(o->cur.alphaMultiplier, 200);
         }
       }},
      {"0x80020002 puts the window image on layer 13, hidden, at the window's opacity",
       [](ScriptBuilder& s, const FILES& f) {
         s.Op(0x80020B02, {Imm(120)}).Op(0x80020002, {static_cast<uint32_t>(f.win)});
         Keep(s, 1);
         Done(s);
       },
       [](CHarness& h) {
         const CDisplayObject* o = Object(h.Bank(1, 1));
         ASSERT_NE(o, nullptr);
         EXPECT_EQ(o->layer, 13);
         EXPECT_TRUE(Hidden(o));
         EXPECT_EQ(o->cur.alphaMultiplier, 120);
       }},
      {"0x80020302 sets the click mark; 0x80020402 the window's button group, out of range 0",
       [](ScriptBuilder& s, const FILES& f) {
         // The mark's file number is also stored in b1[1], as check has no access to FILES and
         // needs the expected value.
         s.Op(0x80020302, {Imm(f.mark)}).Op(kAssign, {Var(1, 1), Imm(f.mark)});
         // The slot is passed as a variable holding 5. A command that stored the operand's word
         // without evaluating it would not leave 5.
         s.Op(kAssign, {Var(1, 2), Imm(5)}).Op(0x80020402, {Var(1, 2)});
         Done(s);
       },
       [](CHarness& h) {
         EXPECT_EQ(ClickMarkFile, h.Bank(1, 1));
         EXPECT_EQ(MsgWinSaveWord, 5) << "the operand is evaluated";
       }},
      {"0x80020402 with a slot beyond the groups keeps 0",
       [](ScriptBuilder& s, const FILES&) {
         // The first number past the end: valid slots run from 0 to kButtonGroupSlots - 1.
         s.Op(0x80020402, {Imm(kButtonGroupSlots)});
         Done(s);
       },
       [](CHarness&) { EXPECT_EQ(MsgWinSaveWord, 0); }},
      {"0x80020501 hides the window and deletes layers 11-21, nothing outside them",
       [](ScriptBuilder& s, const FILES& f) {
         // Three images on layers 11, 16 and 24: the first two lie within the deleted range, at
         // its lower edge and in its middle, and the third lies above it.
         s.Op(0x80020003, {static_cast<uint32_t>(f.win), Imm(0)});
         Keep(s, 1);
         s.Op(0x80020C03, {static_cast<uint32_t>(f.win), Imm(2)});  // layer 16
         Keep(s, 2);
         s.Op(0x80020602, {static_cast<uint32_t>(f.mark)});          // layer 24
         Keep(s, 3);
         Say(s, "Mina", "Hi", 1, kInstant);
         s.Op(0x80020501);
         Done(s);
       },
       [](CHarness& h) {
         EXPECT_FALSE(WindowShown());
         EXPECT_EQ(Object(h.Bank(1, 1)), nullptr);
         EXPECT_EQ(Object(h.Bank(1, 2)), nullptr);
         EXPECT_NE(Object(h.Bank(1, 3)), nullptr) << "the skip indicator stays";
       }},
      {"0x80020201 hides the window with its boxes; 0x80020101 brings both back",
       [](ScriptBuilder& s, const FILES&) {
         Say(s, "Mina", "Hi", 1, kInstant);
         s.Op(0x80020201);
         s.Op(kAssign, {Var(1, 1), Imm(1)});
         // Lets time pass with the window hidden, so that the show command starts from a state
         // that frames have already run with.
         s.Op(kTimedWait, {Imm(50)});
         s.Op(0x80020101);
         Done(s);
       },
       [](CHarness&) {
         // The boxes are tested apart from the window because they carry a shown state of their
         // own that has to follow it.
         EXPECT_TRUE(WindowShown());
         EXPECT_TRUE(CTextBox::IsShown(TextBoxes_Find(1)));
         EXPECT_TRUE(CTextBox::IsShown(TextBoxes_Find(2)));
       }},
      {"0x80020201 alone leaves the window hidden and the boxes with it",
       [](ScriptBuilder& s, const FILES&) {
         Say(s, "Mina", "Hi", 1, kInstant);
         s.Op(0x80020201);
         Done(s);
       },
       [](CHarness&) {
         EXPECT_FALSE(WindowShown());
         EXPECT_FALSE(CTextBox::IsShown(TextBoxes_Find(2)));
       }},
      {"0x80020102 with a negative duration shows the window hidden with its boxes, and does not wait",
       [](ScriptBuilder& s, const FILES&) {
         Say(s, "Mina", "Hi", 1, kInstant);
         s.Op(0x80020201);
         // The boxes were hidden together with the window by the command before, so this one has
         // to bring back all of them and not the window alone.
         s.Op(0x80020102, {Imm(-1)});
         Done(s);
       },
       [](CHarness&) {
         EXPECT_TRUE(WindowShown());
         EXPECT_TRUE(CTextBox::IsShown(TextBoxes_Find(2)));
       }},
      {"0x80020701 and 0x80020901 delete the skip and auto indicators",
       [](ScriptBuilder& s, const FILES& f) {
         s.Op(0x80020602, {static_cast<uint32_t>(f.mark)});
         Keep(s, 1);
         s.Op(0x80020802, {static_cast<uint32_t>(f.mark)});
         Keep(s, 2);
         s.Op(0x80020701).Op(0x80020901);
         Done(s);
       },
       [](CHarness& h) {
         // Both numbers must be nonzero first. If the images had never been made, the lookups
         // below would find nothing and the deletion would seem to work.
         EXPECT_NE(h.Bank(1, 1), 0);
         EXPECT_NE(h.Bank(1, 2), 0);
         EXPECT_EQ(Object(h.Bank(1, 1)), nullptr);
         EXPECT_EQ(Object(h.Bank(1, 2)), nullptr);
       }},
      {"0x80020602 and 0x80020802 make the skip and auto indicators on layers 24 and 25",
       [](ScriptBuilder& s, const FILES& f) {
         s.Op(0x80020602, {static_cast<uint32_t>(f.mark)});
         Keep(s, 1);
         s.Op(0x80020802, {static_cast<uint32_t>(f.mark)});
         Keep(s, 2);
         Done(s);
       },
       [](CHarness& h) {
         ASSERT_NE(Object(h.Bank(1, 1)), nullptr);
         ASSERT_NE(Object(h.Bank(1, 2)), nullptr);
         EXPECT_EQ(Object(h.Bank(1, 1))->layer, 24);
         EXPECT_EQ(Object(h.Bank(1, 2))->layer, 25);
       }},
      {"0x80020A02 without screen effects hides the window at once, skippable",
       [](ScriptBuilder& s, const FILES&) {
         Say(s, "Mina", "Hi", 1, kInstant);
         // The row sets no config bits, so effects are off and the duration of 300 goes unused.
         s.Op(0x80020A02, {Imm(300)});
         Done(s);
       },
       [](CHarness&) {
         EXPECT_FALSE(WindowShown());
         // Start sets this to 1 and it must still be 1; the fade of 0x80021202 leaves 0 instead.
         EXPECT_EQ(WaitSkippable, 1);
       }},
      {"0x80020B02 sets the opacity of layers 11, 13 and 15; 0x80020D01 reads it back",
       [](ScriptBuilder& s, const FILES& f) {
         for (int32_t kind = 0; kind < 3; ++kind) {
           s.Op(0x80020003, {static_cast<uint32_t>(f.win), Imm(kind)});
           Keep(s, 1 + kind);
         }
         s.Op(0x80020C03, {static_cast<uint32_t>(f.win), Imm(0)});  // layer 12: no multiplier
         Keep(s, 4);
         // The images already exist at this point, so the new opacity has to reach objects on
         // screen and not just the stored setting.
         s.Op(0x80020B02, {Imm(77)}).Op(0x80020D01);
         Keep(s, 5);
         Done(s);
       },
       [](CHarness& h) {
         EXPECT_EQ(SysSettings.windowOpacity, 77);
         // The value from the result register must agree with the setting, which shows that the
         // read command answers what the set command stored.
         EXPECT_EQ(h.Bank(1, 5), 77);
         for (int n = 1; n <= 3; ++n) EXPECT_EQ(Object(h.Bank(1, n))->cur.alphaMultiplier, 77) << n;
         EXPECT_EQ(Object(h.Bank(1, 4))->layer, 12);
       }},
      {"0x80020E02 sets the auto-mode mark",
       [](ScriptBuilder& s, const FILES& f) {
         s.Op(0x80020E02, {Imm(f.mark)});
         s.Op(kAssign, {Var(1, 1), Imm(f.mark)});
         Done(s);
       },
       [](CHarness& h) { EXPECT_EQ(SysSettings.autoClickMark, h.Bank(1, 1)); }},
      {"0x80021202 fades the window out whatever the settings, then hides it with its boxes",
       [](ScriptBuilder& s, const FILES& f) {
         // An image on layer 13 gives the fade something to work on, and its number lets check
         // look at the alpha afterwards.
         s.Op(0x80020003, {static_cast<uint32_t>(f.win), Imm(1)});
         Keep(s, 1);
         Say(s, "Mina", "Hi", 1, kInstant);
         s.Op(0x80021202, {Imm(100)});
         Done(s);
       },
       [](CHarness& h) {
         // Start set this to 1, so the 0 comes from the fade, which cannot be skipped.
         EXPECT_EQ(WaitSkippable, 0);
         EXPECT_FALSE(WindowShown());
         EXPECT_FALSE(CTextBox::IsShown(TextBoxes_Find(2)));
         // The window is now hidden by visibility and not by transparency, so the image is opaque
         // again when it is next shown.
         EXPECT_EQ(Object(h.Bank(1, 1))->cur.alpha, 255) << "the alphas are put back";
       }},
      {"0x80021401 deletes the read and unread marks (layers 26 and 27)",
       [](ScriptBuilder& s, const FILES& f) {
         s.Op(0x80021303, {static_cast<uint32_t>(f.mark), Imm(1)});
         Keep(s, 1);
         s.Op(0x80021303, {static_cast<uint32_t>(f.mark), Imm(0)});
         Keep(s, 2);
         s.Op(0x80021401);
         Done(s);
       },
       [](CHarness& h) {
         EXPECT_NE(h.Bank(1, 1), 0);
         EXPECT_EQ(Object(h.Bank(1, 1)), nullptr);
         EXPECT_EQ(Object(h.Bank(1, 2)), nullptr);
       }},
  });
}

// Group 0x06: faces on layers 17-19, their switch, temporary faces and the layer sway.
TEST_F(WindowCodes, Faces) {
  // Builds a face command for window 0. The rows capture this helper by reference, which holds
  // because RunRows calls every builder before it returns.
  auto faceOn = [](ScriptBuilder& s, const FILES& f, uint32_t code, int32_t type) {
    s.Op(code, {Imm(0), static_cast<uint32_t>(f.face), Imm(type)});
  };
  RunRows({
      {"0x80060104 puts the face of each type on its layer and answers its id",
       [&](ScriptBuilder& s, const FILES& f) {
         // The invalid type 7 comes first and must answer 0. Types 0 and 2 follow, and although
         // their types differ, the second face removes the first.
         faceOn(s, f, 0x80060104, 7);
         Keep(s, 3);
         faceOn(s, f, 0x80060104, 0);
         Keep(s, 1);
         faceOn(s, f, 0x80060104, 2);
         Keep(s, 2);
         Done(s);
       },
       [](CHarness& h) {
         EXPECT_EQ(Object(h.Bank(1, 1)), nullptr) << "the next face replaces it";
         ASSERT_NE(Object(h.Bank(1, 2)), nullptr);
         EXPECT_EQ(Object(h.Bank(1, 2))->layer, 17);
         EXPECT_EQ(h.Bank(1, 3), 0) << "no such type";
       }},
      {"0x80060201 switches faces on, 0x80060301 off; they show only with the window",
       [&](ScriptBuilder& s, const FILES& f) {
         faceOn(s, f, 0x80060104, 0);
         Keep(s, 1);
         // The window is shown before the switch is turned on, so hiding the face at the end can
         // only be the work of 0x80060301, as the window itself stays up.
         s.Op(0x80020101).Op(0x80060201);
         s.Op(kAssign, {Var(1, 2), Imm(1)});
         s.Op(kTimedWait, {Imm(50)});
         s.Op(0x80060301);
         Done(s);
       },
       [](CHarness& h) {
         EXPECT_EQ(SaveFlags & 0x10, 0) << "switched off";
         EXPECT_TRUE(Hidden(Object(h.Bank(1, 1))));
       }},
      {"0x80060201 with the window shown shows the face",
       [&](ScriptBuilder& s, const FILES& f) {
         faceOn(s, f, 0x80060104, 1);
         Keep(s, 1);
         s.Op(0x80020101).Op(0x80060201);
         Done(s);
       },
       [](CHarness& h) {
         // Both bits of 0x30 must be set. Bit 0x10 is the face switch, the one the row before
         // expects to be clear after switching off.
         EXPECT_EQ(SaveFlags & 0x30, 0x30);
         ASSERT_NE(Object(h.Bank(1, 1)), nullptr);
         EXPECT_EQ(Object(h.Bank(1, 1))->layer, 19);
         EXPECT_FALSE(Hidden(Object(h.Bank(1, 1))));
       }},
      {"0x80060401 deletes every face",
       [&](ScriptBuilder& s, const FILES& f) {
         faceOn(s, f, 0x80060104, 0);
         Keep(s, 1);
         s.Op(0x80060401);
         Done(s);
       },
       [](CHarness& h) { EXPECT_EQ(Object(h.Bank(1, 1)), nullptr); }},
      {"0x80060104 during a running layer sway: the face sways with the scene",
       [&](ScriptBuilder& s, const FILES& f) {
         // The sway has to be running before the face is made, since the row is about a new object
         // joining a motion already under way.
         s.Op(0x04020507, {Imm(3), Imm(0), Imm(0), Imm(6), Imm(0), Imm(0)});  // persistent, each on its own
         faceOn(s, f, 0x80060104, 0);
         Keep(s, 1);
         Done(s);
       },
       [](CHarness& h) {
         ASSERT_NE(LayerEffectMotions, nullptr);
         const CDisplayObject* face = Object(h.Bank(1, 1));
         ASSERT_NE(face, nullptr);
         bool sways = false;
         // The channel the face was given is not fixed, so slot 0 of each is searched. A channel
         // may have no slot, hence the null test, and a match needs both this very object as
         // target and the vibration kind.
         for (int32_t ch = 0; ch < kMotionChannels; ++ch) {
           const MOTIONSLOT* slot = LayerEffectMotions->Slot(ch, 0);
           sways |= slot && slot->target == face && slot->kind == MOTION_VIBRATE;
         }
         EXPECT_TRUE(sways);
       },
       kEffectsOn},
  });
}

// Category 0x80 group 0x03 and category 0xF0 group 0x02: the backlog's settings, its mark
// image, its lists and the choice snapshots (the commands of the open view: backlog_view_test).
TEST_F(WindowCodes, BacklogSettingsAndLists) {
  // Turns plain numbers into immediate operands. The number of values must fit the code's low
  // byte: five for 0x80030006, six for 0x80030007.
  auto imms = [](std::initializer_list<int32_t> values) {
    std::vector<SbWord> out;
    for (int32_t v : values) out.push_back(Imm(v));
    return out;
  };
  RunRows({
      {"0x80030006 sets five view values and clears the overlay",
       [&](ScriptBuilder& s, const FILES&) {
         // Fills all six values with 9 first, so the sixth can end as -1 only if the second
         // command clears it, and no expected value can be a leftover.
         s.Op(0x80030007, imms({9, 9, 9, 9, 9, 9}));
         s.Op(0x80030006, imms({2, 7, 40, 5, 3}));
         Done(s);
       },
       [](CHarness&) {
         const int32_t want[6] = {2, 7, 40, 5, 3, -1};
         for (int i = 0; i < 6; ++i) EXPECT_EQ(BacklogViewSaved[i], want[i]) << i;
       }},
      {"0x80030007 sets all six view values",
       [&](ScriptBuilder& s, const FILES&) {
         s.Op(0x80030007, imms({2, 7, 40, 5, 3, 4}));
         Done(s);
       },
       [](CHarness&) {
         const int32_t want[6] = {2, 7, 40, 5, 3, 4};
         for (int i = 0; i < 6; ++i) EXPECT_EQ(BacklogViewSaved[i], want[i]) << i;
       }},
      {"0x80030602 makes the backlog's mark image on layer 22, hidden",
       [](ScriptBuilder& s, const FILES& f) {
         s.Op(0x80030602, {static_cast<uint32_t>(f.mark)});
         Keep(s, 1);
         Done(s);
       },
       [](CHarness& h) {
         const CDisplayObject* o = Object(h.Bank(1, 1));
         ASSERT_NE(o, nullptr);
         EXPECT_EQ(o->layer, 22);
         EXPECT_TRUE(Hidden(o));
       }},
      {"0x80030701 deletes layer 22",
       [](ScriptBuilder& s, const FILES& f) {
         s.Op(0x80030602, {static_cast<uint32_t>(f.mark)});
         Keep(s, 1);
         s.Op(0x80030701);
         Done(s);
       },
       [](CHarness& h) {
         EXPECT_NE(h.Bank(1, 1), 0);
         EXPECT_EQ(Object(h.Bank(1, 1)), nullptr);
       }},
      {"0x80030901 answers 0 while the view is closed; 0x80030A01 empties the lists",
       [](ScriptBuilder& s, const FILES&) {
         // Starts the variable at 9, because a 0 that was there from the beginning would look like
         // the right answer.
         s.Op(kAssign, {Var(1, 1), Imm(9)});
         s.Op(0x80030901);
         Keep(s, 1);
         // A record-only message is committed at once, so the lists hold an entry when the next
         // command empties them.
         Say(s, "Mina", "Noted.", 1, kRecordOnly);
         s.Op(kAssign, {Var(1, 2), Imm(0)});
         s.Op(0x80030A01);
         Done(s);
       },
       [](CHarness& h) {
         EXPECT_EQ(h.Bank(1, 1), 0);
         EXPECT_EQ(Backlog_CommittedCount(), 0) << "the recorded message went with the lists";
         // Only the contents go; the list object stays for later messages.
         ASSERT_NE(BacklogMessages, nullptr);
       }},
      {"0x80030C05 sets the entry background: image, placement and offsets",
       [](ScriptBuilder& s, const FILES& f) {
         s.Op(0x80030C05, {static_cast<uint32_t>(f.mark), Imm(1), Imm(-4), Imm(6)});
         Done(s);
       },
       [](CHarness&) {
         // The setting holds the image's name without its extension, not the file number the
         // command was given.
         EXPECT_STREQ(BacklogSettings.entryImage, "mark");
         EXPECT_EQ(BacklogSettings.entryMode, 1);
         EXPECT_EQ(BacklogSettings.entryX, -4);
         EXPECT_EQ(BacklogSettings.entryY, 6);
       }},
      {"0x80030D07 sets the six label values",
       [&](ScriptBuilder& s, const FILES&) {
         s.Op(0x80030D07, imms({1, 120, 3, 4, 5, 6}));
         Done(s);
       },
       [](CHarness&) {
         // Entry i receives i + 1, apart from the second, which gets 120: the sequence is 1, 120,
         // 3, 4, 5, 6. The differing values would reveal a swapped or shifted entry.
         for (int i = 0; i < 6; ++i)
           EXPECT_EQ(BacklogLayoutSettings[kBacklogLabelExtra + i], i == 1 ? 120 : i + 1) << i;
       }},
      {"0x80030E03 reads its two values and changes nothing",
       [&](ScriptBuilder& s, const FILES&) {
         s.Op(0x80030E03, imms({5, 6}));
         Done(s);
       },
       [](CHarness&) { EXPECT_EQ(BacklogLayoutSettings[kBacklogViewWidth], 1260); }},
      {"0xF002000F sets the first fourteen layout values, the rest keep theirs",
       [&](ScriptBuilder& s, const FILES&) {
         s.Op(0xF002000F, imms({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
         Done(s);
       },
       [](CHarness&) {
         // Entry 0 gets 1 and entry 13 gets 14, so a shift by one place would show in every entry.
         for (int i = 0; i < 14; ++i) EXPECT_EQ(BacklogLayoutSettings[i], i + 1) << i;
         EXPECT_EQ(BacklogLayoutSettings[kBacklogLabelX], 10);
         EXPECT_EQ(BacklogLayoutSettings[kBacklogRightMargin], 10);
       }},
      {"0xF0020101 empties the voice-button definitions",
       [](ScriptBuilder& s, const FILES& f) {
         // Defines one button first; without it the list would be empty anyway and the clearing
         // command would prove nothing.
         s.Op(0xF0020209, {Imm(1100), Imm(4), Imm(60), Imm(30), Imm(2), static_cast<uint32_t>(f.mark),
                           static_cast<uint32_t>(f.mark), 0u});
         s.Op(kAssign, {Var(1, 1), Imm(0)});
         s.Op(0xF0020101);
         Done(s);
       },
       [](CHarness&) {
         for (const BACKLOGVOICEBUTTON& b : BacklogSettings.buttons) EXPECT_EQ(b.used, 0);
       }},
      {"0xF0020505 sets the clip rectangle of the view's buttons",
       [&](ScriptBuilder& s, const FILES&) {
         s.Op(0xF0020505, imms({10, 45, 1270, 675}));
         Done(s);
       },
       [](CHarness&) {
         // The flag records that a rectangle was given, apart from the four numbers themselves.
         EXPECT_EQ(BacklogSettings.clipSet, 1);
         const int32_t want[4] = {10, 45, 1270, 675};
         for (int i = 0; i < 4; ++i) EXPECT_EQ(BacklogSettings.clip[i], want[i]) << i;
       }},
      {"0xF0020801 answers whether a committed choice snapshot exists",
       [](ScriptBuilder& s, const FILES&) {
         // The same question is asked three times: with no snapshot, with one that is pending, and
         // after a message has committed it. The answers must be 0, 0 and 1.
         s.Op(0xF0020801);
         Keep(s, 1);
         s.Op(0xF0020701).Op(0xF0020801);  // pending until the next message commits it
         Keep(s, 2);
         Say(s, "Mina", "Noted.", 1, kRecordOnly);
         s.Op(0xF0020801);
         Keep(s, 3);
         Done(s);
       },
       [](CHarness& h) {
         EXPECT_EQ(h.Bank(1, 1), 0);
         EXPECT_EQ(h.Bank(1, 2), 0);
         EXPECT_EQ(h.Bank(1, 3), 1);
       }},
  });
}

// Enter goes to every shown group of the current level, and each one's hovered button runs.
TEST_F(WindowCodes, EnterPressesTheHoveredButtonOfEveryShownGroup) {
  // Run by hand and not through RunRows, because the key press comes after the script has halted;
  // check therefore stays empty.
  const ROW row{"two groups",
                [](ScriptBuilder& s, const FILES& f) {
                  const auto win = static_cast<uint32_t>(f.win);
                  // Three groups with one button each, side by side and not overlapping: x runs
                  // from 10 to 50, from 100 to 140 and from 200 to 240. At names the label a press
                  // calls.
                  s.Op(0x01020109, {Imm(1), Imm(0), Imm(10), Imm(10), Imm(50), Imm(30), win, At("first")})
                      .Op(0x01020109, {Imm(2), Imm(0), Imm(100), Imm(10), Imm(140), Imm(30), win, At("second")})
                      .Op(0x01020109, {Imm(3), Imm(0), Imm(200), Imm(10), Imm(240), Imm(30), win, At("third")});
                  for (int32_t g = 1; g <= 3; ++g) s.Op(0x01020203, {Imm(g), Imm(1)});  // shown, kept after a press
                  // Groups 1 and 2 have their button hovered; group 3 none.
                  s.Op(0x01020304, {Imm(1), Imm(0), Imm(2)}).Op(0x01020304, {Imm(2), Imm(0), Imm(2)});
                  // The halt in Done stands between the setup and the handlers, so a counter can
                  // rise only through a button press.
                  Done(s);
                  // Each handler counts in a variable of its own, which tells the groups apart,
                  // and returns so that the script goes back to its halt.
                  s.Label("first").Op(kIncrement, {Var(1, 1)}).Op(kReturn);
                  s.Label("second").Op(kIncrement, {Var(1, 2)}).Op(kReturn);
                  s.Label("third").Op(kIncrement, {Var(1, 3)}).Op(kReturn);
                },
                [](CHarness&) {}};
  Start(row);
  ASSERT_TRUE(h_->RunUntil([&] { return h_->Bank(1, 0) == 1; }, 10));
  // The key is set for the next pass, after the script has reached its halt with all groups shown.
  h_->Key(h_->Passes() + 1, PLAT_VK_RETURN);
  ASSERT_TRUE(h_->RunUntil([&] { return h_->Bank(1, 1) == 1 && h_->Bank(1, 2) == 1; }, 20))
      << "both hovered buttons were pressed";
  // A few more passes give a wrongly pressed third button time to run its handler before its
  // counter is read.
  h_->Run(3);
  EXPECT_EQ(h_->Bank(1, 3), 0) << "nothing hovered in group 3";
  EXPECT_EQ(h_->WaitState(), kWaitHalt) << "back where Enter came";
}

// 0x80060504: a temporary face goes when the reader moves past the message.
TEST_F(WindowCodes, ATemporaryFaceGoesWithItsMessage) {
  const ROW row{"temporary face",
                [](ScriptBuilder& s, const FILES& f) {
                  s.Op(0x80060504, {Imm(0), static_cast<uint32_t>(f.face), Imm(0)});
                  Keep(s, 1);
                  // The click wait holds the script before Done, which leaves a moment in which
                  // the message and its face are both present.
                  Say(s, "Mina", "Hi", 1, kThenClick);
                  Done(s);
                },
                [](CHarness&) {}};
  Start(row);
  ASSERT_TRUE(h_->RunUntil([&] { return h_->WaitState() == kWaitClick; }, 20));
  // The number is read while the script waits and is used again after the click, when the object
  // itself must be gone.
  const int32_t face = h_->Bank(1, 1);
  ASSERT_NE(Object(face), nullptr);
  EXPECT_EQ(Object(face)->layer, 18);
  // The end flag can be set only after this click ends the wait, so reaching it shows that the
  // message was left.
  h_->Click(h_->Passes() + 1);
  ASSERT_TRUE(h_->RunUntil([&] { return h_->Bank(1, 0) == 1; }, 10));
  EXPECT_EQ(Object(face), nullptr) << "released with the click wait";
}

}  // namespace
