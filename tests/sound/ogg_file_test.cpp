// The Ogg file classes over the data-file layer: readers against direct decodes of the same
// files, loose and inside an archive; the positioned file view; failures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "ogg_fixture.h"
#include "sound/ogg_file.h"
#include "sound/sound.h"
#include "storage/datafile.h"

namespace {

// One test variant: the sample rate and channels of the parts, and whether they lie in an archive
// or as loose files.
struct FORMAT {
  int rate;
  int channels;
  bool archived;
};

// Runs each reader test over the same three parts in every format. The tests pass the same paths
// and archive name in both layouts, so finding the data is left to the data-file layer.
class OggReaderTest : public GameFolder, public ::testing::WithParamInterface<FORMAT> {
 protected:
  void SetUp() override {
    GameFolder::SetUp();
    const FORMAT f = GetParam();
    // The parts differ in length and content, so a part that is missing, repeated or out of order
    // changes the bytes that are compared.
    intro_ = MakeOgg(f.rate, f.channels, 0.7, 300, 900, 11);
    loop_ = MakeOgg(f.rate, f.channels, 1.0, 440, 440, 12);
    outro_ = MakeOgg(f.rate, f.channels, 0.5, 900, 200, 13);
    ASSERT_FALSE(intro_.pcm.empty());
    if (f.archived) {
      Write("BGM.dat", ArchiveWriter()
                           .Add("in.ogg", intro_.ogg)
                           .Add("lp.ogg", loop_.ogg)
                           .Add("out.ogg", outro_.ogg)
                           .Build());
    } else {
      Write("bgm/in.ogg", intro_.ogg);
      Write("bgm/lp.ogg", loop_.ogg);
      Write("bgm/out.ogg", outro_.ogg);
    }
    StartDataFiles();
  }
  std::string P(const char* name) { return Path(std::string("bgm\\") + name); }

  // Reads total bytes in chunks of chunk bytes; the bytes of sound counted in *sound.
  static std::vector<uint8_t> ReadAll(COggReader& r, size_t total, uint32_t chunk, size_t* sound = nullptr) {
    // Keeps reading after a short result, so the silence behind the sound is fetched too. Read
    // returns the bytes of sound, not the bytes it filled, and their sum goes to *sound. The last
    // chunk is cut to fit: 25,000 bytes in chunks of 7,000 are read as 7,000 three times and then
    // 4,000.
    std::vector<uint8_t> out(total);
    size_t got = 0;
    for (size_t at = 0; at < total; at += chunk) {
      const uint32_t n = static_cast<uint32_t>(std::min<size_t>(chunk, total - at));
      got += r.Read(out.data() + at, n);
    }
    if (sound) *sound = got;
    return out;
  }

