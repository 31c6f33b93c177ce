// The sample game's question, played through the real frame loop on the virtual clock: the
// "Talk" bubble beside the girl is pressed, she asks with two answers in painted frames, the
// second is clicked, her reply follows, the story goes on to its end, and the answer given is
// kept in the saved system data. Left alone, the bubble asks nothing (the other sample tests).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "app/app_startup.h"
#include "core/base_folder.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/graphic_def.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "script/interpreter.h"
#include "core/sys_settings.h"
#include "vm/system_data.h"
#include "support/harness.h"
#include "support/sample_fixture.h"
#include "text/text_box.h"
#include "text/text_system.h"
#include "ui/button.h"
#include "ui/choice_list.h"

namespace fs = std::filesystem;

namespace {

class SampleChoice : public SampleGameTest {
 protected:
  void SetUp() override { CopyGame("e2e_sample_choice"); }
  // The pointer moves to (x, y), then a click there.
  void ClickAt(int32_t x, int32_t y) {
    const int p = h_.Passes();
    h_.At(p + 1, [x, y] { PlatHeadless_MouseMove(x, y); });
    h_.Click(p + 3, x, y);
  }
  static std::string Text(const CTextBox* b) {
    std::string sjis;
    for (int32_t i = 0; i < b->cursor && i < b->cells; ++i)
      if (b->codes[static_cast<size_t>(i)]) sjis.push_back(static_cast<char>(b->codes[static_cast<size_t>(i)]));
    return sjis;
  }

};

std::string S(const char* utf8) { return PlatText_Utf8ToSjis(utf8); }

TEST_F(SampleChoice, TheBubbleAsksAndTheSecondAnswerIsKept) {
  StartStory();
  ASSERT_TRUE(h_.RunUntil([] { return ButtonGroups[1] && ButtonGroups[1]->IsShown(); }, 1500));
  // Shown with its appear state over at once (its picture has no animation); pressed while the
  // first line waits for the reader.
  ASSERT_TRUE(h_.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 400));
  ClickAt(840, 120);
  ASSERT_TRUE(h_.RunUntil([] { return InterpreterState.waitState == kWaitChoice; }, 100));
  EXPECT_EQ(ButtonGroups[1], nullptr) << "close mode 0: the pressed group goes";
  ASSERT_NE(ChoiceList, nullptr);
  ASSERT_EQ(ChoiceList->ChoiceCount(), 2);
  EXPECT_TRUE(ChoiceList->IsShown());
  EXPECT_FALSE(ChoiceList->IsTakenStyle(1));
  const CTextBox* question = TextBoxes_Find(3);
  ASSERT_NE(question, nullptr);

  int32_t r[4];
  ASSERT_TRUE(ChoiceList->GetRect(1, r));
  EXPECT_EQ(r[1], 251);  // two choices: the second row
  ClickAt((r[0] + r[2]) / 2, (r[1] + r[3]) / 2);
  ASSERT_TRUE(h_.RunUntil([] { return ChoiceList == nullptr; }, 100));
  ASSERT_TRUE(h_.RunUntil([] { return InterpreterState.waitState == kWaitClick; }, 400))
      << "wait state " << InterpreterState.waitState;
  const CTextBox* reply = TextBoxes_Find(3);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(Text(reply), S("「もうすぐ見られるよ。一緒に待とう」"));
  EXPECT_TRUE(SystemData_IsChoiceTaken(2));
  EXPECT_FALSE(SystemData_IsChoiceTaken(1));

  // The story goes on where it was, and ends by itself.
  h_.Run(20000);
  EXPECT_TRUE(h_.Ended());
  EXPECT_EQ(TextBoxes_Find(3), nullptr);

  // The saved system data keeps the answer for the next run's taken style.
  Plat_SelectBackend(PlatBackend::Headless);
  BaseFolder = dir_.string() + "/";
  App_OpenDataFiles();
  ASSERT_TRUE(App_LoadScripts());
  EXPECT_TRUE(SystemData_IsChoiceTaken(2));
  EXPECT_FALSE(SystemData_IsChoiceTaken(1));
  SystemData_Free();
  App_CloseDataFiles();
}

}  // namespace
