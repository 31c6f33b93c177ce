// The sound thread's music and voice players, stepped on the virtual clock with the mix pulled.
#include "thread_fixture.h"

namespace {

class SoundThreadStream : public SoundThreadFixture {};

// A looping WAV music with loop points: the first pass from `start`, then `loop` to `end`
// again and again, sample for sample across ring wraps (12 s > the 9 s ring). Passes longer
// than a refill, and passes of a few hundred frames or one (many to a refill, copied after the
// first, ending anywhere in a refill).
struct LOOPPOINTS {
  uint32_t start, loop, end;  // frames
};
class SoundThreadWavLoop : public SoundThreadFixture, public ::testing::WithParamInterface<LOOPPOINTS> {};

TEST_P(SoundThreadWavLoop, LoopingWavMusicFollowsItsLoopPoints) {
  const LOOPPOINTS c = GetParam();
  const uint32_t frames = 44100 * 5;  // 5 s of a ramp no two frames of which are alike nearby
  std::vector<int16_t> pcm(frames * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    pcm[i * 2] = static_cast<int16_t>((i * 7) & 0x7FFF);
    pcm[i * 2 + 1] = static_cast<int16_t>(-static_cast<int32_t>((i * 3) & 0x3FFF));
  }
  Write("bgm/theme.wav", WavImage(Pcm16Bytes(pcm), 1, 2, 44100, 16, 3));  // a padded odd chunk first
  const uint32_t header = 12 + 8 + 4 + 8 + 16 + 8;
  const uint32_t start = header + 4 * c.start, loop = header + 4 * c.loop, end = header + 4 * c.end;
  ini_ = "[THEME]\nsrc = theme.wav\nstart = " + std::to_string(start) + "\nloop = " + std::to_string(loop) +
         "\nend = " + std::to_string(end) + "\n";
  StartThread();
  Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>("THEME"), 1);
  Serve(SNDM_STARTBGM);
  ASSERT_EQ(t_.playing, 1);
  const std::vector<int16_t> got = Pull(12000);
  std::vector<int16_t> want;
  auto splice = [&](uint32_t from, uint32_t to) {
    want.insert(want.end(), pcm.begin() + (from - header) / 2, pcm.begin() + (to - header) / 2);
  };
  splice(start, end);
  while (want.size() < got.size()) splice(loop, end);
  want.resize(got.size());
  size_t firstBad = 0;
  while (firstBad < got.size() && got[firstBad] == want[firstBad]) ++firstBad;
  EXPECT_EQ(firstBad, got.size()) << "first differing frame " << firstBad / 2;
}

INSTANTIATE_TEST_SUITE_P(Passes, SoundThreadWavLoop,
                         ::testing::Values(LOOPPOINTS{10000, 50000, 150000}, LOOPPOINTS{7, 1000, 1333},
                                           LOOPPOINTS{0, 0, 1}));

// Without the loop flag a music with loop count 2 stops once its position passes its length
// (intro, loop part and outro once each), though the reader would decode the loop part thrice.
TEST_F(SoundThreadStream, NonLoopingOggMusicStopsAtItsLength) {
  const OGGFIXTURE intro = MakeOgg(44100, 2, 0.5, 300, 600, 21);
  const OGGFIXTURE loop = MakeOgg(44100, 2, 1.0, 440, 440, 22);
  const OGGFIXTURE outro = MakeOgg(44100, 2, 0.5, 600, 200, 23);
  Write("BGM.dat", ArchiveWriter().Add("i.ogg", intro.ogg).Add("l.ogg", loop.ogg).Add("o.ogg", outro.ogg).Build());
  ini_ = "[SONG]\nis_ogg = 1\nogg_intro_src = i.ogg\nogg_loop_src = l.ogg\nogg_outro_src = o.ogg\nlcount = 2\n";
  StartThread();
  Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>("SONG"), 0);
  Serve(SNDM_STARTBGM);
  ASSERT_EQ(t_.musicA->LengthMs(), 2000);
  const std::vector<int16_t> got = Pull(4000);
  const std::vector<int16_t> want = Samples(Concat({&intro.pcm, &loop.pcm, &loop.pcm, &loop.pcm, &outro.pcm}));
  const size_t cut = 44100 * 2 * 19 / 10;  // 1.9 s
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + cut, want.begin()));
  EXPECT_FALSE(t_.musicA->IsPlaying());
  const size_t quiet = 44100 * 2 * 21 / 10;  // from 2.1 s on
  EXPECT_TRUE(std::all_of(got.begin() + quiet, got.end(), [](int16_t s) { return s == 0; }));
}

