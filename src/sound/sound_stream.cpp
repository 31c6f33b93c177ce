/*
 * Plays one music or voice source through a looping three-segment ring buffer. CreateBuffer must
 * succeed before a source can be opened; opening picks a WAV file, an ogg reader or a voice list,
 * and from then on DecodeNext turns three seconds of it into 44.1 kHz stereo in the staging block
 * and WriteSegment copies that block into the ring. The staged flag passes the block from one step
 * to the other. Tick moves fades and ducking along, feeds them into the volume chain and stops a
 * stream that has reached its end. The public operations hold the player's lock, and the private
 * helpers rely on their caller holding it.
 */
#include "sound/sound_stream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/base_folder.h"
#include "platform/clock.h"
#include "platform/crt.h"
#include "platform/sound/sound_device.h"
#include "sound/sound.h"
#include "sound/sound_protocol.h"
#include "sound/sound_thread.h"
#include "core/bytes.h"
#include "storage/datafile.h"
#include "storage/def_reader.h"

namespace {

constexpr uint32_t kOutFrames = kStreamSegmentBytes / 4;  // 132,300 frames of three seconds
constexpr int32_t kMaxNameChars = 64;
constexpr uint32_t kWavHeaderBytes = 256;

// G.711 mu-law to a 16-bit sample (0x00 -> -32124, 0x7F -> 0, 0x80 -> 32124, 0xFF -> 0).
int16_t MuLaw(uint8_t u) {
  // Mu-law bytes are stored inverted. The bias 0x84 is added before the shift and taken off after
  // it, which joins the segments smoothly: 0xF0 inverts to 0x0F and gives 120, and 0xEF inverts to
  // 0x10 (exponent 1, mantissa 0) and gives 132 * 2 - 132 = 132.
  u = static_cast<uint8_t>(~u);
  const int sign = u & 0x80;
  const int exponent = (u >> 4) & 7;
  const int mantissa = u & 0x0F;
  int sample = (((mantissa << 3) + 0x84) << exponent) - 0x84;
  return static_cast<int16_t>(sign ? -sample : sample);
}

// Compares the last four characters with ASCII letters lowered by hand, so the result does not
// depend on the locale: "A.OGG" matches.
bool EndsWithOgg(const std::string& s) {
  if (s.size() < 4) return false;
  std::string tail = s.substr(s.size() - 4);
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return tail == ".ogg";
}

// Mono or stereo at a rate the mixer takes.
bool PlayableFormat(int32_t channels, int32_t rate) {
  return (channels == 1 || channels == 2) && rate >= static_cast<int32_t>(SND_RATE_MIN) &&
         rate <= static_cast<int32_t>(SND_RATE_MAX);
}

}  // namespace

CSoundStream::CSoundStream(StreamKind kind, CSoundStream** head) : kind_(kind) {
  // Voices alone are linked. The destructor releases but does not unlink, so a linked voice has to
  // go through Destroy before it is deleted, or its neighbours and the list head keep pointing at
  // it.
  if (kind == StreamKind::Voice && head) {
    next_ = *head;
    if (next_) next_->prev_ = this;
    *head = this;
  }
}

CSoundStream::~CSoundStream() { Release(); }

// Any step that fails skips the ones after it and ends in Release, so a non-null buffer_ also
// means that ogg_ and the staging block exist. OpenSource relies on this and tests buffer_ alone.
bool CSoundStream::CreateBuffer(CSndDevice* device) {
  CPlatLock hold(lock_);
  if (!device) return false;
  SNDFORMAT f;  // 44.1 kHz, 16-bit stereo
  bool ok = device->CreateBuffer(f, kStreamRingBytes, &buffer_) == SndResult::Ok;
  // Events in the order segment 1, 2, 0, 3; each segment is written two seconds before it plays.
  const int order[4] = {1, 2, 0, 3};
  for (int i = 0; ok && i < 4; ++i) {
    events_[order[i]] = SoundThread_CreateEvent(this, order[i]);
    ok = events_[order[i]] != nullptr;
  }
  if (ok) {
    // Marks at 1, 4 and 7 seconds ask for segments 1, 2 and 0, which start at 3, 6 and 9 seconds.
    // The mark one frame (4 bytes) before the ring's end belongs to event 3, the index
    // WriteSegment counts as a lap.
    auto set = [](PLATEVENT* e) { return [e] { PlatEvent_Set(e); }; };
    std::vector<SNDNOTIFY> notes = {{kStreamBytesPerSecond, set(events_[1])},
                                    {kStreamSegmentBytes + kStreamBytesPerSecond, set(events_[2])},
                                    {2 * kStreamSegmentBytes + kStreamBytesPerSecond, set(events_[0])},
                                    {kStreamRingBytes - 4, set(events_[3])},
                                    {SND_OFFSET_STOP, set(SoundThread_StopEvent())}};
    ok = buffer_->SetNotificationPositions(std::move(notes)) == SndResult::Ok;
  }
  if (ok) {
    staging_.reset(new (std::nothrow) uint8_t[kStreamStagingBytes]);
    ok = staging_ != nullptr;
    if (ok) std::memset(staging_.get(), 0, kStreamStagingBytes);
  }
  if (ok && !ogg_) {
    ogg_.reset(new (std::nothrow) COggReader);
    ok = ogg_ != nullptr;
  }
  if (!ok) Release();
  return ok;
}

