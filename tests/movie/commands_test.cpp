// The script's movie commands through the frame loop: the wait state, the music, the seen mark.
#include "movie_fixture.h"
#include "script/interpreter.h"
#include "vm/system_data.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"

namespace {

using namespace sb;

// The harness starts the engine (and binds the library) itself: only the folder is set up.
class MovieCommands : public GameFolder {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    SystemData_Load(0, 0, 16, 0);  // room for the seen marks of the script's files
  }
  void TearDown() override {
    SystemData_Free();
    GameFolder::TearDown();
  }
  void PutLibrary() {
    std::filesystem::copy_file(MORVA_BINARY_DIR "/test_plugins/film_fake.so",
                               root_ / "FilmSurface.so", std::filesystem::copy_options::overwrite_existing);
  }
};

// With the library, 0x05030002 waits in state 13 until the movie's one pass has ended; the
// music stops; 0x05030003 with keep music leaves it; 0x05030101 stops a movie at once.
TEST_F(MovieCommands, TheMovieHoldsTheWaitStateUntilItsEnd) {
  PutLibrary();
  Write("movie/a.mv", "320 240 1 1 1.0");
  StartDataFiles();
  ScriptBuilder s;
  const int32_t a = s.File("a.mv");
  s.Op(0x05030002, {a})
      .Label("after")
      .Op(kTimedWait, {sb::Imm(50)})
      .Op(0x05030003, {a, sb::Imm(1)})
      .Label("kept")
      .Op(0x05030101)
      .Label("stopped")
      .Op(kTimedWait, {sb::Imm(100)})
      .Op(kEnd);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() == kWaitMovie; }, 50));
  EXPECT_EQ(h.Count("Sound_StopBgm"), 1);  // the movie command stops the music
  const uint32_t began = PlatClock_GetTickCount();
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() != kWaitMovie; }, 500));
  EXPECT_GE(PlatClock_GetTickCount() - began, 990u);
  EXPECT_LE(PlatClock_GetTickCount() - began, 1020u);
  EXPECT_TRUE(SystemData_IsFileSeen(a));
  ASSERT_TRUE(h.RunUntil([&] { return h.Offset() >= s.LabelOffset("kept"); }, 50));
  EXPECT_EQ(h.WaitState(), kWaitMovie);
  ASSERT_TRUE(h.RunUntil([&] { return h.Offset() >= s.LabelOffset("stopped"); }, 500));
  EXPECT_NE(h.WaitState(), kWaitMovie);
  EXPECT_TRUE(Movie_IsFullScreenDone());
}

// Without a library the command sets no wait, and the file is still marked seen.
TEST_F(MovieCommands, WithoutALibraryTheScriptGoesOn) {
  Write("movie/a.mv", "320 240 1 1 1.0");
  StartDataFiles();
  ScriptBuilder s;
  const int32_t a = s.File("a.mv");
  s.Op(0x05030002, {a}).Label("after").Op(kTimedWait, {sb::Imm(100)}).Op(kEnd);
  CHarness h;
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  const bool reached = h.RunUntil([&] { return h.Offset() >= s.LabelOffset("after"); }, 50);
  ASSERT_TRUE(reached) << h.Offset() << " " << s.LabelOffset("after") << " ended " << h.Ended() << " wait " << h.WaitState();
  EXPECT_NE(h.WaitState(), kWaitMovie);
  EXPECT_TRUE(SystemData_IsFileSeen(a));
}

}  // namespace
