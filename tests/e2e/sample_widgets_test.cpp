// The sample game's window buttons, menu, opacity slider and patting scene, played through the
// real frame loop on the virtual clock: the Name button asks the friend's name, which his name
// plate then shows; the Auto button starts and stops auto mode by click and by Enter (its
// routine chimes each time it starts); Enter on the Skip button starts and stops skipping; O
// shows the slider, whose drags set the window frame's opacity pass by pass; in full screen the
// menu slides in at the top and its item shows the slider; later a drag over the girl's head
// makes her react and counts the pats, and the end of the scene takes her touch area away.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/hit_area.h"
#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "graphics/scene_list.h"
#include "platform/dialog.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "platform/window_msg.h"
#include "script/interpreter.h"
#include "vm/variables.h"
#include "core/sys_settings.h"
#include "support/harness.h"
#include "support/sample_fixture.h"
#include "text/text_box.h"
#include "text/text_system.h"
#include "ui/button.h"
#include "ui/menu_panel.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui/scroll_bar.h"
#include "ui/touch.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kWindowGroup = 2;
constexpr int32_t kNameX = 934, kAutoX = 1006, kSkipX = 1078, kButtonY = 499;
constexpr int32_t kGripX = 440 + 384 + 8, kGripY = 68;  // the slider's thumb at 255
constexpr int32_t kPats = 60;                           // b2[60]

class SampleWidgets : public SampleGameTest {
 protected:
  void SetUp() override { CopyGame("e2e_sample_widgets"); }
  void Move(int32_t x, int32_t y) { h_.At(h_.Passes() + 1, [x, y] { PlatHeadless_MouseMove(x, y); }); }
  void ClickAt(int32_t x, int32_t y) {
    const int p = h_.Passes();
    h_.At(p + 1, [x, y] { PlatHeadless_MouseMove(x, y); });
    h_.Click(p + 3, x, y);
  }
  void Enter() {
    h_.Key(h_.Passes() + 1, PLAT_VK_RETURN);
    h_.Run(2);
  }
  static std::string BoxText(int32_t id) {
    const CTextBox* b = TextBoxes_Find(id);
    std::string sjis;
    if (!b) return sjis;
    for (int32_t i = 0; i < b->cursor && i < b->cells; ++i)
      if (b->codes[static_cast<size_t>(i)]) sjis.push_back(static_cast<char>(b->codes[static_cast<size_t>(i)]));
    return sjis;
  }
  static int32_t FrameAlpha() { return CDisplayObject::GetAlpha(SceneList_FindById(static_cast<uint32_t>(VarBanks[0][41]))); }
  static bool Auto() { return (ReadControl & kReadAuto) != 0; }

};

