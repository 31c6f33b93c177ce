// Builds the sample game from its sources in demo/ into a game folder:
//
//   build_sample_game <demo folder> <game folder>
//
// The scenario (scenario.txt, a small text form of the script builder's calls) becomes
// scenario.dat, filename.dat and textdata.bin; the configuration texts (UTF-8 in demo/) become
// the Shift-JIS files the engine reads. GAME.ini, Install.ini and archive.ini lie loose in the
// game folder; the scenario images, graphic.bin (the graphic definitions demo/graph/<label>.def,
// in byte order of their labels), the pictures (painted by sample_art.h) and the bitmap font
// fontdata.000 (external glyphs painted by sample_glyphs.h) are packed into archive.dat,
// BGM.ini and the music (synthesised by sample_sound.h, encoded to Ogg Vorbis) into BGM.dat;
// SE.dat holds the chime and voice.dat the girl's line (spoken by espeak-ng here), GameData.dat the
// mini-games' texts (demo/minigame/*.txt); the parts in tools/sample/ (sample/pack.h) add their
// pictures, animations and sounds to the same archives. The output
// depends on nothing but the sources, so the data check's digests stay valid from build to build.
//
// The text form of the scenario: one instruction per line, its code word and then its operands;
// "name:" alone on a line puts a label before the next instruction; "#" starts a comment.
// Operands are a number (an immediate value, decimal or 0x hexadecimal, at most 28 bits with
// the sign), b1[n], b2[n] or b3[n] (an element of a variable bank), "result" (the result
// register), @name (a label's byte offset, as jumps take it), file:name (the number of that
// name in the file-name table, as the commands that make objects take it) or "text" (a UTF-8
// text in double quotes, written in Shift-JIS into the text image; the operand is its offset,
// as the text commands take it) or raw:0x... (a whole 32-bit word as it stands, for the
// operands commands read without evaluating them, such as a button's mode code).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sjis.h"
#include "sample_art.h"
#include "movie_encode.h"
#include "sample_glyphs.h"
#include "sample_movie.h"
#include "sample_sound.h"
#include "sample/pack.h"
#include "vm/instruction_size.h"
#include "storage/def_reader.h"
#include "support/anm_writer.h"
#include "support/archive_writer.h"
#include "support/epa_writer.h"
#include "support/graphic_bin_writer.h"
#include "support/ogg_writer.h"
#include "support/script_builder.h"

namespace fs = std::filesystem;