// ---- sources ------------------------------------------------------------------------------

void CSoundStream::CloseSource() {
  if (ogg_) ogg_->Close();
  if (list_) list_->Close();
  if (file_) DataFile_Close(file_);
  file_ = nullptr;
  open_ = false;
  sourceKind_ = 0;
  mono_ = mulaw_ = false;
  length_ = 0;
}

bool CSoundStream::Open(const char* name, bool loop) {
  CPlatLock hold(lock_);
  // Stopping comes before closing because StopNow rewinds file_, which must still be open. The
  // staged block is dropped so that sound of the old source cannot reach the ring.
  StopNow();
  CloseSource();
  staged_ = false;
  // A lead-in belongs to one source, so SetLeadIn has to be called after opening, not before.
  leadInLeft_ = 0;
  leadInMs_ = leadInBytes_ = 0;
  return OpenSource(name, loop);
}

bool CSoundStream::OpenVoiceList(const VOICELIST* list) {
  CPlatLock hold(lock_);
  StopNow();
  CloseSource();
  staged_ = false;
  leadInLeft_ = 0;
  leadInMs_ = leadInBytes_ = 0;
  return OpenList(list);
}

// Needs rate_ and mono_ to be set already. Samples are counted as two bytes even for mu-law, which
// is expanded in place: 44.1 kHz stereo takes (132,300 + 2) * 2 * 2 = 529,208 bytes. The block
// grows when needed and does not shrink.
bool CSoundStream::PrepareScratch() {
  // Three seconds of source data plus one frame; made at open, never per refill.
  const uint64_t bytes = (uint64_t{static_cast<uint32_t>(rate_)} * 3 + 2) * (mono_ ? 1 : 2) * 2;
  if (bytes > 64u * 1024 * 1024) return false;
  if (scratch_.size() < bytes) {
    // A failed allocation becomes an ordinary false here, so no exception leaves the open calls.
    try {
      scratch_.resize(bytes);
    } catch (...) {
      return false;
    }
  }
  return true;
}

// Music is looked up in the definitions first. Without a usable section sourceKind_ stays 0 and
// the name is tried as a file; a definition that is found but whose files do not open fails the
// call, with no second try by name.
bool CSoundStream::OpenSource(const char* name, bool loop) {
  if (!name || !buffer_ || std::strlen(name) > kMaxNameChars) return false;
  loop_ = loop;
  const bool music = kind_ == StreamKind::Music;
  const char* archive = music ? "BGM.dat" : "voice.dat";
  const char* folder = music ? "bgm" : "voice";

  if (music && SoundClient.bgmIni) {
    char body[1024];
    BGMDEF def;
    if (Def_FindSection(SoundClient.bgmIni, name, body, sizeof body) && Def_ReadBgmDef(body, &def)) {
      if (!def.isOgg) {
        std::string path = Sound_Path(folder, def.src);
        if (!OpenWav(path.c_str(), archive, &def) && !OpenWav((path + ".wav").c_str(), archive, &def)) return false;
      } else {
        // The temporary strings live until the end of the whole call expression, so the c_str()
        // pointers stay valid throughout Open. A part without a source is passed as an empty path,
        // with no folder in front.
        auto part = [&](const char* src) { return src[0] ? Sound_Path(folder, src) : std::string(); };
        if (!ogg_->Open(part(def.oggIntroSrc).c_str(), part(def.oggLoopSrc).c_str(), part(def.oggOutroSrc).c_str(),
                        archive))
          return false;
        // The caller's loop request overrides the loop count of the definition.
        ogg_->SetLoopCount(loop ? -1 : def.loopCount);
        sourceKind_ = 2;
      }
    }
  }
  if (sourceKind_ == 0) {
    std::string path = Sound_Path(folder, name);
    if (!EndsWithOgg(path)) path += ".ogg";
    // The probe tells a missing file from one that is there but is not ogg. The latter gets a
    // second chance as a WAV under the same name, since OpenWav goes by the content.
    if (DATAFILE* probe = DataFile_Open(path.c_str(), archive)) {
      DataFile_Close(probe);
      if (ogg_->Open(nullptr, path.c_str(), nullptr, archive)) {
        ogg_->SetLoopCount(loop ? -1 : 0);
        sourceKind_ = 2;
      } else if (!OpenWav(path.c_str(), archive, nullptr)) {
        return false;
      }
    } else {
      // The path ends in four characters of ".ogg" at this point, given or appended. For "theme"
      // the order is therefore "theme.ogg", "theme", "theme.wav".
      path.resize(path.size() - 4);
      if (!OpenWav(path.c_str(), archive, nullptr) && !OpenWav((path + ".wav").c_str(), archive, nullptr))
        return false;
    }
  }
  // An ogg's format is known only once the reader is open, so it is checked here; OpenWav has
  // already done the same for a WAV. rate_ and mono_ must be set before PrepareScratch sizes the
  // block from them.
  if (sourceKind_ == 2) {
    length_ = ogg_->LengthMs();
    mono_ = ogg_->Channels() == 1;
    rate_ = ogg_->Rate();
    if (!PlayableFormat(ogg_->Channels(), rate_) || !PrepareScratch()) {
      CloseSource();
      return false;
    }
  }
  open_ = true;
  return true;
}

