// The full-screen movie on the test library: starting and waiting, the end of its pass, and
// the frame the render function draws.
#include "movie_fixture.h"

namespace {

using MovieFullScreen = MovieFolder;

// A movie that never begins is given up after 501 polls 10 ms apart (5 s on the virtual
// clock) and leaves no full-screen movie; one that begins returns 1 at the first poll after.
TEST_F(MovieFullScreen, StartAndWait) {
  Movie("stuck.mv", "320 240 1 1 2.0 stuck");
  Movie("ok.mv", "320 240 1 1 2.0");
  Bind();
  const uint32_t t0 = PlatClock_GetTickCount();
  EXPECT_EQ(Movie_StartAndWait("stuck.mv"), 0);
  EXPECT_EQ(PlatClock_GetTickCount() - t0, 5000u);
  EXPECT_EQ(MovieState.fullScreen, nullptr);
  EXPECT_TRUE(Movie_IsFullScreenDone());
  EXPECT_EQ(Alive(), 0);

  const uint32_t t1 = PlatClock_GetTickCount();
  EXPECT_EQ(Movie_StartAndWait("ok.mv"), 1);
  EXPECT_EQ(PlatClock_GetTickCount() - t1, 10u);
  ASSERT_NE(MovieState.fullScreen, nullptr);
  ASSERT_NE(MovieState.fullScreen->fullScreen, nullptr);
  EXPECT_EQ(MovieState.fullScreen->fullScreen->width, 320);
  EXPECT_EQ(MovieState.fullScreen->fullScreen->one, 1);
  EXPECT_EQ(MovieState.players, nullptr);  // kept apart from the list
  EXPECT_EQ(Movie_StartAndWait("missing.mv"), 0);
  EXPECT_EQ(MovieState.fullScreen, nullptr);  // the one before stopped
}

// Done is asked once a pass: not while the movie plays, at its end once it has played once,
// never for a looping one; a stop frees it.
TEST_F(MovieFullScreen, DoneAfterOnePassUnlessLooping) {
  Movie("a.mv", "320 240 1 1 1.0");
  Bind();
  ASSERT_TRUE(Movie_PlayFullScreen("a.mv", 0));
  EXPECT_FALSE(Movie_IsFullScreenDone());
  PlatClock_AdvanceVirtual(990);
  EXPECT_FALSE(Movie_IsFullScreenDone());
  PlatClock_AdvanceVirtual(10);
  EXPECT_TRUE(Movie_IsFullScreenDone());
  ASSERT_TRUE(Movie_PlayFullScreen("a.mv", 1));
  for (int k = 0; k < 5; ++k) {
    PlatClock_AdvanceVirtual(1000);
    EXPECT_FALSE(Movie_IsFullScreenDone());
  }
  Movie_StopFullScreen();
  EXPECT_TRUE(Movie_IsFullScreenDone());
  EXPECT_EQ(Alive(), 0);
}

// The render function draws the picture centred in the 1280 x 720 game area over black,
// taking u x v of its texture; the repaint draws the same quad.
TEST_F(MovieFullScreen, TheRenderFunctionDrawsTheFrameCentred) {
  Movie("a.mv", "320 180 0.625 0.703125 2.0");  // a 512 x 256 texture
  Bind();
  ASSERT_TRUE(Movie_PlayFullScreen("a.mv", 0));
  EXPECT_EQ(MovieState.fullScreen->fullScreen->textureWidth, 512);
  EXPECT_EQ(MovieState.fullScreen->fullScreen->textureHeight, 256);
  EXPECT_EQ(Render(1), 0);
  const std::vector<uint32_t> px = TReadBackBuffer();
  ASSERT_EQ(px.size(), 1280u * 720u);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * 1280 + x] & 0xFFFFFF; };
  const uint32_t movie = 0x208028;  // the test library's colour of movie 1
  EXPECT_EQ(at(640, 360), movie);
  EXPECT_EQ(at(480, 270), movie);  // top-left pixel of the picture
  EXPECT_EQ(at(799, 449), movie);  // bottom-right
  EXPECT_EQ(at(479, 270), 0u);
  EXPECT_EQ(at(800, 449), 0u);
  EXPECT_EQ(at(480, 269), 0u);
  EXPECT_EQ(at(480, 450), 0u);
  EXPECT_EQ(Movie_RenderCallback(nullptr, 1, 1, 1, 1), 0);
}

// Without a texture the sizes come from the info; an extent of 0 takes the picture size
// instead of dividing by 0.
TEST_F(MovieFullScreen, TextureSizesWithoutATexture) {
  Movie("a.mv", "100 50 0 0.5 2.0 notexture");
  Bind();
  int32_t w = 0, h = 0, known = 0, tw = -1, th = -1;
  CMoviePlayer* p = Movie_OpenImage("a.mv", &w, &h, &known, &tw, &th, 1, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(known, 1);
  EXPECT_EQ(tw, 100);
  EXPECT_EQ(th, 100);
  Free(p);
}

}  // namespace