TEST_F(SoundThreadStream, MonoVoiceAt22kHzComesOutAsDoubledStereoFrames) {
  const OGGFIXTURE v = MakeOgg(22050, 1, 0.6, 500, 900, 31);
  Write("voice/v1.ogg", v.ogg);
  StartThread();
  VOICEREQUEST req{"v1", 0, 0, 5, 10000, 0, 0};
  Serve(SNDM_PLAYVOICE, reinterpret_cast<uintptr_t>(&req));
  EXPECT_TRUE(PlatEvent_Wait(SoundClient.voiceAnswer, 0));
  EXPECT_EQ(req.result, 600);
  const std::vector<int16_t> got = Pull(800);
  const std::vector<int16_t> src = Samples(v.pcm);
  for (size_t i = 0; i < src.size() * 2; ++i) {
    ASSERT_EQ(got[i * 2], src[i / 2]) << i;
    ASSERT_EQ(got[i * 2 + 1], src[i / 2]) << i;
  }
  EXPECT_TRUE(std::all_of(got.begin() + static_cast<long>(src.size() * 4), got.end(), [](int16_t s) { return s == 0; }));
  EXPECT_EQ(t_.voices, nullptr) << "a voice that ended is destroyed";
  // A voice that cannot be opened answers 0 and leaves nothing behind.
  VOICEREQUEST missing{"nothing", 0, 0, -1, 10000, 0, 0};
  Serve(SNDM_PLAYVOICE, reinterpret_cast<uintptr_t>(&missing));
  EXPECT_EQ(missing.result, 0);
  EXPECT_EQ(t_.voices, nullptr);
}

// Duck word 2 lowers the music from 10000 to 5000 in five ticks while a voice plays, and it
// rises back in five ticks after the voice ends.
TEST_F(SoundThreadStream, DuckWordTwoLowersTheMusicInFiveTicksAndBack) {
  Write("bgm/m.ogg", MakeOgg(44100, 2, 1.0, 440, 440).ogg);
  Write("voice/v.ogg", MakeOgg(22050, 1, 0.5, 700, 700).ogg);
  StartThread();
  Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>("m"), 1);
  Serve(SNDM_STARTBGM);
  VOICEREQUEST req{"v", 2, 0, 1, 10000, 0, 0};
  Post(SNDM_PLAYVOICE, reinterpret_cast<uintptr_t>(&req));
  std::vector<int32_t> seen;
  for (int i = 0; i < 8; ++i) {
    SoundThread_Step(&t_);
    seen.push_back(t_.musicA->DuckVolume());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{9000, 8000, 7000, 6000, 5000, 5000, 5000, 5000}));
  EXPECT_EQ(t_.musicA->EffectiveVolume(), 5000);
  EXPECT_EQ(SoundThread_TimeoutMs(), 300u) << "the fast tick ends with the ramp";
  Post(SNDM_STOPVOICE, 0, 1);
  seen.clear();
  for (int i = 0; i < 7; ++i) {
    SoundThread_Step(&t_);
    seen.push_back(t_.musicA->DuckVolume());
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{5000, 6000, 7000, 8000, 9000, 10000, 10000}));
  EXPECT_EQ(t_.musicA->EffectiveVolume(), 10000);
}

