// What the sample game's parts add to its archives. A part (a mini-game's pictures, sounds and
// animations, say) is one source file in tools/sample/ that registers itself:
//
//   static const sample_pack::Part part("concert", [](sample_pack::PACK& p) {
//     return p.Picture("mg05_bg", 360, 640, false, PaintBackground()) && p.Effect("SE_501", Click());
//   });
//
// The builder runs the parts in order of their names after its own content, so the output
// stays the same from build to build. Texts for GameData.dat come from demo/minigame/*.txt
// (UTF-8 there, Shift-JIS in the archive) and need no part.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class ArchiveWriter;

namespace sample_pack {

struct PACK {
  ArchiveWriter* archive = nullptr;   // archive.dat: pictures (<name>.epa), animations, fonts
  ArchiveWriter* se = nullptr;        // SE.dat: sound effects
  ArchiveWriter* bgm = nullptr;       // BGM.dat: music
  ArchiveWriter* voice = nullptr;     // voice.dat: voices
  ArchiveWriter* gameData = nullptr;  // GameData.dat: the mini-games' data texts
  std::filesystem::path work;         // a folder for temporary files

  // A picture as <name>.epa: width x height BGRA pixels (alpha used when alpha is true).
  bool Picture(const std::string& name, int32_t width, int32_t height, bool alpha,
               const std::vector<uint32_t>& bgra);
  // Any file of archive.dat (an animation, say).
  bool File(const std::string& name, const std::vector<uint8_t>& bytes);
  // 16-bit PCM encoded to Ogg Vorbis as <name>.ogg in SE.dat, BGM.dat or voice.dat. Each
  // sound needs a serial of its own (any number; it only keeps the output stable).
  bool Effect(const std::string& name, const std::vector<int16_t>& pcm, int channels, int rate, int serial);
  bool Music(const std::string& name, const std::vector<int16_t>& pcm, int channels, int rate, int serial);
  bool Voice(const std::string& name, const std::vector<int16_t>& pcm, int channels, int rate, int serial);
  // A line spoken by espeak-ng (English voice), as 16-bit mono PCM at *rate.
  bool Speak(const char* text, std::vector<int16_t>* pcm, int* rate);
  // The line spoken as above, stored as the voice <name>.ogg.
  bool SpokenVoice(const std::string& name, const char* text, int serial);
};

using PartFn = std::function<bool(PACK&)>;

// Registers a part at start-up (a static object in the part's source file).
class Part {
 public:
  Part(const char* name, PartFn fn);
};

// Every registered part, in order of name.
std::vector<std::pair<std::string, PartFn>> Parts();

// Reports a failure on stderr and returns false.
bool Fail(const std::string& message);

}  // namespace sample_pack