bool CSoundStream::OpenList(const VOICELIST* list) {
  if (!list || !buffer_) return false;
  // The list reader is made at the first voice list and kept for later ones until Release.
  if (!list_) {
    list_.reset(new (std::nothrow) COggListReader);
    if (!list_) return false;
  }
  const std::string prefix = BaseFolder + "voice\\";
  if (!list_->Open(list, "voice.dat", prefix.c_str(), ".ogg")) return false;
  loop_ = false;
  sourceKind_ = 4;
  length_ = list_->LengthMs();
  mono_ = list_->Channels() == 1;
  rate_ = list_->Rate();
  if (!PlayableFormat(list_->Channels(), rate_) || !PrepareScratch()) {
    CloseSource();
    return false;
  }
  open_ = true;
  return true;
}

// The header lies in the first 256 bytes: RIFF/WAVE, then chunks walked to "data". Chunks are
// skipped by their size padded to even; only 16-bit PCM (tag 1) and 8-bit mu-law (tag 7) play.
bool CSoundStream::OpenWav(const char* path, const char* archive, const BGMDEF* def) {
  DATAFILE* f = DataFile_Open(path, archive);
  if (!f) return false;
  uint8_t head[kWavHeaderBytes] = {};
  const uint32_t fileSize = DataFile_GetSize(f);
  const uint32_t have = std::min(fileSize, kWavHeaderBytes);
  bool ok = have >= 12 && DataFile_Read(f, head, have) && std::memcmp(head, "RIFF", 4) == 0 &&
            std::memcmp(head + 8, "WAVE", 4) == 0;
  int32_t channels = 0, tag = 0, rate = 0, bits = 0;
  bool haveFmt = false, haveData = false;
  uint32_t dataStart = 0, dataSize = 0;
  uint32_t at = 12;
  while (ok && !haveData) {
    // A chunk header takes 8 bytes, so 248 is the last offset at which one fits into 256. This
    // test also guarantees body <= have, so the subtractions below cannot wrap. In a plain file
    // "fmt " sits at 12 with 16 bytes, and "data" follows at 36 with its body at 44.
    if (at > 248 || at + 8 > have) {
      ok = false;
      break;
    }
    const uint32_t size = Storage_GetLe32(head + at + 4);
    const uint32_t body = at + 8;
    if (std::memcmp(head + at, "data", 4) == 0) {
      dataStart = body;
      // The size in the header may exceed what the file holds, so it is cut to the bytes that
      // really follow.
      dataSize = std::min(size, fileSize - body);
      haveData = true;
      break;
    }
    if (size > have - body) {  // a chunk before "data" must lie inside the bytes read
      ok = false;
      break;
    }
    if (std::memcmp(head + at, "fmt ", 4) == 0) {
      // The last field read, the bits per sample, ends at byte 16 of the chunk body.
      if (size < 16) {
        ok = false;
        break;
      }
      tag = Storage_GetLe16(head + body);
      channels = Storage_GetLe16(head + body + 2);
      rate = static_cast<int32_t>(Storage_GetLe32(head + body + 4));
      bits = Storage_GetLe16(head + body + 14);
      haveFmt = true;
    }
    // Odd chunks carry a pad byte: a size of 17 advances by 18.
    at = body + size + (size & 1);
  }
  ok = ok && haveFmt && haveData && ((tag == 1 && bits == 16) || (tag == 7 && bits == 8)) &&
       PlayableFormat(channels, rate);
  if (!ok) {
    DataFile_Close(f);
    return false;
  }
  mulaw_ = tag == 7;
  mono_ = channels == 1;
  rate_ = rate;
  // Bytes of one frame: 1 for mono mu-law up to 4 for 16-bit stereo. An incomplete frame at the
  // end of the data is dropped.
  const uint32_t frame = static_cast<uint32_t>(channels) * (mulaw_ ? 1 : 2);
  dataSize = dataSize / frame * frame;
  const int32_t dataEnd = static_cast<int32_t>(dataStart + dataSize);
  // Offsets of the definition are clamped to the data chunk and to whole frames.
  auto clampOffset = [&](int32_t v, int32_t lo) {
    // Offsets count from the start of the file, not of the data. With data at 44 and 4-byte
    // frames, 51 becomes 48. The lower bounds passed in lie on frame borders, so rounding down
    // cannot fall below them.
    v = std::clamp(v, lo, dataEnd);
    return static_cast<int32_t>(dataStart + (static_cast<uint32_t>(v) - dataStart) / frame * frame);
  };
  dataStart_ = static_cast<int32_t>(dataStart);
  dataSize_ = dataSize;
  firstStart_ = dataStart_;
  // Zero can stand for "no loop point" because the data always starts behind the RIFF header.
  // ReadWav tests for it.
  loopStart_ = loopEnd_ = 0;
  int32_t end = dataEnd;
  if (def) {
    // A zero field of the definition leaves the default in place. The end is clamped to the start
    // just found, so the length of the first pass cannot become negative.
    if (def->start != 0) firstStart_ = clampOffset(def->start, dataStart_);
    if (def->end != 0) end = clampOffset(def->end, firstStart_);
    if (def->loopPoint != 0) loopStart_ = clampOffset(def->loopPoint, dataStart_);
    if (def->end != 0) loopEnd_ = end;
    if (loopStart_ != 0 && loopEnd_ == 0) loopEnd_ = dataEnd;
    // Keeps loopEnd_ - loopStart_ from going negative in ReadWav. An empty loop gives zero bytes,
    // which ReadWav takes as the end of the source.
    if (loopStart_ > loopEnd_ && loopEnd_ != 0) loopStart_ = loopEnd_;
  }
  firstRemaining_ = static_cast<uint32_t>(end - firstStart_);
  remaining_ = firstRemaining_;
  if (DataFile_Seek(f, static_cast<uint32_t>(firstStart_)) == 0xFFFFFFFFu) {
    DataFile_Close(f);
    return false;
  }
  file_ = f;
  const uint32_t frames = dataSize / frame;
  // The product is taken in 64 bits: in 32 bits it would overflow after about 97 seconds at 44.1
  // kHz.
  length_ = static_cast<int32_t>(uint64_t{frames} * 1000 / static_cast<uint32_t>(rate));
  sourceKind_ = 1;
  if (!PrepareScratch()) {
    CloseSource();
    return false;
  }
  return true;
}

