// The sample game's save as a player meets it: the first run saves at dusk and writes the
// save's thumbnail; the next run offers to resume there, with the thumbnail: left alone for
// five seconds it loads the save and the story resumes at dusk, which then ends by itself; its
// other button starts the story again and leaves the save alone. A save made newer than the
// game, loaded by the real program under a video driver that shows nothing, ends the run with
// its box's text on the error stream.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "graphics/display_object.h"
#include "graphics/gfx_device.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/graphic_def.h"
#include "graphics/scene_list.h"
#include "platform/window.h"
#include "script/interpreter.h"
#include "core/bytes.h"
#include "core/sys_settings.h"
#include "sound/sound.h"
#include "ui/button.h"
#include "game/save_state.h"
#include "support/harness.h"
#include "support/program_run.h"
#include "support/sample_fixture.h"
#include "support/scoped_env.h"
#include "support/test_folder.h"
#include "../../tools/sample_art.h"

namespace fs = std::filesystem;

namespace {

class SampleSave : public SampleGameRunsTest {
 protected:
  void SetUp() override { CopyGame("e2e_sample_save"); }

  uint32_t Pixel(int x, int y) {
    std::vector<uint32_t> px(1280 * 720);
    EXPECT_TRUE(GfxDevice_ReadBackBuffer(px.data(), 0, 0, 1280, 720, 1280 * 4));
    return px[static_cast<size_t>(y) * 1280 + x];
  }
};

// The resume offer: its two buttons (group 3) shown.
bool OfferShows() { return ButtonGroups[3] && ButtonGroups[3]->IsShown(); }

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Near(uint32_t p, int r, int g, int b) {
  return std::abs(static_cast<int>(p >> 16 & 0xFF) - r) <= 24 && std::abs(static_cast<int>(p >> 8 & 0xFF) - g) <= 24 &&
         std::abs(static_cast<int>(p & 0xFF) - b) <= 24;
}

}  // namespace

TEST_F(SampleSave, TheNextRunOffersToResumeAtDuskAndLeftAloneResumes) {
  StartRun();
  // The story lowers the music under voices, and names the scene at dusk in the caption.
  ASSERT_TRUE(h_->RunUntil([&] { return PlatHeadless_Window().titleUtf8 == "夕暮れの丘"; }, 3000));
  EXPECT_EQ(ConfigFlags >> 18 & 3, 2) << "ducking mode 1: bit 19";
  EXPECT_EQ(BgmDuckLevel, 3u);
  h_->Run(4000);
  ASSERT_TRUE(h_->Ended());
  ASSERT_TRUE(fs::exists(dir_ / "save" / "save000.sav"));
  ASSERT_TRUE(fs::exists(dir_ / "save" / "thumb000.gra"));
  EXPECT_EQ(fs::file_size(dir_ / "save" / "thumb000.gra"), 16u + 160 * 90 * 4);

  StartRun();
  ASSERT_TRUE(h_->RunUntil(OfferShows, 50));
  CDisplayObject* thumb = SceneList_FindById(9);
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->layer, 30);
  EXPECT_EQ(SceneList_FindById(1), nullptr) << "the story has not started";
  h_->Run(1);
  // The thumbnail's own picture, where it is even: low on the near hill.
  const uint32_t want = sample_art::DuskThumbnail()[80 * 160 + 80];
  EXPECT_TRUE(Near(Pixel(560 + 80, 215 + 80), want >> 16 & 0xFF, want >> 8 & 0xFF, want & 0xFF));

  // Left alone, the offer takes its default after five seconds: the save loads.
  const uint32_t shown = h_->Now();
  ASSERT_TRUE(h_->RunUntil([&] { return !OfferShows(); }, 600));
  EXPECT_GE(h_->Now() - shown, 4800u);
  EXPECT_LE(h_->Now() - shown, 5400u);
  ASSERT_TRUE(h_->RunUntil([&] { return h_->WaitState() == kWaitTimed; }, 20));
  EXPECT_EQ(SceneList_FindById(9), nullptr);
  EXPECT_EQ(ButtonGroups[3], nullptr) << "the offer's buttons went";
  int32_t cursor = 0;
  CDisplayObject* dusk = nullptr;  // the background the dusk wipe brought
  while (CDisplayObject* o = SceneList_FindByLayer(1, &cursor))
    if (!(o->cur.stateFlags & DSTATE_DELETED)) dusk = o;
  CDisplayObject* girl = SceneList_FindById(2);
  ASSERT_TRUE(dusk && girl);
  EXPECT_EQ(CDisplayObject::GetAlpha(dusk), 255);
  EXPECT_EQ(CDisplayObject::GetAlpha(girl), 255);
  EXPECT_EQ(SceneList_FindById(1), nullptr) << "the field by day had gone before the save";
  h_->Run(1);
  EXPECT_TRUE(Near(Pixel(40, 20), 34, 26, 84)) << "the dusk sky";
  EXPECT_EQ(PlatHeadless_Window().titleUtf8, "夕暮れの丘");

  h_->Run(2000);  // the evening, the mini-game corner's wait and the end
  EXPECT_TRUE(h_->Ended()) << "the story ends by itself after the load";
}

