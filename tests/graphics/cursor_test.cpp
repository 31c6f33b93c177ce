// The mouse cursor object, stepped by the drawn frames of the real frame loop: eased moves,
// auto-hide and the system cursor, the idle image, shapes and the button states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "graphics/mouse_cursor.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "platform/cursor.h"
#include "platform/input.h"
#include "platform/window.h"
#include "storage/loose_files.h"
#include "support/epa_writer.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "support/test_folder.h"

using namespace sb;

namespace {
// A game folder whose script waits for a click for ever (every pass draws a frame) and which
// holds the idle image "idle"; graphics run on the headless device.
class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = Test_Folder(std::string("cursor_") + info->name());
    std::filesystem::remove_all(dir);
    ScriptBuilder s;
    s.Op(kClickWait, {Imm(0)});
    ASSERT_TRUE(s.WriteFiles(dir.string()));
    std::filesystem::create_directories(dir / "graph");
    const std::vector<uint8_t> image = EpaWriter_FromBgra(2, 8, 8, std::vector<uint32_t>(64, 0xFF2040FFu));
    std::ofstream(dir / "graph" / "idle.epa", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    ASSERT_TRUE(h.LoadFolder(dir.string()));
    FileLock_Init();  // the data-file layer, as start-up makes it
    LooseFiles_Create();
    ASSERT_TRUE(h.Start());
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("cursor", kRendererDirect3D), 1);
    h.Run(1);
    ASSERT_NE(MouseCursor_Create(), nullptr);
    cursor = MouseCursor;
  }
  void TearDown() override {
    MouseCursor_Destroy();  // its idle image goes while graphics still run
    Gfx_Shutdown();
    LooseFiles_Destroy();
    FileLock_Delete();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Runs until the frame loop has drawn n more frames.
  void Frames(int n) {
    const int target = h.FrameCount() + n;
    ASSERT_TRUE(h.RunUntil([&] { return h.FrameCount() >= target; }, 4 * n + 4));
  }
  // The pointer relative to the client area's origin.
  void Pointer(int* x, int* y) {
    PlatInput_GetCursorPos(x, y);
    const PLATHEADLESSWINDOW w = PlatHeadless_Window();
    *x -= w.clientX;
    *y -= w.clientY;
  }
  void PutPointer(int x, int y) {
    const PLATHEADLESSWINDOW w = PlatHeadless_Window();
    PlatInput_SetCursorPos(w.clientX + x, w.clientY + y);
  }

  std::filesystem::path dir;
  CHarness h;
  CMouseCursor* cursor = nullptr;
};
}  // namespace

TEST_F(CursorTest, EasedMoveOfSpeed100TakesSeventeenFrames) {
  cursor->SetMoveSpeed(100);
  EXPECT_FLOAT_EQ(cursor->MoveDuration(), 50.0f);
  PutPointer(0, 0);
  cursor->MoveTo(1000, 500);
  EXPECT_TRUE(cursor->IsMoving());
  EXPECT_NEAR(cursor->MoveProgress(), 33.33f, 0.01f);
  Frames(1);
  int x, y;
  Pointer(&x, &y);
  // t = 34.33 / 50: 1.4 t - 0.4 t^2 of the way, about 77 %.
  const double t = (50.0 * 2 / 3 + 1) / 50;
  EXPECT_NEAR(x, 1000 * (1.4 * t - 0.4 * t * t), 1.0);
  EXPECT_NEAR(y, 500 * (1.4 * t - 0.4 * t * t), 1.0);
  EXPECT_GT(x, 760);
  EXPECT_LT(x, 780);
  int lastX = x;
  for (int frame = 2; frame <= 16; ++frame) {
    Frames(1);
    Pointer(&x, &y);
    EXPECT_GE(x, lastX) << frame;  // slowing down towards the target, never past it
    EXPECT_LT(x, 1000) << frame;
    lastX = x;
  }
  EXPECT_TRUE(cursor->IsMoving());
  Frames(1);  // the 17th
  EXPECT_FALSE(cursor->IsMoving());
  Pointer(&x, &y);
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(y, 500);
}

TEST_F(CursorTest, MoveSpeeds) {
  // 5000 or more: one frame.
  cursor->SetMoveSpeed(9000);
  EXPECT_FLOAT_EQ(cursor->MoveDuration(), 1.0f);
  PutPointer(10, 10);
  cursor->MoveTo(300, 200);
  Frames(1);
  int x, y;
  Pointer(&x, &y);
  EXPECT_EQ(x, 300);
  EXPECT_EQ(y, 200);
  EXPECT_FALSE(cursor->IsMoving());

  // 0 turns the moves off and keeps the duration.
  cursor->SetMoveSpeed(0);
  EXPECT_FLOAT_EQ(cursor->MoveDuration(), 1.0f);
  cursor->MoveTo(5, 5);
  EXPECT_FALSE(cursor->IsMoving());
  Frames(2);
  Pointer(&x, &y);
  EXPECT_EQ(x, 300);
}