TEST_F(SoundThreadStream, LeadInReadsMinus120FramesThenZero) {
  const OGGFIXTURE m = MakeOgg(44100, 2, 1.0, 440, 440);
  Write("bgm/m.ogg", m.ogg);
  StartThread();
  BGMLEADINREQUEST req{"m", 2000, nullptr};
  Serve(SNDM_LOADBGMLEADIN, reinterpret_cast<uintptr_t>("m"), reinterpret_cast<intptr_t>(&req));
  ASSERT_EQ(req.player, t_.musicA.get());
  Serve(SNDM_STARTBGM);
  EXPECT_EQ(req.player->GetPositionFrames(), -120);
  const std::vector<int16_t> got = Pull(2000);
  EXPECT_EQ(req.player->GetPositionFrames(), 0);
  EXPECT_TRUE(std::all_of(got.begin(), got.end(), [](int16_t s) { return s == 0; }));
  const std::vector<int16_t> next = Pull(100);
  const std::vector<int16_t> src = Samples(m.pcm);
  EXPECT_TRUE(std::equal(next.begin(), next.end(), src.begin()));
}

// The ring holds nine seconds; the thread counts a lap when it handles the cursor's notice.
// A thread held back past the ring's end must not turn the music's clock back by a lap.
TEST_F(SoundThreadStream, ThePositionGoesOnWhileALapIsNotYetCounted) {
  Write("bgm/m.ogg", MakeOgg(44100, 2, 1.0, 440, 440).ogg);
  StartThread();
  Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>("m"), 1);  // looping
  Serve(SNDM_STARTBGM);
  Pull(8900);
  const int32_t before = t_.musicA->GetPositionFrames();
  EXPECT_EQ(before, 534);
  for (int i = 0; i < 20; ++i) {  // 200 ms played, over the ring's end, with the thread held
    int16_t chunk[441 * 2];
    ASSERT_EQ(PlatSound_RenderHeadless(chunk, 441), SndResult::Ok);
  }
  EXPECT_EQ(t_.musicA->GetPositionFrames(), 546);
  EXPECT_EQ(t_.musicA->GetPositionMs(), 9100);
  Pull(100);  // the thread catches up and counts the lap once
  EXPECT_EQ(t_.musicA->GetPositionFrames(), 552);
}

TEST_F(SoundThreadStream, LoadsAlternateAndACrossFadeHandsOver) {
  Write("bgm/one.ogg", MakeOgg(44100, 2, 1.0, 440, 440).ogg);
  Write("bgm/two.ogg", MakeOgg(22050, 1, 1.0, 660, 660).ogg);
  StartThread();
  Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>("one"), 1);
  EXPECT_TRUE(PlatEvent_Wait(SoundClient.bgmLoaded, 0));
  EXPECT_EQ(t_.loaded, 1);
  Serve(SNDM_STARTBGM);
  EXPECT_EQ(t_.playing, 1);
  Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>("two"), 1);
  EXPECT_EQ(t_.loaded, 2) << "A plays, so the load goes to B";
  Serve(SNDM_CROSSFADEBGM, 0, 1000);
  EXPECT_EQ(t_.playing, 2);
  EXPECT_TRUE(t_.musicA->IsPlaying());
  Pull(500);
  EXPECT_GT(t_.musicB->FadeVolume(), 3000);
  EXPECT_LT(t_.musicB->FadeVolume(), 7000);
  EXPECT_LT(t_.musicA->FadeVolume(), 7000);
  Pull(600);
  EXPECT_FALSE(t_.musicA->IsPlaying());
  EXPECT_TRUE(t_.musicB->IsPlaying());
  EXPECT_EQ(t_.musicB->EffectiveVolume(), 10000);
  Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>("one"), 1);
  EXPECT_EQ(t_.loaded, 1) << "B plays, so the next load goes to A";
  // A load that fails leaves that player closed: the start that follows plays nothing.
  Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>("missing"), 1);
  Serve(SNDM_STARTBGM);
  EXPECT_EQ(t_.playing, 0);
  EXPECT_FALSE(t_.musicA->IsPlaying());
  EXPECT_FALSE(t_.musicB->IsPlaying());
}

