// A top-edge menu and an opacity slider through the real frame loop on the virtual clock, as a
// game builds them with the widget commands: the "Window" item (key O, in a window too) shows a
// slider whose drags set a picture's alpha on every pass; with edge hiding on (full screen) the
// menu slides in when the pointer reaches the top edge and its item is clicked.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "graphics/scene_list.h"
#include "platform/window.h"
#include "platform/window_msg.h"
#include "script/interpreter.h"
#include "storage/datafile.h"
#include "storage/loose_files.h"
#include "core/sys_settings.h"
#include "support/epa_writer.h"
#include "support/harness.h"
#include "support/script_builder.h"
#include "support/test_folder.h"
#include "ui/menu_panel.h"
#include "ui/scroll_bar.h"

using namespace sb;

namespace {

constexpr int32_t kPlate = 7;     // the picture the slider fades
constexpr int32_t kThumbX = 440;  // the thumb at value 0; it travels 384 pixels to the right
constexpr int32_t kThumbY = 596;

class WidgetMenuSlider : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Test_Folder(std::string("e2e_widget_menu_slider_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "graph");
    Image("plate", 400, 100, 0xFF2040A0u);
    Image("track", 400, 16, 0xFF808080u);
    Image("thumb", 16, 24, 0xFFFFFFFFu);
    Image("menubar", 1280, 40, 0xFF202020u);
    Image("btn", 120, 32, 0xFFC0C0C0u);
    savedConfig = ConfigFlags;
    ConfigFlags &= ~kConfigFullScreen;
  }
  void TearDown() override {
    ConfigFlags = savedConfig;
    // The panels' images live outside the scene list: they go before graphics do, as at the
    // engine's own shutdown.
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
    GfxDevice_BindSettings(GFXSETTINGS{});
    ASSERT_EQ(Gfx_Startup("e2e", kRendererDirect3D), 1);
    GraphicDefs_LoadFile();
  }
  // The scenario: the picture, the slider (hidden), the menu with its one item, then timed waits
  // for ever (frames are drawn, so menus slide). The item's value is the handler that shows the slider.
  static ScriptBuilder Scenario() {
    ScriptBuilder s;
    const int plate = s.File("plate"), track = s.File("track"), thumb = s.File("thumb"), bar = s.File("menubar"),
              btn = s.File("btn");
    s.Op(0x01050001)  // the cursor object: presses on the thumb start drags
        .Op(0x04000004, {Imm(kPlate), static_cast<uint32_t>(plate), Imm(3)})
        .Op(0x01040118, {Imm(0), Imm(track), Imm(thumb), Imm(440), Imm(600), Imm(0), Imm(0), Imm(400), Imm(16),
                         Imm(kThumbX), Imm(kThumbY), Imm(0), Imm(0), Imm(16), Imm(24), Imm(384), Imm(0), Imm(255),
                         Imm(16), Imm(64), Imm(1), Imm(0x103), Imm(kPlate)})
        .Op(0x01040503, {Imm(0), Imm(255)})
        .Op(0x01060107, {Imm(1), static_cast<uint32_t>(bar), Imm(0), Imm(kMenuEdgeTop | kMenuEdgeHidden), Imm(8),
                         Imm(40)})
        .Op(0x0106020B, {Imm(1), Imm(0), Imm(20), Imm(4), Imm(120), Imm(32), Imm(3), static_cast<uint32_t>(btn),
                         Imm('O'), At("window")})
        .Op(0x01060502, {Imm(1)})
        .Label("idle")
        .Op(0x01000502, {Imm(1000)})
        .Op(0x01000202, {At("idle")})
        .Label("window")
        .Op(0x01040302, {Imm(0)})
        .Op(0x01000401);
    return s;
  }
  static int32_t Alpha() { return CDisplayObject::GetAlpha(SceneList_FindById(kPlate)); }
  void Move(int x, int y) { h.At(h.Passes() + 1, [x, y] { PlatHeadless_MouseMove(x, y); }); }
  void Button(bool down) {
    h.At(h.Passes() + 1, [down] { PlatHeadless_MouseButton(PLAT_VK_LBUTTON, down); });
  }

  std::filesystem::path dir;
  CHarness h;
  int32_t savedConfig = 0;
};

}  // namespace

TEST_F(WidgetMenuSlider, KeyOShowsTheSliderWhoseDragsFadeThePicturePerPass) {
  Start(Scenario());
  h.Run(3);
  ASSERT_EQ(h.WaitState(), kWaitTimed);
  CScrollBar* bar = ScrollBars[0];
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->IsShown(), 0);
  EXPECT_EQ(Alpha(), 255);

  // In a window the menu stays beyond the top edge; its key still works.
  h.Key(h.Passes() + 1, 'O');
  h.Run(1);
  EXPECT_EQ(bar->IsShown(), 1);
  EXPECT_EQ(h.WaitState(), kWaitTimed) << "the handler returned to the wait";

  // A drag of the thumb, which stands at the end (value 255): each pass of a move writes the new
  // alpha.
  constexpr int kGrip = kThumbX + 384 + 8;
  Move(kGrip, kThumbY + 12);
  h.Run(1);
  Button(true);
  h.Run(1);
  EXPECT_TRUE(bar->Dragging());
  struct STEP {
    int dx;
    int32_t alpha;
  };
  const STEP steps[] = {{-288, 63}, {-192, 127}, {100, 255}, {-1000, 0}, {-96, 191}};
  for (const STEP& s : steps) {
    SCOPED_TRACE(s.dx);
    Move(kGrip + s.dx, kThumbY + 12);
    h.Run(1);
    EXPECT_EQ(Alpha(), s.alpha);
  }
  Button(false);
  h.Run(1);
  EXPECT_FALSE(bar->Dragging());
  EXPECT_EQ(Alpha(), 191);

  // The keys go to the slider too (it takes keys): Home fades it out.
  h.Key(h.Passes() + 1, PLAT_VK_HOME);
  h.Run(1);
  EXPECT_EQ(Alpha(), 0);
}

TEST_F(WidgetMenuSlider, InFullScreenTheMenuSlidesInAtTheTopEdge) {
  Start(Scenario());
  h.Run(3);
  CMenuPanel* menu = MenuPanels_Find(1);
  ASSERT_NE(menu, nullptr);
  // What the shell does after switching to full screen.
  MenuPanels_SetAutoHide(1);
  int32_t x = 0, y = 0;
  menu->BasePosition(&x, &y);
  EXPECT_EQ(y, -40);
  // The pass that delivers the move draws the first of the five slide frames.
  Move(640, 3);
  std::vector<int32_t> ys;
  for (int i = 0; i < kMenuSlideFrames + 1; ++i) {
    h.Run(1);
    EXPECT_TRUE(menu->IsExtended());
    menu->BasePosition(&x, &y);
    ys.push_back(y);
  }
  EXPECT_EQ(ys, (std::vector<int32_t>{-31, -22, -13, -4, 0, 0})) << "steps of 9, then the remaining 4";
  // A click on the item shows the slider; the pointer going below the menu sends it back.
  Move(60, 20);
  h.Run(1);
  EXPECT_EQ(menu->Hovered(), 0);
  h.Click(h.Passes() + 1, 60, 20);
  h.Run(1);
  EXPECT_EQ(ScrollBars[0]->IsShown(), 1);
  Move(640, 400);
  h.Run(1);
  EXPECT_FALSE(menu->IsExtended());
  menu->BasePosition(&x, &y);
  EXPECT_EQ(y, -40);
}