namespace {

using sample_pack::Fail;

bool ReadText(const fs::path& path, std::string* out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return Fail("cannot read " + path.string());
  std::ostringstream s;
  s << f.rdbuf();
  *out = s.str();
  return true;
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  f.close();
  if (!f) return Fail("cannot write " + path.string());
  return true;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// A configuration text as the engine reads it: Shift-JIS.
bool ReadConfig(const fs::path& demo, const char* name, std::vector<uint8_t>* out) {
  std::string utf8;
  if (!ReadText(demo / name, &utf8)) return false;
  const std::string sjis = PlatText_Utf8ToSjis(utf8);
  if (PlatText_SjisToUtf8(sjis) != utf8) return Fail(std::string(name) + " holds text that Shift-JIS cannot write");
  *out = Bytes(sjis);
  return true;
}

bool ParseNumber(const std::string& token, int64_t* value) {
  if (token.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(token.c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

// The words of one line: blanks separate them, "#" starts a comment, and a text in double
// quotes is one word (blanks and "#" inside it included), kept with its quotes.
bool Tokenize(const std::string& line, std::vector<std::string>* tokens, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    size_t end = i;
    if (c == '"') {
      end = line.find('"', i + 1);
      if (end == std::string::npos) {
        *error = "a text without its closing quote";
        return false;
      }
      ++end;
    } else {
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '#') ++end;
    }
    tokens->push_back(line.substr(i, end - i));
    i = end;
  }
  return true;
}

// One operand of the text form. File names get their numbers in order of first use.
bool ParseOperand(const std::string& token, ScriptBuilder* s, std::map<std::string, int32_t>* files, SbWord* out,
                  std::string* error) {
  if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
    // A text: written into the text image in Shift-JIS; the operand is its offset.
    const std::string utf8 = token.substr(1, token.size() - 2);
    const std::string sjis = PlatText_Utf8ToSjis(utf8);
    if (PlatText_SjisToUtf8(sjis) != utf8) {
      *error = "text " + token + " holds characters that Shift-JIS cannot write";
      return false;
    }
    *out = SbWord(s->Text(sjis));
    return true;
  }
  constexpr std::string_view kFile = "file:";
  if (token.size() > kFile.size() && token.compare(0, kFile.size(), kFile) == 0) {
    const std::string name = token.substr(kFile.size());
    if (name.size() > 31) {
      *error = "file name " + name + " is longer than 31 bytes";
      return false;
    }
    auto it = files->find(name);
    if (it == files->end()) it = files->emplace(name, s->File(name)).first;
    *out = SbWord(static_cast<uint32_t>(it->second));
    return true;
  }
  // text:words (no blanks): the byte offset of those words, in Shift-JIS, in the text image.
  constexpr std::string_view kText = "text:";
  if (token.size() > kText.size() && token.compare(0, kText.size(), kText) == 0) {
    const std::string utf8 = token.substr(kText.size());
    const std::string sjis = PlatText_Utf8ToSjis(utf8);
    if (PlatText_SjisToUtf8(sjis) != utf8) {
      *error = "text " + utf8 + " holds characters that Shift-JIS cannot write";
      return false;
    }
    *out = SbWord(s->Text(sjis));
    return true;
  }
  constexpr std::string_view kRaw = "raw:";
  if (token.size() > kRaw.size() && token.compare(0, kRaw.size(), kRaw) == 0) {
    int64_t value = 0;
    if (!ParseNumber(token.substr(kRaw.size()), &value) || value < 0 || value > 0xFFFFFFFF) {
      *error = "bad raw word " + token;
      return false;
    }
    *out = SbWord(static_cast<uint32_t>(value));
    return true;
  }
  if (token.size() > 1 && token[0] == '@') {
    *out = sb::At(token.substr(1));
    return true;
  }
  if (token == "result") {
    *out = SbWord(sb::Result());
    return true;
  }
  if (token.size() > 4 && token[0] == 'b' && token[2] == '[' && token.back() == ']') {
    const int bank = token[1] - '0';
    int64_t index = 0;
    if (bank < 1 || bank > 3 || !ParseNumber(token.substr(3, token.size() - 4), &index) || index < 0 ||
        index > 0x07FFFFFF) {
      *error = "bad variable " + token;
      return false;
    }
    *out = SbWord(sb::Var(bank, static_cast<int32_t>(index)));
    return true;
  }
  int64_t value = 0;
  if (!ParseNumber(token, &value) || value < -0x08000000 || value > 0x07FFFFFF) {
    *error = "bad operand " + token + " (a number of at most 28 bits, bN[i], result, @label, file:name, text:words or raw:word)";
    return false;
  }
  *out = SbWord(sb::Imm(static_cast<int32_t>(value)));
  return true;
}

bool Assemble(const std::string& text, ScriptBuilder* s) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  std::set<std::string> labels;
  std::map<std::string, int> references;  // label -> first line that names it
  std::map<std::string, int32_t> files;    // file name -> its number
  uint32_t maxMessage = 0;                 // the highest message number, for the header
  bool ok = true;
  while (std::getline(lines, line)) {
    ++number;
    const std::string where = "scenario.txt:" + std::to_string(number) + ": ";
    std::vector<std::string> tokens;
    std::string tokenError;
    if (!Tokenize(line, &tokens, &tokenError)) {
      ok = Fail(where + tokenError);
      continue;
    }
    if (tokens.empty()) continue;
    if (tokens.size() == 1 && tokens[0].size() > 1 && tokens[0].back() == ':') {
      const std::string name = tokens[0].substr(0, tokens[0].size() - 1);
      if (!labels.insert(name).second)
        ok = Fail(where + "label " + name + " placed twice");
      else
        s->Label(name);
      continue;
    }
    int64_t code = 0;
    if (!ParseNumber(tokens[0], &code) || code < 0 || code > 0xFFFFFFFFll) {
      ok = Fail(where + "bad code word " + tokens[0]);
      continue;
    }
    const uint32_t words32 = Script_InstructionWords(static_cast<uint32_t>(code));
    if (words32 != tokens.size()) {
      ok = Fail(where + "code " + tokens[0] + " takes " + std::to_string(words32 == 0 ? 0 : words32 - 1) +
                " operands, not " + std::to_string(tokens.size() - 1));
      continue;
    }
    std::vector<SbWord> operands;
    bool lineOk = true;
    for (size_t i = 1; i < tokens.size(); ++i) {
      SbWord w(0u);
      std::string error;
      if (!ParseOperand(tokens[i], s, &files, &w, &error)) {
        lineOk = ok = Fail(where + error);
        break;
      }
      if (w.kind() != SbWord::Kind::Plain) references.emplace(w.label(), number);
      operands.push_back(w);
    }
    if (lineOk) s->Op(static_cast<uint32_t>(code), operands);
    // A message's number (its fourth operand) sizes the read flags of the system data.
    if (lineOk && code == 0x80000307 && operands.size() > 3 && operands[3].kind() == SbWord::Kind::Plain)
      maxMessage = std::max(maxMessage, operands[3].word() & 0x0FFFFFFFu);
  }
  s->MaxMessage(maxMessage);
  for (const auto& [name, line] : references) {
    if (!labels.count(name)) ok = Fail("scenario.txt:" + std::to_string(line) + ": no label " + name);
  }
  return ok;
}

// The graphic definitions of demo/graph/*.def, labelled by their file names; each must show a
// picture the game holds.
bool ReadGraphicDefs(const fs::path& demo, GraphicBinWriter* defs) {
  std::vector<fs::path> paths;
  std::error_code ec;
  for (fs::directory_iterator it(demo / "graph", ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".def") paths.push_back(it->path());
  if (ec) return Fail("cannot list " + (demo / "graph").string());
  std::sort(paths.begin(), paths.end());
  bool ok = true;
  for (const fs::path& path : paths) {
    const std::string label = path.stem().string();
    std::string text;
    GRAPHICDEF def;
    if (!ReadText(path, &text)) {
      ok = false;
      continue;
    }
    if (label.empty() || label.size() > 31) {
      ok = Fail(path.string() + ": the label (the file name) must be 1 to 31 bytes");
      continue;
    }
    // Like the configuration texts, the engine reads definitions as Shift-JIS.
    const std::string sjis = PlatText_Utf8ToSjis(text);
    if (PlatText_SjisToUtf8(sjis) != text) {
      ok = Fail(path.string() + " holds text that Shift-JIS cannot write");
      continue;
    }
    if (!Def_ReadGraphicDef(sjis.c_str(), &def)) {
      ok = Fail(path.string() + ": a line does not read as a graphic definition");
      continue;
    }
    std::memcpy(def.label, label.data(), label.size());  // the reader left it zeroed
    defs->AddRecord(def);
    const std::string src(def.src, strnlen(def.src, sizeof def.src));
    bool known = false;
    for (const sample_art::PICTURE& p : sample_art::Pictures()) known |= src == std::string(p.name) + ".epa";
    // A definition without a source is a plain colour (xsize, ysize, fillcolor).
    if (!src.empty() && !known) ok = Fail(path.string() + ": no picture " + src);
  }
  return ok;
}

// ---- The butterfly's animation (graph\butterfly.anm) ----
// Version 1, stream 0: a parallel track flaps the wings (the shown rectangle moves between the
// two cells of butterfly_cells every 136 ms) while the first one flies a circle of radius 160
// about a point 160 pixels to the left, once every 4,080 ms, for ever.
std::vector<uint8_t> ButterflyAnm() {
  AnmWriter w(1);
  w.Cmd(0, 10, {0});  // starts the flapping track; its offset is set below
  const uint32_t fly = w.Here(0);
  w.Cmd(0, 14, {-160, 0, 360, 4080}).Cmd(0, 2, {static_cast<int32_t>(fly)});
  const uint32_t flap = w.Here(0);
  w.Cmd(0, 26, {64, 0}).Cmd(0, 5, {136}).Cmd(0, 26, {0, 0}).Cmd(0, 5, {136});
  w.Cmd(0, 2, {static_cast<int32_t>(flap)});
  w.Set(0, 4, static_cast<int32_t>(flap));
  return w.Build();
}
// ---- end of the butterfly ----
// The mini-games' data texts: demo/minigame/*.txt (UTF-8) in Shift-JIS, by name.
bool AddGameData(const fs::path& demo, ArchiveWriter* gameData) {
  std::vector<fs::path> paths;
  std::error_code ec;
  if (!fs::exists(demo / "minigame")) return true;
  for (fs::directory_iterator it(demo / "minigame", ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".txt") paths.push_back(it->path());
  if (ec) return Fail("cannot list " + (demo / "minigame").string());
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    std::vector<uint8_t> sjis;
    if (!ReadConfig(demo / "minigame", path.filename().string().c_str(), &sjis)) return false;
    gameData->Add(path.filename().string(), sjis);
  }
  return true;
}

bool Build(const fs::path& demo, const fs::path& out) {
  std::string scenario;
  if (!ReadText(demo / "scenario.txt", &scenario)) return false;
  ScriptBuilder script;
  if (!Assemble(scenario, &script)) return false;

  std::vector<uint8_t> gameIni, bgmIni, archiveIni, installIni;
  if (!ReadConfig(demo, "GAME.ini", &gameIni) || !ReadConfig(demo, "BGM.ini", &bgmIni) ||
      !ReadConfig(demo, "archive.ini", &archiveIni) || !ReadConfig(demo, "Install.ini", &installIni))
    return false;

  GraphicBinWriter defs;
  if (!ReadGraphicDefs(demo, &defs)) return false;

  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) return Fail("cannot make " + out.string());

  // The first bytes of an archive are the building tool's: ours say whose they are.
  constexpr const char kTag[] = "MORVA";
  ArchiveWriter archive;
  archive.SetTag(kTag)
      .Add("scenario.dat", script.Scenario())
      .Add("filename.dat", script.FileNames())
      .Add("textdata.bin", script.TextData())
      .Add("graphic.bin", defs.Build());
  for (const sample_art::PICTURE& p : sample_art::Pictures())
    archive.Add(std::string(p.name) + ".epa", EpaWriter_FromBgra(p.alpha ? 2 : 1, p.width, p.height, p.paint()));
  // The story's external glyphs: a heart, a note and a star.
  archive.Add("fontdata.000", sample_glyphs::FontFile());
  archive.Add("butterfly.anm", ButterflyAnm());
  ArchiveWriter bgm;
  bgm.SetTag(kTag).Add("BGM.ini", bgmIni);
  // The theme's three parts, as BGM.ini names them.
  const struct {
    const char* name;
    std::vector<int16_t> pcm;
    int serial;
  } music[] = {{"m01_intro.ogg", sample_sound::MusicIntro(), sample_sound::kIntroSerial},
               {"m01_loop.ogg", sample_sound::MusicLoop(), sample_sound::kLoopSerial},
               {"m01_outro.ogg", sample_sound::MusicOutro(), sample_sound::kOutroSerial}};
  for (const auto& m : music) {
    std::vector<uint8_t> ogg = OggWriter_Encode(m.pcm, sample_sound::kMusicChannels, sample_sound::kMusicRate,
                                                m.serial, sample_sound::kMusicQuality);
    if (ogg.empty()) return Fail(std::string("cannot encode ") + m.name);
    bgm.Add(m.name, ogg);
  }
  ArchiveWriter se;
  se.SetTag(kTag);
  // ---- sound: the chime (SE.dat) and the girl's line (voice.dat) ----
  const std::vector<uint8_t> chime = OggWriter_Encode(sample_sound::Chime(), 1, sample_sound::kChimeRate,
                                                      sample_sound::kChimeSerial, sample_sound::kMusicQuality);
  if (chime.empty()) return Fail("cannot encode the chime");
  se.Add("chime.ogg", chime);
  std::vector<int16_t> line;
  int lineRate = 0;
  sample_pack::PACK pack;
  pack.work = out;
  if (!pack.Speak(sample_sound::kDuskLine, &line, &lineRate)) return false;
  const std::vector<uint8_t> lineOgg = OggWriter_Encode(line, 1, lineRate, sample_sound::kVoiceSerial,
                                                        sample_sound::kMusicQuality);
  if (lineOgg.empty()) return Fail("cannot encode the voice");
  ArchiveWriter voice;
  voice.SetTag(kTag).Add("girl_dusk.ogg", lineOgg);
  // ---- the mini-games' texts (GameData.dat) and every part's pictures and sounds ----
  ArchiveWriter gameData;
  gameData.SetTag(kTag);
  if (!AddGameData(demo, &gameData)) return false;
  pack.archive = &archive;
  pack.se = &se;
  pack.bgm = &bgm;
  pack.voice = &voice;
  pack.gameData = &gameData;
  for (const auto& [name, part] : sample_pack::Parts())
    if (!part(pack)) return Fail("the sample part " + name + " failed");
  // ---- movie: the title movie (movie.dat) ----
  std::string movieError;
  const std::vector<uint8_t> title = movie_encode::EncodeWebm(
      sample_movie::kWidth, sample_movie::kHeight, sample_movie::kFps, sample_movie::kFrames, sample_movie::Frame,
      sample_movie::Chord(), sample_movie::kRate, &movieError);
  if (title.empty()) return Fail("cannot encode the title movie: " + movieError);
  ArchiveWriter movie;
  movie.SetTag(kTag).Add(sample_movie::kName, title);

  return WriteBytes(out / "GAME.ini", gameIni) && WriteBytes(out / "Install.ini", installIni) &&
         WriteBytes(out / "archive.ini", archiveIni) && WriteBytes(out / "archive.dat", archive.Build()) &&
         WriteBytes(out / "BGM.dat", bgm.Build()) && WriteBytes(out / "SE.dat", se.Build()) &&
         WriteBytes(out / "voice.dat", voice.Build()) && WriteBytes(out / "movie.dat", movie.Build()) &&
         WriteBytes(out / "GameData.dat", gameData.Build());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: build_sample_game <demo folder> <game folder>\n");
    return 2;
  }
  return Build(argv[1], argv[2]) ? 0 : 1;
}