void CSoundStream::SetLeadIn(int32_t ms) {
  CPlatLock hold(lock_);
  leadInMs_ = ms;
  // Converted to output bytes and cut to whole frames: 2 ms gives 353, then 352. leadInBytes_
  // stays as it is, so positions can be counted from the end of the silence, while leadInLeft_ is
  // used up by ReadSource.
  leadInBytes_ = MulDiv(ms, static_cast<int32_t>(kStreamBytesPerSecond), 1000);
  if (leadInBytes_ < 0) leadInBytes_ = 0;
  leadInBytes_ &= ~3;
  if (open_) leadInLeft_ = static_cast<uint32_t>(leadInBytes_);
}

// ---- decoding -----------------------------------------------------------------------------

uint32_t CSoundStream::ReadWav(uint8_t* out, uint32_t n) {
  const uint8_t silence = mulaw_ ? 0xFF : 0x00;
  uint32_t got = 0;
  // Once a whole pass of the loop has been read in this call, the passes after it are copied
  // from it: a short looped clip would otherwise take a seek and a read for every pass, tens of
  // thousands in one refill.
  int64_t passAt = -1;  // where the pass being read began in out, when it began in this call
  uint32_t wholeAt = 0, wholeBytes = 0;
  while (got < n) {
    if (remaining_ == 0) {
      if (!loop_) break;
      // Without a loop point, the passes after the first run over the whole data chunk.
      const uint32_t start = static_cast<uint32_t>(loopStart_ != 0 ? loopStart_ : dataStart_);
      remaining_ = loopStart_ != 0 ? static_cast<uint32_t>(loopEnd_ - loopStart_) : dataSize_;
      if (remaining_ != 0 && remaining_ == wholeBytes) {
        const uint32_t k = std::min(remaining_, n - got);
        // Say n is 100, 30 bytes are left of the current pass and the loop is 40 long. 30 bytes
        // are read, then a whole pass lands at 30..70, then 30 bytes are copied from it to
        // 70..100. 10 remain, and the file is moved to 30 bytes into the loop.
        std::memcpy(out + got, out + wholeAt, k);
        got += k;
        remaining_ -= k;
        // The next refill reads on from where the copy stopped.
        if (remaining_ != 0 && DataFile_Seek(file_, start + k) == 0xFFFFFFFFu) remaining_ = 0;
        continue;
      }
      if (remaining_ != 0 && DataFile_Seek(file_, start) == 0xFFFFFFFFu) remaining_ = 0;
      if (remaining_ == 0) break;  // nothing to loop over
      passAt = got;
    }
    const uint32_t k = std::min(remaining_, n - got);
    if (!DataFile_Read(file_, out + got, k)) {
      remaining_ = 0;
      // With loop_ cleared, Tick treats the stream as one that ends, instead of playing silence
      // forever.
      loop_ = false;  // a file that cannot be read any more ends here
      break;
    }
    got += k;
    remaining_ -= k;
    // A pass that began in an earlier call has only its tail in out, so passAt is still -1 and it
    // is not used as the copy source.
    if (remaining_ == 0 && passAt >= 0) {
      wholeAt = static_cast<uint32_t>(passAt);
      wholeBytes = got - wholeAt;
    }
  }
  std::memset(out + got, silence, n - got);
  return got;
}

