// Movie players on the test library: the loop rule, the switch to the next clip, the loop
// controls, volume, mute, pause, device loss and list files.
#include "movie_fixture.h"

namespace {

bool Has(const std::string& log, const std::string& part) { return log.find(part) != std::string::npos; }
int Count(const std::string& log, const std::string& part) {
  int n = 0;
  for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
  return n;
}

using MoviePlayer = MovieFolder;

// Clip a (1 s) loops three times, then clip b (0.5 s) repeats until the player goes. The
// first frame of b is not shown until b reports a position above 0: a's last picture stays.
TEST_F(MoviePlayer, ListLoopsThreeTimesThenEndlesslyWithTheSwitchRule) {
  Movie("a.mv", "320 240 1 1 1.0");
  Movie("b.mv", "320 240 1 1 0.5");
  Write("graph/two.lst", List({{"a.mv", 3}, {"b.mv", -1}}, 2));
  Bind();
  int32_t w = 0, h = 0, known = 0, tw = 0, th = 0;
  CMoviePlayer* p = Movie_OpenList("two.lst", &w, &h, &known, &tw, &th);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(known, 1);
  ASSERT_TRUE(p->Start());
  ClearLog();
  // Three passes of a: two rewinds, then b starts.
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(Step(p, 1000), Texture(1));
    EXPECT_EQ(p->current, 0);
  }
  EXPECT_EQ(Count(Log(), "SetPosition(1,0.00)"), 2);
  EXPECT_EQ(Step(p, 1000), Texture(1));
  EXPECT_EQ(p->current, 1);
  EXPECT_TRUE(Has(Log(), "Play(2)"));
  // The switch: b still at 0 shows a's picture; once b moved, b's, and a stops.
  EXPECT_EQ(p->FrameTexture(), Texture(1));
  EXPECT_FALSE(Has(Log(), "Stop(1)"));
  EXPECT_EQ(Step(p, 10), Texture(2));
  EXPECT_TRUE(Has(Log(), "Stop(1)"));
  // b loops endlessly.
  ClearLog();
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Step(p, 500), Texture(2));
  EXPECT_EQ(Count(Log(), "SetPosition(2,0.00)"), 5);
  EXPECT_TRUE(p->playing);
  Free(p);
  EXPECT_EQ(Alive(), 0);
}

// A single clip played once: the player finishes, stops the clip and shows nothing more.
TEST_F(MoviePlayer, APlayerFinishesAfterItsLastClip) {
  Movie("a.mv", "64 32 0.5 0.5 1.0");
  Bind();
  int32_t w = 0, h = 0, known = 0, tw = 0, th = 0;
  CMoviePlayer* p = Movie_OpenImage("a.mv", &w, &h, &known, &tw, &th, 1, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(tw, 128);  // the texture's own size
  EXPECT_EQ(th, 64);
  EXPECT_EQ(MovieState.players, p);
  ASSERT_TRUE(p->Start());
  EXPECT_NE(Step(p, 500), nullptr);
  EXPECT_NE(Step(p, 600), nullptr);  // the frame of the pass that just ended
  EXPECT_FALSE(p->playing);
  EXPECT_TRUE(Has(Log(), "Stop(1)"));
  EXPECT_EQ(p->FrameTexture(), nullptr);
  Free(p);
  EXPECT_EQ(MovieState.players, nullptr);
}

// Loop modes: 1 on an endless clip returns current + 1 and lets the pass end; 0 moves on at
// once; a clip with a count returns 0; a null player 0.
TEST_F(MoviePlayer, LoopModes) {
  Movie("a.mv", "32 32 1 1 1.0");
  Movie("b.mv", "32 32 1 1 1.0");
  Movie("c.mv", "32 32 1 1 1.0");
  Write("graph/three.lst", List({{"a.mv", -1}, {"b.mv", 2}, {"c.mv", 1}}, 3));
  Bind();
  int32_t o[5];
  CMoviePlayer* p = Movie_OpenList("three.lst", &o[0], &o[1], &o[2], &o[3], &o[4]);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->Start());
  EXPECT_EQ(Movie_SetLoopMode(p, 1), 1);
  Step(p, 500);
  EXPECT_EQ(p->current, 0);
  Step(p, 500);
  EXPECT_EQ(p->current, 1);  // the endless clip ended after its running pass
  EXPECT_EQ(Movie_SetLoopMode(p, 1), 0);
  EXPECT_EQ(Movie_SetLoopMode(p, 0), 0);
  EXPECT_EQ(p->current, 2);  // b ended at once
  EXPECT_EQ(Movie_SetLoopMode(p, 0), 0);
  EXPECT_FALSE(p->playing);
  EXPECT_EQ(Movie_SetLoopMode(nullptr, 1), 0);
  Free(p);
}

