// The project's movie library on the sample game's title movie (built by the sample-game
// builder and encoded by the real encoders): the pictures due at set times reach the back
// buffer centred, close to the painted source (the coding is lossy), from the archive and
// loose alike; and the movie's sound is mixed while the script waits for it.
#include <cmath>
#include <fstream>
#include <string>

#include "../../tools/sample_movie.h"
#include "movie_fixture.h"
#include "platform/sound/sound_device.h"
#include "script/interpreter.h"
#include "storage/datafile.h"
#include "support/harness.h"
#include "support/opcodes.h"
#include "support/script_builder.h"
#include "support/test_folder.h"

namespace {

const std::string kGame = std::string(MORVA_BINARY_DIR) + "/game/";

// PSNR of the centred picture in the back buffer against painted picture n.
double Psnr(const std::vector<uint32_t>& screen, int n) {
  const std::vector<uint32_t> want = sample_movie::Frame(n);
  const int x0 = (1280 - sample_movie::kWidth) / 2, y0 = (720 - sample_movie::kHeight) / 2;
  double se = 0;
  for (int y = 0; y < sample_movie::kHeight; ++y)
    for (int x = 0; x < sample_movie::kWidth; ++x) {
      const uint32_t a = screen[static_cast<size_t>(y0 + y) * 1280 + x0 + x];
      const uint32_t b = want[static_cast<size_t>(y) * sample_movie::kWidth + x];
      for (int sh : {0, 8, 16}) {
        const double d = static_cast<double>((a >> sh) & 0xFF) - static_cast<double>((b >> sh) & 0xFF);
        se += d * d;
      }
    }
  const double mse = se / (3.0 * sample_movie::kWidth * sample_movie::kHeight);
  return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

class RealMovie : public MovieFolder {
 protected:
  // The title movie loose below "movie", taken out of the built movie.dat.
  void PutLoose() {
    DATAFILE* f = DataFile_OpenEntry((kGame + "movie/" + sample_movie::kName).c_str(), (kGame + "movie.dat").c_str());
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(DataFile_GetSize(f));
    ASSERT_TRUE(DataFile_ReadAll(f, bytes.data()));
    DataFile_Close(f);
    Write(std::string("movie/").append(sample_movie::kName), bytes);
  }
  // Plays the movie full-screen and gives the PSNR of the pictures due at four times.
  std::vector<double> Play() {
    std::vector<double> out;
    const uint32_t start = PlatClock_GetTickCount();
    EXPECT_TRUE(Movie_PlayFullScreen(sample_movie::kName, 0));
    for (int n : {7, 22, 37, 52}) {
      // Halfway through picture n.
      const uint32_t due = static_cast<uint32_t>((n + 0.5) * 1000.0 / sample_movie::kFps);
      PlatClock_SetVirtual(start + due);
      EXPECT_FALSE(Movie_IsFullScreenDone()) << n;
      out.push_back(Psnr(TReadBackBuffer(), n));
    }
    PlatClock_SetVirtual(start + 4100);
    EXPECT_TRUE(Movie_IsFullScreenDone());
    Movie_StopFullScreen();
    return out;
  }
};

TEST_F(RealMovie, PicturesAreCentredAndCloseToTheSourceFromTheArchiveAndLoose) {
  std::filesystem::copy_file(kGame + "movie.dat", root_ / "movie.dat");
  BindFrom(kGame + "FilmSurface.so");
  ASSERT_TRUE(Movie_IsLibraryBound());
  const std::vector<double> packed = Play();
  for (double p : packed) EXPECT_GT(p, 35.0);
  std::filesystem::remove(root_ / "movie.dat");
  PutLoose();
  const std::vector<double> loose = Play();
  EXPECT_EQ(loose, packed);
  // A picture from another time is clearly worse: the test sees the right picture.
  EXPECT_TRUE(Movie_PlayFullScreen(sample_movie::kName, 0));
  PlatClock_AdvanceVirtual(3500);
  Movie_IsFullScreenDone();
  EXPECT_LT(Psnr(TReadBackBuffer(), 7), packed[0] - 5.0);
}

// Whether the decoder is in the process's memory.
bool DecoderMapped() {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find("libavcodec") != std::string::npos) return true;
  return false;
}

// Once the last movie is gone the library and its decoder are unloaded; the next movie loads
// them again and plays as the first did, and a player shown as an image holds them as well.
TEST_F(RealMovie, TheLibraryIsLetGoAfterTheLastMovieAndComesBackForTheNext) {
  std::filesystem::copy_file(kGame + "movie.dat", root_ / "movie.dat");
  BindFrom(kGame + "FilmSurface.so");
  ASSERT_TRUE(Movie_IsLibraryBound()) << "the load begun in the background is waited for";
  EXPECT_TRUE(DecoderMapped());
  const std::vector<double> first = Play();
  EXPECT_FALSE(Movie_IsLibraryBound());
  EXPECT_EQ(MovieState.module, nullptr);
  EXPECT_FALSE(DecoderMapped());
  EXPECT_EQ(Play(), first) << "loaded again, the movie shows the same pictures";
  EXPECT_FALSE(DecoderMapped());

  int32_t o[5];
  CMoviePlayer* image = Movie_OpenImage(sample_movie::kName, &o[0], &o[1], &o[2], &o[3], &o[4], 1, 0);
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(Movie_PlayFullScreen(sample_movie::kName, 0));
  Movie_StopFullScreen();
  EXPECT_TRUE(DecoderMapped()) << "the image still plays";
  EXPECT_TRUE(image->Start());
  Free(image);
  EXPECT_FALSE(DecoderMapped());
  // A movie that does not open leaves nothing loaded either.
  EXPECT_FALSE(Movie_PlayFullScreen("missing.webm", 0));
  EXPECT_FALSE(DecoderMapped());
}

// Not a movie, a cut movie, or an empty file: nothing opens.
TEST_F(RealMovie, DamagedFilesDoNotOpen) {
  PutLoose();
  const std::string good = ReadBack(std::string("movie/").append(sample_movie::kName));
  Write("movie/empty.webm", std::string());
  Write("movie/text.webm", std::string("not a movie at all"));
  Write("movie/cut.webm", good.substr(0, 200));
  BindFrom(kGame + "FilmSurface.so");
  for (const char* name : {"empty.webm", "text.webm", "cut.webm", "missing.webm"}) {
    int32_t o[5];
    CMoviePlayer* p = Movie_OpenImage(name, &o[0], &o[1], &o[2], &o[3], &o[4], 1, 0);
    EXPECT_EQ(p, nullptr) << name;
    Free(p);
  }
}

// Through the frame loop with the sound thread: the script waits in state 13 for the whole
// movie, and the movie's sound is in the mix while it plays.
TEST(RealMovieThread, TheSampleMovieHoldsTheWaitAndIsHeard) {
  CHarness h;
  const std::filesystem::path root = Test_Folder("morva_real_movie");
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  std::filesystem::copy_file(kGame + "movie.dat", root / "movie.dat");
  std::filesystem::copy_file(kGame + "FilmSurface.so", root / "FilmSurface.so");
  BaseFolder = root.string() + "/";
  ScriptBuilder s;
  const int32_t file = s.File(sample_movie::kName);
  s.Op(0x05030002, {file}).Op(sb::kTimedWait, {sb::Imm(100)}).Op(sb::kEnd);
  ASSERT_TRUE(h.Load(s));
  ASSERT_TRUE(h.Start());
  ASSERT_TRUE(h.RunUntil([&] { return h.WaitState() == kWaitMovie; }, 20));
  const uint32_t began = PlatClock_GetTickCount();
  int64_t energy = 0;
  while (h.WaitState() == kWaitMovie && PlatClock_GetTickCount() - began < 6000) {
    h.Run(1);
    int16_t chunk[2 * 441];
    PlatSound_RenderHeadless(chunk, 441);
    for (int16_t v : chunk) energy += std::abs(v);
  }
  const uint32_t took = PlatClock_GetTickCount() - began;
  EXPECT_NE(h.WaitState(), kWaitMovie);
  EXPECT_GE(took, 3950u);
  EXPECT_LE(took, 4200u);
  EXPECT_GT(energy, 1000000) << "the chord is mixed";
  h.Run(5);
  std::filesystem::remove_all(root);
}

}  // namespace
