/*
 * Gathers the sample parts that register themselves during static initialisation, and gives them
 * the calls that turn pixels, PCM and text into archive entries. Parts() hands out a copy of the
 * registry in name order, and a part then works through a PACK whose archive pointers and work
 * folder the caller must have set. A spoken line goes from Speak through Voice to AddOgg. Failures
 * are printed by Fail, whose false travels back through the && and || chains.
 */
#include "pack.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "support/archive_writer.h"
#include "support/epa_writer.h"
#include "support/ogg_writer.h"

extern char** environ;

namespace sample_pack {

namespace {

// Built on first use, so Part objects in other source files can register in whatever order their
// static initialisers run.
std::map<std::string, PartFn>& Registry() {
  static std::map<std::string, PartFn> parts;
  return parts;
}

bool AddOgg(ArchiveWriter* to, const std::string& name, const std::vector<int16_t>& pcm, int channels, int rate,
            int serial) {
  if (!to) return Fail("no archive for " + name);
  // Quality 0.3: small files; the engine's decoder does not care.
  const std::vector<uint8_t> ogg = OggWriter_Encode(pcm, channels, rate, serial, 0.3f);
  if (ogg.empty()) return Fail("cannot encode " + name);
  to->Add(name + ".ogg", ogg);
  return true;
}

}  // namespace

bool Fail(const std::string& message) {
  std::fprintf(stderr, "build_sample_game: %s\n", message.c_str());
  return false;
}

Part::Part(const char* name, PartFn fn) {
  // emplace keeps the first entry under a name, so a second registration changes nothing and is
  // only reported.
  if (!Registry().emplace(name, std::move(fn)).second) std::fprintf(stderr, "sample part %s registered twice\n", name);
}

std::vector<std::pair<std::string, PartFn>> Parts() { return {Registry().begin(), Registry().end()}; }

bool PACK::Picture(const std::string& name, int32_t width, int32_t height, bool alpha,
                   const std::vector<uint32_t>& bgra) {
  // The signs are tested before the casts, since a negative size would turn into a huge size_t. A
  // 360 x 640 picture needs exactly 230400 pixels.
  if (width <= 0 || height <= 0 || bgra.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    return Fail("picture " + name + " has the wrong number of pixels");
  archive->Add(name + ".epa", EpaWriter_FromBgra(alpha ? 2 : 1, width, height, bgra));
  return true;
}

bool PACK::File(const std::string& name, const std::vector<uint8_t>& bytes) {
  archive->Add(name, bytes);
  return true;
}

bool PACK::Effect(const std::string& name, const std::vector<int16_t>& pcm, int channels, int rate, int serial) {
  return AddOgg(se, name, pcm, channels, rate, serial);
}
bool PACK::Music(const std::string& name, const std::vector<int16_t>& pcm, int channels, int rate, int serial) {
  return AddOgg(bgm, name, pcm, channels, rate, serial);
}
bool PACK::Voice(const std::string& name, const std::vector<int16_t>& pcm, int channels, int rate, int serial) {
  return AddOgg(voice, name, pcm, channels, rate, serial);
}

bool PACK::SpokenVoice(const std::string& name, const char* text, int serial) {
  std::vector<int16_t> pcm;
  int rate = 0;
  // && makes Speak fill pcm and rate before Voice's arguments are read.
  return Speak(text, &pcm, &rate) && Voice(name, pcm, 1, rate, serial);
}

// espeak-ng writes a WAV (22.05 kHz mono, 16-bit), read back here. The program is started
// with an argument vector, never through a shell.
bool PACK::Speak(const char* text, std::vector<int16_t>* pcm, int* rate) {
  const std::filesystem::path wav = work / "speak.tmp.wav";
  const std::string wavPath = wav.string();
  std::vector<std::string> args = {"espeak-ng", "-v", "en-us", "-s", "140", "-w", wavPath, text};
  // Holds pointers into the strings of args, so args must stay unchanged until the program has
  // been started; the list ends with a null pointer.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0)
    return Fail("espeak-ng is needed to speak the sample game's voices (scripts/install-deps)");
  int status = 0;
  // Waiting here also ensures the WAV is complete before it is read. Death by a signal counts as
  // failure too.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return Fail("espeak-ng failed");
  std::string bytes;
  {
    std::ifstream f(wav, std::ios::binary);
    if (!f) return Fail("espeak-ng wrote no file");
    std::ostringstream s;
    s << f.rdbuf();
    bytes = s.str();
  }
  std::error_code ec;
  std::filesystem::remove(wav, ec);
  // The casts to uint8_t stop bytes from 0x80 up being sign-extended. Bytes 22 56 (hex) give
  // 0x5622, or 22050.
  auto le16 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
  };
  auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
    return Fail("espeak-ng wrote no WAV");
  uint32_t channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const uint32_t size = le32(at + 4);
    const size_t body = at + 8;
    // espeak-ng may leave the data size open (0 or too large) when it writes to a file.
    const size_t avail = bytes.size() - body;
    // At least 16 bytes are required because the bit depth is read from bytes 14 and 15 of the
    // chunk.
    if (bytes.compare(at, 4, "fmt ") == 0 && size >= 16 && size <= avail) {
      channels = le16(body + 2);
      *rate = static_cast<int>(le32(body + 4));
      bits = le16(body + 14);
    } else if (bytes.compare(at, 4, "data") == 0) {
      // Both are still 0 if no usable fmt chunk came first, so that case ends here as well.
      if (channels != 1 || bits != 16) return Fail("espeak-ng's WAV is not 16-bit mono");
      // Halving drops an odd last byte: 1001 bytes give 500 samples.
      const size_t n = (size == 0 || size > avail ? avail : size) / 2;
      pcm->resize(n);
      for (size_t i = 0; i < n; ++i) (*pcm)[i] = static_cast<int16_t>(le16(body + i * 2));
      return !pcm->empty() || Fail("espeak-ng's WAV holds no samples");
    }
    if (size > avail) break;
    // RIFF chunks are padded to an even length, so a body of 5 bytes moves on by 6.
    at = body + size + (size & 1);
  }
  return Fail("espeak-ng's WAV has no data");
}

}  // namespace sample_pack