// Source frames (16-bit, mono or stereo, at rate_) to 44.1 kHz stereo frames: a mono sample
// goes to both sides; 22.05 kHz frames are written twice; other rates are resampled linearly.
void CSoundStream::Widen(const uint8_t* src, uint32_t srcFrames, uint8_t* out, uint32_t outFrames) {
  // Also protects the srcFrames - 1 further down from wrapping.
  if (srcFrames == 0) {
    std::memset(out, 0, size_t{outFrames} * 4);
    return;
  }
  // Bytes of a source frame, and where its right sample starts (a mono sample is both sides).
  const size_t stride = mono_ ? 2 : 4;
  const size_t right = mono_ ? 0 : 2;
  uint8_t* o = out;
  uint8_t* const end = out + size_t{outFrames} * 4;
  if (rate_ == 44100 || rate_ == 22050) {
    const uint32_t rep = rate_ == 22050 ? 2 : 1;
    // The samples are copied as they are; past the source's end its last frame repeats.
    const uint32_t reached = std::min(srcFrames, (outFrames + rep - 1) / rep);
    // At 22.05 kHz an odd outFrames rounds the source count up, and the test against end stops the
    // second copy of the last frame.
    for (uint32_t f = 0; f < reached; ++f) {
      const uint8_t* p = src + size_t{f} * stride;
      for (uint32_t k = 0; k < rep && o < end; ++k, o += 4) {
        o[0] = p[0];
        o[1] = p[1];
        o[2] = p[right];
        o[3] = p[right + 1];
      }
    }
    const uint8_t* last = src + size_t{srcFrames - 1} * stride;
    for (; o < end; o += 4) {
      o[0] = last[0];
      o[1] = last[1];
      o[2] = last[right];
      o[3] = last[right + 1];
    }
    return;
  }
  const uint32_t last = srcFrames - 1;
  for (uint32_t i = 0; i < outFrames; ++i, o += 4) {
    // The position is 16.16 fixed point and is computed afresh from i, so rounding does not add
    // up. At 48 kHz, output frame 1 gives 71,331: source frame 1 with weight 5,795 / 65,536, about
    // 0.09 of the way to frame 2.
    const uint64_t pos = (uint64_t{i} * static_cast<uint32_t>(rate_) << 16) / 44100;
    const uint32_t f = static_cast<uint32_t>(pos >> 16);
    const int32_t w = static_cast<int32_t>(pos & 0xFFFF);
    // Both neighbours are held at the last frame, so the end of the block is never read past.
    const uint8_t* p0 = src + size_t{std::min(f, last)} * stride;
    const uint8_t* p1 = src + size_t{std::min(f + 1, last)} * stride;
    for (size_t c = 0; c < 2; ++c) {
      const size_t side = c == 0 ? 0 : right;
      const int32_t a = static_cast<int16_t>(Storage_GetLe16(p0 + side));
      const int32_t b = static_cast<int16_t>(Storage_GetLe16(p1 + side));
      // The difference of two samples can reach 65,535, and times the weight that no longer fits
      // 32 bits. The result lies between a and b, so narrowing loses nothing.
      Storage_PutLe16(o + 2 * c, static_cast<uint16_t>(static_cast<int16_t>(a + ((int64_t{b - a} * w) >> 16))));
    }
  }
}

bool CSoundStream::ReadSource() {
  uint8_t* out = staging_.get();
  // A finished WAV still delivers blocks of silence. The ring keeps going round, and old segments
  // would be heard again if they were not overwritten.
  if (sourceKind_ == 1 && !loop_ && remaining_ == 0) {
    std::memset(out, 0, kStreamSegmentBytes);
    return true;
  }
  // Silence of a lead-in first (in output bytes), then the source fills the rest.
  uint32_t lead = std::min(leadInLeft_, kStreamSegmentBytes);
  // At 22.05 kHz one source frame makes two output frames, 8 bytes, so the silence is cut to
  // multiples of 8 and outFrames stays even. A lead-in of 4 seconds spans two refills: 529,200
  // bytes, then 176,400.
  lead = rate_ == 22050 ? lead & ~7u : lead & ~3u;
  leadInLeft_ -= lead;
  std::memset(out, 0, lead);
  const uint32_t outFrames = (kStreamSegmentBytes - lead) / 4;
  // Source frames needed for the output, rounded up for the resampled rates: 132,300 frames at 48
  // kHz take 144,000.
  uint32_t srcFrames;
  if (rate_ == 44100) srcFrames = outFrames;
  else if (rate_ == 22050) srcFrames = outFrames / 2;
  else srcFrames = static_cast<uint32_t>((uint64_t{outFrames} * static_cast<uint32_t>(rate_) + 44099) / 44100);
  const uint32_t ch = mono_ ? 1 : 2;
  const uint32_t srcBytes = srcFrames * ch * (mulaw_ ? 1 : 2);
  if (srcBytes * (mulaw_ ? 2 : 1) > scratch_.size()) return false;
  uint8_t* src = scratch_.data();
  if (sourceKind_ == 1) ReadWav(src, srcBytes);
  else if (sourceKind_ == 2) ogg_->Read(src, srcBytes);
  else if (sourceKind_ == 4) list_->Read(src, srcBytes);
  if (mulaw_) {
    // Runs from the last sample to the first because the block is expanded in place: sample i is
    // written at 2i and 2i + 1, and going forward would overwrite bytes not yet read.
    for (uint32_t i = srcBytes; i-- > 0;) Storage_PutLe16(src + size_t{i} * 2, static_cast<uint16_t>(MuLaw(src[i])));
  }
  Widen(src, srcFrames, out + lead, outFrames);
  return true;
}