// Jumps: to an existing clip it plays from 0; past the list the player finishes; numbers
// outside 0-31 are ignored; a finished player does not move.
TEST_F(MoviePlayer, JumpToClip) {
  Movie("a.mv", "32 32 1 1 1.0");
  Movie("b.mv", "32 32 1 1 1.0");
  Write("graph/two.lst", List({{"a.mv", -1}, {"b.mv", -1}}, 2));
  Bind();
  int32_t o[5];
  CMoviePlayer* p = Movie_OpenList("two.lst", &o[0], &o[1], &o[2], &o[3], &o[4]);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Movie_JumpToClip(p, 1), -1);  // not started: nothing happens
  ASSERT_TRUE(p->Start());
  Step(p, 300);
  ClearLog();
  EXPECT_EQ(Movie_JumpToClip(p, 1), 1);
  EXPECT_TRUE(Has(Log(), "Stop(1)"));
  EXPECT_TRUE(Has(Log(), "SetPosition(2,0.00)"));
  EXPECT_TRUE(Has(Log(), "Play(2)"));
  for (int bad : {-1, 32, 1000}) EXPECT_EQ(Movie_JumpToClip(p, bad), 1) << bad;
  EXPECT_EQ(Movie_JumpToClip(p, 5), 1);  // no clip 5: the player finishes
  EXPECT_FALSE(p->playing);
  EXPECT_EQ(Movie_JumpToClip(p, 0), 1);
  EXPECT_EQ(Movie_JumpToClip(nullptr, 0), 0);
  Free(p);
}

// Volume 5000 gives every clip -602; mute gives clip 0 of every player -10000 and unmute
// brings the volume back.
TEST_F(MoviePlayer, VolumeAndMute) {
  Movie("a.mv", "32 32 1 1 1.0");
  Movie("b.mv", "32 32 1 1 1.0");
  Write("graph/two.lst", List({{"a.mv", 1}, {"b.mv", 1}}, 2));
  Bind();
  int32_t o[5];
  CMoviePlayer* p = Movie_OpenList("two.lst", &o[0], &o[1], &o[2], &o[3], &o[4]);
  ASSERT_NE(p, nullptr);
  ClearLog();
  Movie_SetVolume(nullptr, 5000);
  EXPECT_EQ(Log(), "SetVolume(1,-602) SetVolume(2,-602) ");
  ClearLog();
  Movie_MuteAll(1);
  EXPECT_EQ(Log(), "SetVolume(1,-10000) ");
  ClearLog();
  Movie_MuteAll(0);
  EXPECT_EQ(Log(), "SetVolume(1,-602) ");
  ClearLog();
  Movie_SetVolume(p, 0);
  EXPECT_EQ(Log(), "SetVolume(1,-10000) SetVolume(2,-10000) ");
  Free(p);
}

// Pause keeps the position and resume seeks back to it; a device reset does the same around
// the library's own release and restore of every clip.
TEST_F(MoviePlayer, PauseAndDeviceLossResumeAtTheSavedPosition) {
  Movie("a.mv", "32 32 1 1 10.0");
  Bind();
  int32_t o[5];
  CMoviePlayer* p = Movie_OpenImage("a.mv", &o[0], &o[1], &o[2], &o[3], &o[4], -1, 0);
  ASSERT_NE(p, nullptr);
  Movie_PauseAll(1);  // not started: skipped
  EXPECT_FALSE(Has(Log(), "Stop(1)"));
  ASSERT_TRUE(p->Start());
  PlatClock_AdvanceVirtual(1500);
  ClearLog();
  Movie_PauseAll(1);
  PlatClock_AdvanceVirtual(5000);
  EXPECT_DOUBLE_EQ(p->GetPosition(), 1.5);
  Movie_PauseAll(0);
  EXPECT_EQ(Log(), "Stop(1) SetPosition(1,1.50) Play(1) ");
  PlatClock_AdvanceVirtual(500);
  ClearLog();
  Movie_PreRestoreAll();
  PlatClock_AdvanceVirtual(3000);
  Movie_RestoreAll();
  EXPECT_EQ(Log(), "Stop(1) PreRestore(1) Restore(1) SetVolume(1,0) SetPosition(1,2.00) Play(1) ");
  Free(p);
}