TEST_F(SampleWidgets, WindowButtonsMenuSliderAndPatting) {
  StartStory();
  ASSERT_TRUE(h_.RunUntil([] { return ButtonGroups[kWindowGroup] && ButtonGroups[kWindowGroup]->IsShown(); }, 3000));
  EXPECT_EQ(MsgWinSaveWord, kWindowGroup) << "the window's own group";
  ASSERT_TRUE(h_.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 400));

  // Name: the dialog's answer becomes the player's name.
  PlatHeadless_QueueNameAnswer(1, "Aoi");
  ClickAt(kNameX, kButtonY);
  ASSERT_TRUE(h_.RunUntil([] { return std::string(PlayerName_Current()) == "Aoi"; }, 60));

  // Auto: a click starts it and its routine chimes; Enter on the hovered button stops it and
  // starts it again; a click stops it.
  const int chimes = h_.Count("Sound_LoadEffect");
  ClickAt(kAutoX, kButtonY);
  ASSERT_TRUE(h_.RunUntil(Auto, 20));
  h_.Run(2);
  EXPECT_EQ(h_.Count("Sound_LoadEffect"), chimes + 1) << "the mode button's routine ran";
  Enter();
  EXPECT_FALSE(Auto());
  Enter();
  EXPECT_TRUE(Auto());
  EXPECT_EQ(h_.Count("Sound_LoadEffect"), chimes + 2) << "Enter calls the routine too";
  ClickAt(kAutoX, kButtonY);
  ASSERT_TRUE(h_.RunUntil([] { return !Auto(); }, 20));

  // Skip: Enter on the hovered button starts skipping, the next Enter stops it.
  Move(kSkipX, kButtonY);
  h_.Run(2);
  ASSERT_EQ(ButtonGroups[kWindowGroup]->Hovered(), 0);
  h_.Key(h_.Passes() + 1, PLAT_VK_RETURN);
  h_.Run(1);
  EXPECT_NE(ReadControl & 0x01, 0u);
  h_.Key(h_.Passes() + 1, PLAT_VK_RETURN);
  h_.Run(1);
  EXPECT_EQ(ReadControl & 0x01, 0u);

  // O shows the slider; each pass of a drag sets the frame's opacity.
  ASSERT_NE(ScrollBars[0], nullptr);
  EXPECT_EQ(ScrollBars[0]->IsShown(), 0);
  EXPECT_EQ(FrameAlpha(), 255);
  h_.Key(h_.Passes() + 1, 'O');
  h_.Run(1);
  ASSERT_EQ(ScrollBars[0]->IsShown(), 1);
  Move(kGripX, kGripY);
  h_.Run(1);
  h_.At(h_.Passes() + 1, [] { PlatHeadless_MouseButton(PLAT_VK_LBUTTON, true); });
  h_.Run(1);
  for (const auto& [dx, alpha] : {std::pair{-192, 127}, std::pair{-1000, 0}, std::pair{-96, 191}}) {
    Move(kGripX + dx, kGripY);
    h_.Run(1);
    EXPECT_EQ(FrameAlpha(), alpha) << dx;
  }
  h_.At(h_.Passes() + 1, [] { PlatHeadless_MouseButton(PLAT_VK_LBUTTON, false); });
  h_.Key(h_.Passes() + 2, 'O');
  h_.Run(2);
  EXPECT_EQ(ScrollBars[0]->IsShown(), 0) << "O again hides it";

  // In full screen the menu waits beyond the top edge and slides in when the pointer gets there.
  CMenuPanel* menu = MenuPanels_Find(1);
  ASSERT_NE(menu, nullptr);
  MenuPanels_SetAutoHide(1);
  Move(640, 3);
  h_.Run(kMenuSlideFrames + 1);
  EXPECT_TRUE(menu->IsExtended());
  int32_t x = 0, y = 0;
  menu->BasePosition(&x, &y);
  EXPECT_EQ(y, 0);
  // Its "Window" item stands on the bar, where its definition puts it: a click shows the slider.
  ClickAt(60, 20);
  h_.Run(4);
  EXPECT_EQ(ScrollBars[0]->IsShown(), 1);
  MenuPanels_SetAutoHide(0);
  Move(640, 400);

  // The friend's plate shows the name given.
  ASSERT_TRUE(h_.RunUntil([] { return BoxText(2) == "Aoi"; }, 1500));

  // The patting scene: the girl stands with her head at (200, 190).
  ASSERT_TRUE(h_.RunUntil([] { return TouchAction && TouchAction->Active(); }, 3000));
  h_.Run(2);
  const CHitArea* area = TouchAction->HitNode();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->HitTest(200, 190, 0), 1);
  const int32_t pats = VarBanks[1][kPats];
  h_.MoveTo(h_.Passes() + 1, 200, 190);
  h_.Press(h_.Passes() + 2, 200, 190);
  h_.MoveTo(h_.Passes() + 3, 206, 194);
  h_.MoveTo(h_.Passes() + 4, 212, 190);
  h_.Release(h_.Passes() + 5, 212, 190);
  ASSERT_TRUE(h_.RunUntil([&] { return VarBanks[1][kPats] > pats; }, 10));
  EXPECT_LE(VarBanks[1][kPats], pats + 2) << "one stroke: the strokes after it are locked out";
  h_.Run(5);
  EXPECT_LE(VarBanks[1][kPats], pats + 2);
  const CDisplayObject* girl = SceneList_FindById(2);
  ASSERT_NE(girl, nullptr);
  EXPECT_STREQ(girl->source.name, "chara_girl_happy");
  EXPECT_EQ(girl->layer, kTouchLayer);
  EXPECT_EQ(area->HitTest(200, 190, 0), 1) << "the reaction's mask is painted at her place";

  // 0xF2000201 ends the scene: the touch area goes.
  ASSERT_TRUE(h_.RunUntil([] { return TouchAction == nullptr; }, 600));
  for (const CHitArea* a = HitArea_First(); a; a = a->next) EXPECT_NE(a->ownerKind, kHitOwnerTouch);
  ASSERT_NE(SceneList_FindById(2), nullptr);
  EXPECT_STRNE(SceneList_FindById(2)->source.name, "chara_girl_happy") << "she is herself again";
}

}  // namespace