// Does not look at staged_, so a second call before WriteSegment replaces the waiting block and
// its three seconds are lost. HasStaged tells the caller whether one is waiting.
bool CSoundStream::DecodeNext() {
  CPlatLock hold(lock_);
  if (!open_ || !staging_) return false;
  if (!ReadSource()) return false;
  staged_ = true;
  return true;
}

bool CSoundStream::WriteSegment(int32_t segment) {
  CPlatLock hold(lock_);
  if (!staged_ || !buffer_) return false;
  // The lap mark, not a place in the ring: nothing is copied, and the staged block keeps waiting
  // for its segment.
  if (segment == 3) {
    ++wraps_;
    return true;
  }
  if (segment < 0 || segment > 2) return false;
  SNDLOCK lk;
  if (buffer_->Lock(static_cast<uint32_t>(segment) * kStreamSegmentBytes, kStreamSegmentBytes, &lk) != SndResult::Ok) {
    const int32_t next = (segment + 1) % 3;
    if (buffer_->Lock(static_cast<uint32_t>(next) * kStreamSegmentBytes, kStreamSegmentBytes, &lk) != SndResult::Ok)
      return false;
  }
  // A lock may come back in two parts; the second continues where the first ended.
  std::memcpy(lk.part1, staging_.get(), lk.bytes1);
  if (lk.part2) std::memcpy(lk.part2, staging_.get() + lk.bytes1, lk.bytes2);
  staged_ = false;
  return buffer_->Unlock(lk) == SndResult::Ok;
}

// ---- playing ------------------------------------------------------------------------------

void CSoundStream::HoldFastTick(bool on) {
  if (on == fastTickHeld_) return;
  fastTickHeld_ = on;
  SoundThread_HoldFastTick(on);
}

// The event for segment 0 comes seven seconds into the ring, so the first block must be decoded
// and written before this call.
bool CSoundStream::Play(int32_t fadeInMs) {
  CPlatLock hold(lock_);
  if (!open_ || !buffer_) return false;
  if (playing_) StopNow();
  if (fadeInMs > 0) {
    fadeState_ = 1;
    fadeVolume_ = 0;
    fadeTime_ = fadeInMs;
    // Fades are timed with PlatClock_GetTickCount and the playing time with SoundThread_Now; Tick
    // compares each start with its own clock.
    fadeStart_ = PlatClock_GetTickCount();
    HoldFastTick(true);
  } else {
    fadeState_ = 0;
    fadeVolume_ = 10000;
  }
  buffer_->SetCurrentPosition(0);
  // Set before the buffer starts, so a fade-in begins silent instead of with a moment at the old
  // volume.
  ApplyVolume(true);
  if (buffer_->Play(true) != SndResult::Ok) return false;
  startTime_ = SoundThread_Now();
  // Laps and last reading go back to zero together. With an old lastPlayed_, PlayedBytes would add
  // laps until it caught up with the previous run.
  wraps_ = 0;
  lastPlayed_ = 0;
  pauseBits_ = 0;
  playing_ = true;
  return true;
}

// Does nothing on a stream that is not playing. A WAV is put back to its first pass, including the
// definition's start, so it can be read again from there.
void CSoundStream::StopNow() {
  if (!playing_ || !buffer_) return;
  buffer_->Stop();
  buffer_->SetCurrentPosition(0);
  if (sourceKind_ == 1 && file_) {
    remaining_ = firstRemaining_;
    if (DataFile_Seek(file_, static_cast<uint32_t>(firstStart_)) == 0xFFFFFFFFu) remaining_ = 0;
  }
  SoundThread_ResetEvents(this);
  playing_ = false;
  HoldFastTick(false);
}

void CSoundStream::Stop(int32_t fadeMs) {
  CPlatLock hold(lock_);
  if (!playing_) return;
  if (fadeMs > 0) {
    // A fade-out already running keeps its own time; a call with no fade still stops at once.
    if (fadeState_ == 2) return;
    fadeState_ = 2;
    fadeTime_ = fadeMs;
    fadeStart_ = PlatClock_GetTickCount();
    fadeVolume_ = 10000;
    HoldFastTick(true);
    ApplyVolume(true);
    return;
  }
  StopNow();
}

// 10,000 is full volume in each factor: base 8,000, duck 5,000 and fade 2,500 give 4,000 and then
// 1,000. effective_ is kept up to date even while muted. If setting the buffer fails, volumeRetry_
// makes a later call with changed false, as Tick makes, try again.
void CSoundStream::ApplyVolume(bool changed) {
  if (!buffer_) return;
  if (changed) {
    int32_t v = baseVolume_;
    if (duckVolume_ != 10000) v = MulDiv(v, duckVolume_, 10000);
    if (fadeVolume_ != 10000) v = MulDiv(v, fadeVolume_, 10000);
    effective_ = v;
    if (!muted_) volumeRetry_ = !Sound_SetBufferVolume(buffer_.get(), effective_);
  } else if (!muted_ && volumeRetry_) {
    if (Sound_SetBufferVolume(buffer_.get(), effective_)) volumeRetry_ = false;
  }
}