  OGGFIXTURE intro_, loop_, outro_;
};

TEST_P(OggReaderTest, LoopPartAloneWithCountZeroPlaysOnceThenSilence) {
  COggReader r;
  ASSERT_TRUE(r.Open("", P("lp.ogg").c_str(), nullptr, "BGM.dat"));
  // The count is the number of repeats after the first play, so 0 plays the part once. Without
  // this call the reader would loop endlessly.
  r.SetLoopCount(0);
  EXPECT_EQ(r.Channels(), GetParam().channels);
  EXPECT_EQ(r.Rate(), GetParam().rate);
  size_t sound = 0;
  // The chunk size is chosen so that the sound ends inside a chunk. At 44,100 Hz stereo the part
  // has 176,400 bytes, which leaves 1,400 for the 26th read; the rest of that read must be
  // silence.
  std::vector<uint8_t> got = ReadAll(r, loop_.pcm.size() + 20000, 7000, &sound);
  EXPECT_EQ(sound, loop_.pcm.size());
  std::vector<uint8_t> want = loop_.pcm;
  want.resize(got.size(), 0);
  EXPECT_TRUE(got == want);
  uint8_t tail[64];
  EXPECT_EQ(r.Read(tail, sizeof tail), 0u);
}

TEST_P(OggReaderTest, LoopCountTwoPlaysIntroLoopThreeTimesAndOutro) {
  COggReader r;
  ASSERT_TRUE(r.Open(P("in.ogg").c_str(), P("lp.ogg").c_str(), P("out.ogg").c_str(), "BGM.dat"));
  // Two repeats after the first play make three passes of the loop part.
  r.SetLoopCount(2);
  const std::vector<uint8_t> want =
      Concat({&intro_.pcm, &loop_.pcm, &loop_.pcm, &loop_.pcm, &outro_.pcm});
  size_t sound = 0;
  std::vector<uint8_t> got = ReadAll(r, want.size() + 4096, 44100, &sound);
  // 4,096 bytes more than the expected sound were asked for, so equality here shows that the
  // reader stopped counting at the end of the outro.
  EXPECT_EQ(sound, want.size());
  got.resize(want.size());
  EXPECT_TRUE(got == want);
  // Sizes and lengths are the sums over the parts.
  COggFile one;
  ASSERT_TRUE(one.Open(P("lp.ogg").c_str(), "BGM.dat"));
  EXPECT_EQ(one.LengthMs(), 1000);
  EXPECT_GE(one.ByteSize(), loop_.pcm.size());
  EXPECT_EQ(one.ByteSize() % 4, 0u);
  // Each part is counted once, whatever the loop count: 2,200 ms, although the reader set to two
  // repeats has just played 4,200 ms.
  EXPECT_EQ(r.LengthMs(), 700 + 1000 + 500);
}

TEST_P(OggReaderTest, EndlessCountNeverReachesTheOutro) {
  COggReader r;
  ASSERT_TRUE(r.Open(P("in.ogg").c_str(), P("lp.ogg").c_str(), P("out.ogg").c_str(), "BGM.dat"));
  // Endless is the state after Open, with no call to SetLoopCount. The outro is opened along with
  // the rest but must not appear in the five passes compared below.
  EXPECT_EQ(r.LoopCount(), -1);
  const std::vector<uint8_t> want =
      Concat({&intro_.pcm, &loop_.pcm, &loop_.pcm, &loop_.pcm, &loop_.pcm, &loop_.pcm});
  size_t sound = 0;
  std::vector<uint8_t> got = ReadAll(r, want.size(), 30000, &sound);
  EXPECT_EQ(sound, want.size());
  EXPECT_TRUE(got == want);
}

TEST_P(OggReaderTest, ListOfTwoFilesContinuesWithoutAGap) {
  VOICELIST list{};
  list.count = 2;
  std::strcpy(list.names[0], "in");
  std::strcpy(list.names[1], "out");
  COggListReader r;
  // The list holds bare names. The folder, here "bgm\", and the extension are handed over
  // separately to form each path.
  ASSERT_TRUE(r.Open(&list, "BGM.dat", P("").c_str(), ".ogg"));
  EXPECT_EQ(r.LengthMs(), 1200);
  const std::vector<uint8_t> want = Concat({&intro_.pcm, &outro_.pcm});
  std::vector<uint8_t> got(want.size() + 1000);
  size_t sound = 0;
  // The first file's length is not a multiple of 3,000, so one read has to cross into the second
  // file. Padding or a short read at the seam would shift the bytes that follow.
  for (size_t at = 0; at < got.size(); at += 3000)
    sound += r.Read(got.data() + at, static_cast<uint32_t>(std::min<size_t>(3000, got.size() - at)));
  EXPECT_EQ(sound, want.size());
  std::vector<uint8_t> padded = want;
  padded.resize(got.size(), 0);
  EXPECT_TRUE(got == padded);
}

INSTANTIATE_TEST_SUITE_P(Formats, OggReaderTest,
                         ::testing::Values(FORMAT{44100, 2, false}, FORMAT{44100, 2, true},
                                           FORMAT{22050, 1, false}, FORMAT{22050, 1, true}),
                         [](const auto& info) {
                           // The test framework accepts only letters, digits and underscores here,
                           // and each name must be unique. The second variant becomes
                           // 44100Hz2chArchived.
                           return std::to_string(info.param.rate) + "Hz" + std::to_string(info.param.channels) +
                                  (info.param.archived ? "chArchived" : "chLoose");
                         });

class OggFileTest : public GameFolder {};

TEST_F(OggFileTest, AListRecordOfTwentyOpensSixteenFiles) {
  Write("voice/v.ogg", MakeOgg(22050, 1, 0.2, 500, 500).ogg);
  StartDataFiles();
  VOICELIST list{};
  // The count claims more entries than are used. The reader cuts it to 16, which the length
  // confirms: 16 files of 200 ms give 3,200 ms.
  list.count = 20;
  for (auto& name : list.names) std::strcpy(name, "v");
  COggListReader r;
  ASSERT_TRUE(r.Open(&list, "voice.dat", Path("voice\\").c_str(), ".ogg"));
  EXPECT_EQ(r.Count(), 16);
  EXPECT_EQ(r.LengthMs(), 16 * 200);
  // An empty name among the used ones, a count of 0 and no list fail and leave it closed.
  list.count = 3;
  // With a count of 3, the third name is in use, so clearing it must fail the whole list. The
  // reader is still open from before, and the failed Open has to close that list as well.
  list.names[2][0] = '\0';
  EXPECT_FALSE(r.Open(&list, "voice.dat", Path("voice\\").c_str(), ".ogg"));
  EXPECT_FALSE(r.IsOpen());
  EXPECT_EQ(r.Count(), 0);
  list.count = 0;
  EXPECT_FALSE(r.Open(&list, "voice.dat"));
  EXPECT_FALSE(r.Open(nullptr, "voice.dat"));
}

TEST_F(OggFileTest, BinaryFileSeekCases) {
  Write("bgm/ten.bin", "0123456789");
  StartDataFiles();
  // One seek from a known start. whence is 0 for the beginning, 1 for the current position and 2
  // for the end. From 4, an offset of -9 would give -5 and is raised to 0, while +7 would give 11,
  // past the 10 bytes, and is refused. The two extreme offsets must be refused too, without
  // overflow in the sum.
  struct CASE {
    int64_t start;
    int64_t offset;
    int whence;
    int32_t result;
    int64_t position;
  } cases[] = {
      {4, 3, 0, 0, 3},     {4, 2, 1, 0, 6},   {4, -9, 1, 0, 0},   // below 0 moves to 0 and succeeds
      {4, -3, 2, 0, 7},    {4, 0, 2, 0, 10},  {4, 7, 1, -1, 4},   // past the size keeps the position
      {4, 11, 0, -1, 4},   {4, 1, 2, -1, 4},  {4, 0, 3, -1, 4},   // an unknown whence
      {4, INT64_MAX, 1, -1, 4}, {4, INT64_MIN, 0, -1, 4},
  };
  for (const CASE& c : cases) {
    // A fresh file for each row keeps one seek from affecting the next.
    CBinaryFile f;
    ASSERT_TRUE(f.Open(Path("bgm\\ten.bin").c_str(), nullptr));
    ASSERT_EQ(f.Seek(c.start, 0), 0);
    EXPECT_EQ(f.Seek(c.offset, c.whence), c.result) << c.offset << " whence " << c.whence;
    EXPECT_EQ(f.Tell(), c.position) << c.offset << " whence " << c.whence;
    char b[4] = {};
    // The byte at position p is the digit p, so reading one proves that the real position moved
    // and not just the value Tell reports. Position 10 is a valid place to stand but has no byte
    // to read.
    if (c.position < 10) {
      EXPECT_EQ(f.Read(b, 1), 1u);
      EXPECT_EQ(b[0], '0' + c.position);
    }
  }
  CBinaryFile f;
  // Before Open and after Close, Tell and Seek report -1 and Read gives 0 bytes.
  EXPECT_EQ(f.Tell(), -1);
  EXPECT_EQ(f.Seek(0, 0), -1);
  char b[16];
  EXPECT_EQ(f.Read(b, 4), 0u);
  ASSERT_TRUE(f.Open(Path("bgm\\ten.bin").c_str(), nullptr));
  EXPECT_EQ(f.Read(b, 0), 0u);
  EXPECT_EQ(f.Read(b, 16), 10u);  // cut to what is left
  EXPECT_EQ(f.Read(b, 1), 0u);
  f.Close();
  EXPECT_EQ(f.Tell(), -1);
}

TEST_F(OggFileTest, BadFilesFailAndLeaveTheObjectClosed) {
  const OGGFIXTURE good = MakeOgg(44100, 2, 0.5, 440, 440);
  // Four ways to fail: an Ogg file cut off after 3,000 bytes, text that merely begins with the Ogg
  // signature, a file of no bytes, and a name that is not written at all.
  Write("bgm/cut.ogg", std::vector<uint8_t>(good.ogg.begin(), good.ogg.begin() + 3000));
  Write("bgm/text.ogg", "OggS is how it starts, but this is text and nothing more.");
  Write("bgm/empty.ogg", "");
  Write("bgm/good.ogg", good.ogg);
  StartDataFiles();
  for (const char* name : {"bgm\\cut.ogg", "bgm\\text.ogg", "bgm\\empty.ogg", "bgm\\missing.ogg"}) {
    COggFile f;
    EXPECT_FALSE(f.Open(Path(name).c_str(), "BGM.dat")) << name;
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.ByteSize(), 0u);
    EXPECT_EQ(f.LengthMs(), 0);
    COggReader r;
    // The intro is good and the loop part is bad, so a part already opened must be given up again.
    // The later Open does the same with a good loop part and a bad outro.
    EXPECT_FALSE(r.Open(Path("bgm\\good.ogg").c_str(), Path(name).c_str(), nullptr, "BGM.dat")) << name;
    EXPECT_FALSE(r.IsOpen());
    EXPECT_EQ(r.ByteSize(), 0u);
    EXPECT_FALSE(r.Open(nullptr, Path("bgm\\good.ogg").c_str(), Path(name).c_str(), "BGM.dat")) << name;
    // Filled with ones so that the silence written by a closed reader can be seen.
    uint8_t b[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(r.Read(b, sizeof b), 0u);
    EXPECT_EQ(b[0], 0);  // the buffer is silenced all the same
  }
  COggFile f;
  EXPECT_FALSE(f.Open("", "BGM.dat"));
  EXPECT_FALSE(f.Open(nullptr, "BGM.dat"));
  COggReader r;
  // The loop part is the one a reader cannot do without. A null intro or outro is accepted in
  // other tests.
  EXPECT_FALSE(r.Open(nullptr, "", nullptr, "BGM.dat"));
  ASSERT_TRUE(f.Open(Path("bgm\\good.ogg").c_str(), "BGM.dat"));
  EXPECT_EQ(f.Channels(), 2);
  EXPECT_EQ(f.Rate(), 44100);
  EXPECT_NEAR(f.TotalSeconds(), 0.5, 1e-9);
  f.Close();
  EXPECT_EQ(f.TotalSeconds(), 0.0);
  EXPECT_EQ(f.Channels(), 0);
}

// An endless loop part that can no longer be rewound (its file was cut while it played) ends
// the loop step: the reader goes on with the outro and then silence instead of spinning.
TEST_F(OggFileTest, EndlessLoopOverAPartThatCannotRewindEnds) {
  const OGGFIXTURE loop = MakeOgg(22050, 1, 0.5, 440, 440);
  const OGGFIXTURE outro = MakeOgg(22050, 1, 0.3, 660, 660, 9);
  Write("bgm/lp.ogg", loop.ogg);
  Write("bgm/out.ogg", outro.ogg);
  StartDataFiles();
  COggReader r;
  ASSERT_TRUE(r.Open(nullptr, Path("bgm\\lp.ogg").c_str(), Path("bgm\\out.ogg").c_str(), "BGM.dat"));
  std::vector<uint8_t> b(4096);
  // Reads less than one pass of the loop part, so the file is cut while that pass is still under
  // way.
  ASSERT_EQ(r.Read(b.data(), 4096), 4096u);
  std::filesystem::resize_file(root_ / "bgm/lp.ogg", 0);
  const auto start = std::chrono::steady_clock::now();
  // Room for four passes, so an endless loop would have to rewind several times to fill it.
  std::vector<uint8_t> rest(4 * loop.pcm.size());
  const uint32_t got = r.Read(rest.data(), static_cast<uint32_t>(rest.size()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Less sound than asked for means that the looping stopped. How much of the loop part was still
  // delivered is left open, so the outro is looked for at the end of the sound, starting at got
  // minus its size.
  EXPECT_LT(got, rest.size());
  ASSERT_GE(got, outro.pcm.size());
  EXPECT_TRUE(std::equal(outro.pcm.begin(), outro.pcm.end(), rest.begin() + (got - outro.pcm.size())));
  EXPECT_EQ(r.Read(b.data(), 4096), 0u);
}

}  // namespace