// The offer's second button starts the story from its beginning; the save stays where it was.
TEST_F(SampleSave, TheOfferStartsTheStoryAgainWhenAskedAndKeepsTheSave) {
  StartRun();
  h_->Run(40000);  // the whole story (the title movie's passes follow the wall clock)
  ASSERT_TRUE(h_->Ended());
  const std::string saved = FileBytes(dir_ / "save" / "save000.sav");
  ASSERT_FALSE(saved.empty());

  StartRun();
  ASSERT_TRUE(h_->RunUntil(OfferShows, 50));
  h_->MoveTo(h_->Passes() + 1, 640, 428);
  h_->Click(h_->Passes() + 3, 640, 428);
  ASSERT_TRUE(h_->RunUntil([&] { return !OfferShows(); }, 20));
  EXPECT_LT(h_->Now(), 2000u) << "at once, not after the five seconds";
  // The story from its start: the title movie, then the field by day.
  ASSERT_TRUE(h_->RunUntil([&] { return h_->WaitState() == kWaitMovie; }, 50));
  ASSERT_TRUE(h_->RunUntil([&] { return SceneList_FindById(1) != nullptr; }, 40000));
  EXPECT_EQ(SceneList_FindById(9), nullptr);
  EXPECT_NE(PlatHeadless_Window().titleUtf8, "夕暮れの丘");
  EXPECT_EQ(FileBytes(dir_ / "save" / "save000.sav"), saved) << "the save is kept";
}

namespace {

class SampleSaveUnattended : public SampleGameRunsTest {
 protected:
  void SetUp() override { CopyGame("e2e_sample_save_unattended", kSampleWithProgram); }
};

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace

// Scripted runs ask for SDL's dummy video driver by name. The next run offers the dusk save and
// loads it by itself after about five seconds; a save newer than the game refuses to load with a box,
// which nobody could see or answer there: its text goes to the error stream and the run ends.
TEST_F(SampleSaveUnattended, ABoxUnderADriverThatShowsNothingDoesNotWaitForAnAnswer) {
  StartRun();
  h_->Run(40000);  // the whole story (the title movie's passes follow the wall clock)
  ASSERT_TRUE(h_->Ended());
  const fs::path slot = dir_ / "save" / "save000.sav";
  std::vector<uint8_t> save = ReadFile(slot);
  SAVESTATELAYOUT layout;
  ASSERT_TRUE(SaveState_Check(save.data(), save.size(), &layout));
  // The scenario version the save was made with, raised past the game's.
  Storage_PutLeI32(save.data() + layout.block + 4, 0x7FFFFFFF);
  {
    std::ofstream f(slot, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(save.data()), static_cast<std::streamsize>(save.size()));
  }

  const fs::path log = dir_ / "stderr.txt";
  CScopedEnv guard("MORVA_INSTANCE_GUARD", ("morva-e2e-save-" + std::to_string(getpid())).c_str());
  CTestRuntimeFolder runtime;
  const pid_t pid = TestProgram_Start((dir_ / "morva").string(), false, log.string());
  ASSERT_GT(pid, 0);
  bool ended = false;
  const int code = TestProgram_Wait(pid, 120, &ended);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  ASSERT_TRUE(ended) << "the run waits for an answer nobody can give";
  EXPECT_EQ(code, 0);
  const std::vector<uint8_t> err = ReadFile(log);
  const std::string text(err.begin(), err.end());
  EXPECT_NE(text.find("MORVA: セーブデータのバージョンが現在のシナリオバージョンよりも新しいため"), std::string::npos)
      << text;
  EXPECT_EQ(ReadFile(slot), save) << "the save is kept as it was";
}