// List files: a wrong magic or a count below 1 opens nothing; a short last entry ends the list
// there; 33 entries do not fit the 32 clips and open nothing; a name filling its 32 bytes is
// read within them; a file larger than the cap is not read at all.
TEST_F(MoviePlayer, ListFiles) {
  const std::string longName(32, 'n');
  Movie("a.mv", "32 32 1 1 1.0");
  Movie(longName, "32 32 1 1 1.0");
  std::vector<std::pair<std::string, int32_t>> many(33, {"a.mv", 1});
  std::vector<uint8_t> shortList = List({{"a.mv", 1}, {"a.mv", 1}}, 2);
  shortList.resize(shortList.size() - 1);
  std::vector<uint8_t> header = List({}, 1);
  header.resize(20);
  std::vector<uint8_t> padded = List({{"a.mv", 1}}, 1);
  padded.resize(kMovieListMaxBytes, 0);
  std::vector<uint8_t> huge = padded;
  huge.push_back(0);
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    int clips;  // -1: no player
  } cases[] = {
      {"magic.lst", List({{"a.mv", 1}}, 1, "RARIVIDUVEZUX"), -1},
      {"zero.lst", List({{"a.mv", 1}}, 0), -1},
      {"negative.lst", List({{"a.mv", 1}}, -4), -1},
      {"short.lst", shortList, 1},
      {"many.lst", List(many, 33), -1},
      {"full.lst", List(std::vector<std::pair<std::string, int32_t>>(32, {"a.mv", 1}), 32), 32},
      {"long.lst", List({{longName, 1}}, 1), 1},
      {"header.lst", header, -1},
      {"padded.lst", padded, 1},
      {"huge.lst", huge, -1},  // past the cap: refused unread
  };
  for (const Case& c : cases) Write("graph/" + std::string(c.name), c.data);
  Bind();
  for (const Case& c : cases) {
    int32_t o[5];
    CMoviePlayer* p = Movie_OpenList(c.name, &o[0], &o[1], &o[2], &o[3], &o[4]);
    int clips = -1;
    if (p) {
      clips = 0;
      for (FILMMOVIE* m : p->clips) clips += m != nullptr;
    }
    EXPECT_EQ(clips, c.clips) << c.name;
    Free(p);
    EXPECT_EQ(Alive(), 0) << c.name;
  }
  int32_t o[5];
  EXPECT_EQ(Movie_OpenList("missing.lst", &o[0], &o[1], &o[2], &o[3], &o[4]), nullptr);
}

// A movie inside movie.dat goes to the library as a descriptor and the entry's offset.
TEST_F(MoviePlayer, AMovieInsideTheArchive) {
  ArchiveWriter().Add("other.bin", std::string(100, 'x')).Add("in.mv", "48 16 1 1 2.0").WriteTo(Path("movie.dat"));
  Bind();
  int32_t w = 0, h = 0, known = 0, tw = 0, th = 0;
  CMoviePlayer* p = Movie_OpenImage("in.mv", &w, &h, &known, &tw, &th, 1, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 16);
  EXPECT_TRUE(Has(Log(), "CreateByHandle(1,movie.dat,0)"));
  Free(p);
}

// No library, or one missing an export: nothing opens and there is no full-screen movie.
TEST_F(MoviePlayer, WithoutALibraryNothingOpens) {
  Movie("a.mv", "32 32 1 1 1.0");
  for (const char* variant : {"", "film_fake_partial"}) {
    if (variant[0]) {
      std::filesystem::copy_file(std::string(MORVA_BINARY_DIR) + "/test_plugins/" + variant + ".so",
                                 root_ / "FilmSurface.so", std::filesystem::copy_options::overwrite_existing);
    }
    StartDataFiles();
    Movie_BindLibrary(0, 1);
    EXPECT_FALSE(Movie_IsLibraryBound()) << variant;
    int32_t o[5];
    EXPECT_EQ(Movie_OpenImage("a.mv", &o[0], &o[1], &o[2], &o[3], &o[4], 1, 0), nullptr);
    EXPECT_FALSE(Movie_PlayFullScreen("a.mv", 0));
    EXPECT_TRUE(Movie_IsFullScreenDone());
    EXPECT_EQ(Movie_StartAndWait("a.mv"), 0);
    Movie_UnbindLibrary();
  }
}

TEST(MovieListParse, SizesAreChecked) {
  std::vector<MOVIELISTENTRY> out;
  const uint8_t tiny[4] = {'R', 'A', 'R', 'I'};
  EXPECT_FALSE(Movie_ParseList(tiny, sizeof tiny, &out));
  EXPECT_FALSE(Movie_ParseList(nullptr, 0, &out));
  std::vector<uint8_t> huge = MovieFolder::List({{"a", 7}}, 0x7FFFFFFF);
  ASSERT_TRUE(Movie_ParseList(huge.data(), huge.size(), &out));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_STREQ(out[0].name, "a");
  EXPECT_EQ(out[0].loopCount, 7);
}

}  // namespace