void CSoundStream::SetVolume(int32_t volume) {
  CPlatLock hold(lock_);
  if (volume == baseVolume_) return;
  baseVolume_ = volume;
  ApplyVolume(true);
}

void CSoundStream::SetPan(int32_t pan) {
  CPlatLock hold(lock_);
  pan_ = std::clamp(pan, SND_PAN_LEFT, SND_PAN_RIGHT);
  if (buffer_) buffer_->SetPan(pan_);
}

// Muting sets the buffer to silence; unmuting applies the volume chain again.
void CSoundStream::SetMute(bool on) {
  CPlatLock hold(lock_);
  if (on) {
    // While muted_ is set ApplyVolume leaves the buffer alone, so fades and ducking go on without
    // breaking the silence.
    muted_ = true;
    if (buffer_) buffer_->SetVolume(SND_VOLUME_MIN);
  } else {
    muted_ = false;
    ApplyVolume(true);
  }
}

void CSoundStream::StartDuck(uint32_t duckWord) {
  CPlatLock hold(lock_);
  const int32_t c = Sound_DuckVolume(duckWord);
  // Duck states: 0 at rest, 1 moving to the target, 2 held there, 3 moving back to full volume.
  // Tick and DuckStep make the other changes of state.
  switch (duckState_) {
    case 0:
      if (c != duckVolume_) {
        duckFrom_ = duckVolume_;
        duckTarget_ = c;
        duckStep_ = 0;
        duckState_ = 1;
        // A player that does not play does not tick: it must not keep the thread ticking fast.
        if (playing_) HoldFastTick(true);
      }
      break;
    case 1: duckTarget_ = c; break;
    case 2:
      duckVolume_ = c;
      ApplyVolume(true);
      break;
    case 3:
      duckTarget_ = c;
      duckFrom_ = duckVolume_;
      // Already at the wanted level: there is nothing to move, so the way back turns straight into
      // holding.
      if (c == duckVolume_) {
        duckState_ = 2;
        HoldFastTick(false);
        ApplyVolume(true);
      } else {
        duckState_ = 1;
      }
      break;
    default: break;
  }
}

// Adjusts a duck under way but does not begin one: in state 0 the call has no effect. In state 3
// it shifts the level from which the way back is reckoned.
void CSoundStream::SetDuckLevel(uint32_t duckWord) {
  CPlatLock hold(lock_);
  const int32_t c = Sound_DuckVolume(duckWord == 0 ? 1 : duckWord);
  switch (duckState_) {
    case 1: duckTarget_ = c; break;
    case 2:
      duckVolume_ = c;
      ApplyVolume(true);
      break;
    case 3: duckFrom_ = c; break;
    default: break;
  }
}

// Five equal steps: from 10,000 to 5,000 gives 9,000, 8,000, 7,000, 6,000, 5,000. The last one
// takes the target itself, so division leaves no remainder, then gives up the fast tick and goes
// to held or at rest.
void CSoundStream::DuckStep() {
  ++duckStep_;
  if (duckStep_ < 5) {
    duckVolume_ = duckFrom_ + (duckTarget_ - duckFrom_) * duckStep_ / 5;
    return;
  }
  duckVolume_ = duckTarget_;
  HoldFastTick(false);
  duckState_ = duckState_ == 1 ? 2 : 0;
}

void CSoundStream::Tick(bool voicePlays) {
  CPlatLock hold(lock_);
  if (!playing_ || pauseBits_ != 0) return;
  const uint32_t now = SoundThread_Now();
  // The clock is only a first test, since pauses and a lead-in delay the sound. With length 5,000,
  // elapsed 5,100 and a true position of 4,600, startTime_ is moved so that the next check comes
  // 400 ms later. GetPositionMs takes the lock again on this thread, so the lock has to be
  // re-entrant.
  if (!loop_ && length_ < static_cast<int32_t>(now - startTime_)) {
    const int32_t pos = GetPositionMs();
    if (pos < length_) {
      startTime_ = now - static_cast<uint32_t>(pos);
    } else {
      StopNow();
      return;
    }
  }
  bool changed = false;
  if (kind_ == StreamKind::Music) {
    if (duckState_ == 1) {
      if (voicePlays) {
        DuckStep();
      } else {
        // The voice ended before the music was fully lowered: it turns back from the level
        // reached, so there is no jump.
        duckFrom_ = duckVolume_;
        duckTarget_ = 10000;
        duckStep_ = 0;
        duckState_ = 3;
      }
      changed = true;
    } else if (duckState_ == 2 && !voicePlays) {
      duckFrom_ = duckVolume_;
      duckTarget_ = 10000;
      duckStep_ = 0;
      duckState_ = 3;
      // DuckStep gave up the fast tick on reaching the held level, so the way back has to ask for
      // it again.
      HoldFastTick(true);
      changed = true;
    } else if (duckState_ == 3) {
      DuckStep();
      changed = true;
    }
  }
  // Unsigned subtraction stays right when the tick count wraps round. The fade states are entered
  // with a positive fadeTime_, so the divisions below cannot be by zero.
  const uint32_t elapsed = PlatClock_GetTickCount() - fadeStart_;
  if (fadeState_ == 1) {
    if (elapsed >= static_cast<uint32_t>(fadeTime_)) {
      fadeState_ = 0;
      fadeVolume_ = 10000;
      HoldFastTick(false);
      ApplyVolume(true);
      return;
    }
    // After 1,500 of 2,000 ms a fade-in stands at 7,500, and a fade-out at 2,500.
    fadeVolume_ = static_cast<int32_t>(10000 * uint64_t{elapsed} / static_cast<uint32_t>(fadeTime_));
    changed = true;
  } else if (fadeState_ == 2) {
    if (elapsed < static_cast<uint32_t>(fadeTime_)) {
      fadeVolume_ = 10000 - static_cast<int32_t>(10000 * uint64_t{elapsed} / static_cast<uint32_t>(fadeTime_));
      ApplyVolume(true);
      return;
    }
    // The fade factor stays at 0 after the stop; the next Play sets it anew.
    StopNow();
    fadeState_ = 0;
    fadeVolume_ = 0;
    ApplyVolume(true);
    return;
  }
  // Called even when nothing changed, to repeat a volume setting that failed.
  ApplyVolume(changed);
}