// Pause bits of a player: mode 0 toggles, mode 1 holds; the music plays only with neither.
TEST_F(SoundThreadStream, PauseTogglesAndHolds) {
  Write("bgm/m.ogg", MakeOgg(44100, 2, 1.0, 440, 440).ogg);
  StartThread();
  Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>("m"), 1);
  Serve(SNDM_STARTBGM);
  CSndBuffer* buffer = nullptr;
  (void)buffer;
  struct STEP {
    uint32_t msg;
    int32_t wp, lp;
    uint32_t bits;
  } steps[] = {
      {SNDM_PAUSEBGM, 0, 0, 1}, {SNDM_PAUSEBGM, 0, 0, 0},  // toggled twice: plays
      {SNDM_PAUSEBGM, 1, 1, 2}, {SNDM_PAUSEBGM, 0, 0, 3},  // held, then toggled
      {SNDM_PAUSEBGM, 0, 0, 2},                            // the toggle clears, the hold stays
      {SNDM_PAUSEALL, 0, 1, 2}, {SNDM_PAUSEALL, 0, 0, 0},  // the global resume clears the hold
  };
  for (const STEP& s : steps) {
    Serve(s.msg, static_cast<uintptr_t>(s.wp), s.lp);
    EXPECT_EQ(t_.musicA->PauseBits(), s.bits) << std::hex << s.msg << " " << s.wp << " " << s.lp;
  }
  const std::vector<int16_t> got = Pull(50);
  EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](int16_t v) { return v != 0; }));
  Serve(SNDM_PAUSEBGM, 0, 0);
  const std::vector<int16_t> quiet = Pull(50);
  EXPECT_TRUE(std::all_of(quiet.begin(), quiet.end(), [](int16_t v) { return v == 0; }));
}

// Stream WAV sources: only 16-bit PCM and 8-bit mu-law play; mu-law is expanded by the table.
TEST_F(SoundThreadStream, WavFormatsThatPlayAndThoseRefused) {
  std::vector<uint8_t> mulaw = {0x00, 0x7F, 0x80, 0xFF, 0x10, 0x90};
  Write("bgm/mu.wav", WavImage(mulaw, 7, 1, 44100, 8, 0, 2));
  Write("bgm/float.wav", WavImage(std::vector<uint8_t>(64, 0), 3, 2, 44100, 32));
  Write("bgm/pcm8.wav", WavImage(std::vector<uint8_t>(64, 0x80), 1, 1, 44100, 8));
  Write("bgm/six.wav", WavImage(std::vector<uint8_t>(64, 0), 1, 6, 44100, 16));
  StartThread();
  for (const char* refused : {"float", "pcm8", "six"}) {
    Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>(refused), 0);
    EXPECT_FALSE(t_.musicA->IsOpen()) << refused;
  }
  Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>("mu"), 0);
  ASSERT_TRUE(t_.musicA->IsOpen());
  const uint8_t* staged = t_.musicA->Staging();
  const int16_t want[] = {-32124, 0, 32124, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(static_cast<int16_t>(Storage_GetLe16(staged + i * 4)), want[i]) << i;
    EXPECT_EQ(static_cast<int16_t>(Storage_GetLe16(staged + i * 4 + 2)), want[i]) << i;
  }
}

// A source at 48 kHz is resampled to 44.1 kHz: three seconds of it fill the staging block.
TEST_F(SoundThreadStream, ARateOtherThan44Or22IsResampled) {
  std::vector<int16_t> pcm(48000 * 4 * 2);
  for (size_t i = 0; i < pcm.size() / 2; ++i) pcm[i * 2] = pcm[i * 2 + 1] = static_cast<int16_t>(i);  // a ramp
  Write("bgm/hi.wav", WavImage(Pcm16Bytes(pcm), 1, 2, 48000, 16));
  StartThread();
  Serve(SNDM_LOADBGM, reinterpret_cast<uintptr_t>("hi"), 0);
  ASSERT_TRUE(t_.musicA->IsOpen());
  const uint8_t* staged = t_.musicA->Staging();
  // Output frame j lies at source frame j * 48000 / 44100.
  for (uint32_t j : {0u, 1u, 441u, 44100u, 132299u}) {
    const int32_t expect = static_cast<int16_t>(static_cast<uint32_t>(uint64_t{j} * 48000 / 44100));
    EXPECT_NEAR(static_cast<int16_t>(Storage_GetLe16(staged + j * 4)), expect, 1) << j;
  }
}

}  // namespace
