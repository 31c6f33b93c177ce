// Fuzz target: the concert game's chart reader over any section text, then every note judged
// across its frames with presses and releases offered, and graded.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "minigame/concert_rules.h"
#include "fuzz_numbers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Section bodies reach the reader NUL-terminated, as loaded into a zero-filled buffer.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  auto chart = std::make_unique<CONCERTCHART>();
  Concert_ParseChart(text.data(), chart.get());
  if (chart->noteCount < 0 || chart->noteCount > kConcertMaxNotes) __builtin_trap();
  if (chart->bgm[kConcertNameBytes - 1] != '\0') __builtin_trap();
  CConcertScore score;
  for (int32_t i = 0; i < chart->noteCount; ++i) {
    CConcertNote& n = chart->notes[i];
    if (n.direction < 0 || n.direction >= kConcertDirections) __builtin_trap();
    n.flags |= CONCERTNOTE_SHOWN;  // judged without sprites
    // A window of frames around the note, bounded so huge times stay cheap.
    const int64_t from = static_cast<int64_t>(n.appearFrame) - 1;
    for (int64_t f = from; f < from + 400 && f <= INT32_MAX; ++f) {
      const int32_t frame = static_cast<int32_t>(f);
      if ((f & 7) == 3) n.Press();
      if ((f & 15) == 9) n.Release();
      if (n.Judge(frame) == CONCERTJUDGE_TAKEN) score.ApplyGrade(n.Grade(), i);
    }
    float x = 0, y = 0;
    Concert_NoteArcPosition(n.direction, 25, &x, &y);
  }
  if (score.score < 0 || score.score > kConcertScoreCap) __builtin_trap();
  return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  auto seed = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  return {
      seed("bgmsrc = mg05_song01, 1000\nclearscore = 15000\nnote = 2.000, 0\nnote = 2.500, 0\n"
           "note = 10.000, 1000\nnote = 0:11.500, 0\n"),
      seed("; comment\nbgmsrc = a_name_longer_than_thirty_two_bytes_for_sure,\nnote = 1000\nnote = , 5\n"
           "note = 4294967295, -2147483648\nnote = 2147483647, 2147483647\nclearscore = x\n"),
      seed("note=1:2:3.999,0x7FFFFFFF\r\nnote = b101, 1\r\nbgmsrc\r\n"),
  };
}