TEST_F(CursorTest, AutoHideAfterRestingFramesAndShownOnTheNextMove) {
  cursor->SetAutoHideFrames(300);
  Frames(299);
  EXPECT_TRUE(cursor->SystemCursorShown());
  Frames(1);
  EXPECT_FALSE(cursor->SystemCursorShown());  // on the 300th update
  h.Run(1);                                   // the window takes the message
  EXPECT_FALSE(PlatInput_IsCursorVisible());
  Frames(50);
  EXPECT_EQ(PlatInput_CursorDisplayCount(), -1);  // hidden once, not once per frame

  h.At(h.Passes() + 1, [] { PlatHeadless_MouseMove(400, 300); });
  h.Run(2);
  EXPECT_TRUE(cursor->SystemCursorShown());
  EXPECT_TRUE(PlatInput_IsCursorVisible());
  EXPECT_EQ(PlatInput_CursorDisplayCount(), 0);
  EXPECT_LT(cursor->RestCount(), 3);
}

TEST_F(CursorTest, ChoiceListsHeldButtonsAndModalBoxesKeepTheCursor) {
  cursor->SetAutoHideFrames(10);
  cursor->BlockAutoHide(true);  // a choice list is shown
  Frames(40);
  EXPECT_TRUE(cursor->IdleHidden());
  EXPECT_TRUE(cursor->SystemCursorShown());
  cursor->BlockAutoHide(false);
  Frames(1);
  EXPECT_FALSE(cursor->SystemCursorShown());

  cursor->ForceSystemCursor(true);  // a modal box
  Frames(1);
  EXPECT_TRUE(cursor->SystemCursorShown());
  cursor->ForceSystemCursor(false);
  Frames(1);
  EXPECT_FALSE(cursor->SystemCursorShown());

  // A press breaks the rest, and a held button never lets it count.
  cursor->OnRightDown();
  EXPECT_EQ(cursor->HoldState(), 1);
  EXPECT_EQ(cursor->RestCount(), 0);
  EXPECT_FALSE(cursor->IdleHidden());
  Frames(30);
  EXPECT_EQ(cursor->RestCount(), 0);
  EXPECT_TRUE(cursor->OnRightUp());
  EXPECT_FALSE(cursor->OnRightUp());
  Frames(9);
  EXPECT_FALSE(cursor->IdleHidden());
  Frames(1);
  EXPECT_TRUE(cursor->IdleHidden());

  EXPECT_FALSE(cursor->OnRelease());  // nothing pressed
}

TEST_F(CursorTest, TheSamePositionDoesNotBreakTheRest) {
  cursor->SetAutoHideFrames(100);
  cursor->OnMove(50, 60);
  Frames(5);
  EXPECT_EQ(cursor->RestCount(), 5);
  cursor->OnMove(50, 60);
  EXPECT_EQ(cursor->RestCount(), 5);
  cursor->OnMove(51, 60);
  EXPECT_EQ(cursor->RestCount(), 0);
}

TEST_F(CursorTest, IdleImage) {
  cursor->SetIdleImage("idle", 0, 7);  // delay 0: never
  Frames(20);
  EXPECT_EQ(cursor->IdleImage(), nullptr);

  cursor->SetIdleImage("idle", 5, 7);
  EXPECT_EQ(cursor->IdleImageFlags(), 7);
  Frames(4);
  EXPECT_EQ(cursor->IdleImage(), nullptr);
  Frames(1);
  CDisplayObject* shown = cursor->IdleImage();
  ASSERT_NE(shown, nullptr);
  Frames(3);
  EXPECT_EQ(cursor->IdleImage(), shown);  // made once per rest

  // A new image replaces the one on screen at once; one that cannot be made leaves none, and
  // the next name waits for the next rest.
  cursor->SetIdleImage("missing", 5, 0);
  EXPECT_EQ(cursor->IdleImage(), nullptr);
  cursor->SetIdleImage("idle", 5, 0);
  EXPECT_EQ(cursor->IdleImage(), nullptr);

  // A move takes it away; the next rest brings it back.
  cursor->OnMove(1, 1);
  EXPECT_EQ(cursor->IdleImage(), nullptr);
  Frames(4);
  EXPECT_EQ(cursor->IdleImage(), nullptr);
  Frames(1);
  EXPECT_NE(cursor->IdleImage(), nullptr);

  cursor->Release();
  EXPECT_EQ(cursor->IdleImage(), nullptr);
  cursor->OnMove(2, 2);
  Frames(10);
  EXPECT_EQ(cursor->IdleImage(), nullptr);  // the name is forgotten
}

TEST_F(CursorTest, Shapes) {
  EXPECT_TRUE(cursor->SetShape(3));
  EXPECT_EQ(PlatCursor_Shape(), 3);
  EXPECT_FALSE(cursor->SetShape(6));
  EXPECT_FALSE(cursor->SetShape(-1));
  EXPECT_EQ(PlatCursor_Shape(), 3);
  EXPECT_TRUE(cursor->SetShape(0));
  EXPECT_EQ(PlatCursor_Shape(), 0);
}

TEST_F(CursorTest, ANewCursorObjectReplacesTheOld) {
  cursor->SetAutoHideFrames(5);
  CMouseCursor* second = MouseCursor_Create();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(MouseCursor, second);
  Frames(10);
  EXPECT_TRUE(second->SystemCursorShown());  // a new object starts with no auto-hide
  MouseCursor_Destroy();
  EXPECT_EQ(MouseCursor, nullptr);
  Frames(2);
}
