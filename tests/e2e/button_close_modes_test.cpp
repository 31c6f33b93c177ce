// A button group's close modes through the real frame loop on the virtual clock: a click on a
// button whose press animation still runs waits (state 17) until the animation ends, then runs
// the button's routine with the group deleted (0), kept (1) or hidden (2); mode 3 closes the
// group and runs the routine at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "support/anm_writer.h"
#include "support/epa_writer.h"
#include "support/harness.h"
#include "support/script_builder.h"
#include "support/test_folder.h"
#include "ui/button.h"

using namespace sb;

namespace {

class ButtonCloseModes : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = Test_Folder("e2e_button_close_modes");
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "graph");
    const std::vector<uint8_t> epa = EpaWriter_FromBgra(2, 100, 50, std::vector<uint32_t>(100 * 50, 0xFFC0C0C0u));
    Write("graph/btn.epa", epa);
    AnmWriter w(1);
    w.Cmd(0, 7, {10, 0, 500});  // half a second of animation
    Write("graph/press.anm", w.Build());
  }
  void TearDown() override {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The cursor, and group 1 with one button over (100, 100)-(200, 150) shown in the close mode;
  // its routine sets b1[0] and returns to the idle loop.
  void Start(int32_t closeMode) {
    ScriptBuilder s;
    const int btn = s.File("btn");
    s.Op(0x01050001)  // the cursor object: releases decide through it
        .Op(0x01020109, {Imm(1), Imm(0), Imm(100), Imm(100), Imm(200), Imm(150), static_cast<uint32_t>(btn), At("pressed")})
        .Op(0x01020203, {Imm(1), Imm(closeMode)})
        .Label("idle")
        .Op(0x01000502, {Imm(1000)})
        .Op(0x01000202, {At("idle")})
        .Label("pressed")
        .Op(0x02000103, {Var(1, 0), Imm(1)})
        .Op(0x01000401);
    ASSERT_TRUE(s.WriteFiles(dir_.string()));
    h_ = std::make_unique<CHarness>();
    ASSERT_TRUE(h_->LoadFolder(dir_.string()));
    FileLock_Init();
    LooseFiles_Create();
    ASSERT_TRUE(h_->Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
  }
  void Stop() {
    if (!h_) return;
    h_.reset();
    for (CButton*& g : ButtonGroups) {
      delete g;
      g = nullptr;
    }
    Gfx_Shutdown();
    GraphicDefs_Free();
    LooseFiles_Destroy();
    FileLock_Delete();
  }

  std::filesystem::path dir_;
  std::unique_ptr<CHarness> h_;
};

TEST_F(ButtonCloseModes, ThePressWaitEndsWhenThePressIsDoneAndTheCloseModeApplies) {
  for (int32_t mode = 0; mode <= 3; ++mode) {
    SCOPED_TRACE("close mode " + std::to_string(mode));
    Start(mode);
    h_->Run(3);
    ASSERT_NE(ButtonGroups[1], nullptr);
    ASSERT_EQ(ButtonGroups[1]->IsShown(), 1);
    // The press animation runs for half a second.
    CDisplayObject* obj = ButtonGroups[1]->GetObject(0);
    ASSERT_NE(obj, nullptr);
    CDisplayObject::LoadAnm(obj, 0, "press.anm");
    CDisplayObject::StartAnmSlot(obj, 0, false, 0);
    const int p = h_->Passes();
    h_->At(p + 1, [] { PlatHeadless_MouseMove(150, 120); });
    h_->Click(p + 3, 150, 120);
    h_->Run(4);
    if (mode == 3) {
      EXPECT_EQ(h_->Bank(1, 0), 1) << "no wait: the routine ran at once";
      ASSERT_NE(ButtonGroups[1], nullptr);
      EXPECT_EQ(ButtonGroups[1]->ShownState(), 3) << "closing";
    } else {
      EXPECT_EQ(h_->WaitState(), kWaitButtonPress);
      EXPECT_EQ(h_->Bank(1, 0), 0);
      ASSERT_TRUE(h_->RunUntil([&] { return h_->Bank(1, 0) == 1; }, 120));
      EXPECT_EQ(h_->WaitState(), kWaitTimed) << "back in the idle loop";
      if (mode == 0) {
        EXPECT_EQ(ButtonGroups[1], nullptr);
      } else {
        ASSERT_NE(ButtonGroups[1], nullptr);
        EXPECT_EQ(ButtonGroups[1]->ShownState(), mode == 1 ? 1 : 0);
      }
    }
    Stop();
  }
}

}  // namespace

// The pointer jumped onto the button (a touch screen, a tablet): the press and the release come
// with no move the frame loop has seen, and still decide the button under them.
TEST_F(ButtonCloseModes, APressWhereThePointerJumpedDecidesTheButtonThere) {
  Start(1);
  h_->Run(3);
  ASSERT_NE(ButtonGroups[1], nullptr);
  h_->Click(h_->Passes() + 1, 150, 120);  // move, press and release in one pass
  ASSERT_TRUE(h_->RunUntil([&] { return h_->Bank(1, 0) == 1; }, 20)) << "the button's routine ran";
}