void CSoundStream::SetPaused(int32_t mode, int32_t value) {
  CPlatLock hold(lock_);
  const uint32_t before = pauseBits_;
  // Two independent pauses: mode 0 toggles bit 1 and ignores value, other modes set or clear bit 2
  // by value. Sound resumes when both are clear, so lifting one while the other holds changes
  // nothing audible.
  if (mode == 0) pauseBits_ ^= 1u;
  else if (value != 0) pauseBits_ |= 2u;
  else pauseBits_ &= ~2u;
  if (!playing_ || !buffer_) return;
  if (before == 0 && pauseBits_ != 0) {
    // Stops the buffer directly rather than through StopNow, which would rewind the cursor and the
    // source and end the stream.
    buffer_->Stop();
  } else if (before != 0 && pauseBits_ == 0) {
    ApplyVolume(true);
    buffer_->Play(true);
  }
}

namespace {
// p * scale / 176,400, rounded half away from zero as MulDiv rounds.
int32_t ScalePosition(int64_t p, int64_t scale) {
  // A position inside the lead-in is negative, so both signs need rounding: -88,200 bytes at scale
  // 1,000 give -500.
  const int64_t v = p * scale, d = kStreamBytesPerSecond;
  return static_cast<int32_t>(v >= 0 ? (v + d / 2) / d : -((-v + d / 2) / d));
}
}  // namespace

// The laps of the ring are counted by the sound thread when it is told that the cursor went
// round, which a busy machine can hold back: until then the cursor alone reads a whole ring (nine
// seconds) short. While the stream plays the position never goes back, so a reading below the
// last one is a lap not yet counted.
int64_t CSoundStream::PlayedBytes() {
  // If the last reading was 1,587,000 and the cursor is now at 1,000 with the lap uncounted, one
  // ring of 1,587,600 is added and the result is 1,588,600.
  int64_t played = int64_t{wraps_} * kStreamRingBytes + buffer_->CurrentPosition();
  if (!playing_) return played;
  while (played < lastPlayed_) played += kStreamRingBytes;
  lastPlayed_ = played;
  return played;
}

// Measured from the end of the lead-in, so it is negative while that silence plays. It keeps
// growing through loops instead of starting over.
int32_t CSoundStream::GetPositionMs() {
  CPlatLock hold(lock_);
  if (!buffer_) return 0;
  return ScalePosition(PlayedBytes() - leadInBytes_, 1000);
}

// The same position in sixtieths of a second.
int32_t CSoundStream::GetPositionFrames() {
  CPlatLock hold(lock_);
  if (!buffer_) return 0;
  return ScalePosition(PlayedBytes() - leadInBytes_, 60);
}

bool CSoundStream::PlaysNow() {
  CPlatLock hold(lock_);
  return playing_;
}

// May be called repeatedly, as Destroy followed by the destructor does. StopNow comes first while
// buffer and file exist. The events are freed after the buffer because its notifications hold
// pointers to them. The fast tick is given up separately, since StopNow returns early on a stream
// that is not playing.
void CSoundStream::Release() {
  CPlatLock hold(lock_);
  StopNow();
  CloseSource();
  ogg_.reset();
  list_.reset();
  buffer_.reset();
  staging_.reset();
  staged_ = false;
  HoldFastTick(false);
  effective_ = 0;
  SoundThread_FreeEvents(this);
  for (PLATEVENT*& e : events_) e = nullptr;
}

// Does not delete the object. Clearing the links makes a second call leave the list alone.
void CSoundStream::Destroy(CSoundStream** head) {
  if (prev_) prev_->next_ = next_;
  else if (head && *head == this) *head = next_;
  if (next_) next_->prev_ = prev_;
  next_ = prev_ = nullptr;
  Release();
}
