// Glyph rasterising speed: the size query and the data call for one kanji, as the glyph atlas
// asks for each new character. Each iteration takes the next level-1 kanji, so no answer
// comes from the font's one-glyph cache.
#include <benchmark/benchmark.h>

#include <vector>

#include "common/machine_context.h"
#include "platform/font.h"
#include "platform/sjis.h"

namespace {

std::vector<uint16_t> LevelOneKanji() {
  std::vector<uint16_t> codes;
  for (int lead = 0x88; lead <= 0x98; ++lead) {
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
      if (trail != 0x7F && PlatText_SjisCodeToUnicode(code) != 0) codes.push_back(code);
    }
  }
  return codes;
}

void BM_KanjiGlyph(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int weight = state.range(1) ? 700 : 400;
  const bool italic = state.range(2) != 0;
  PlatFontPtr font(PlatFont_Create(PlatText_Utf8ToSjis("ＭＳ ゴシック"), size, weight, italic));
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  const std::vector<uint16_t> codes = LevelOneKanji();
  std::vector<uint8_t> buffer;
  size_t next = 0;
  for (auto _ : state) {
    const uint16_t code = codes[next];
    next = next + 1 == codes.size() ? 0 : next + 1;
    PLATGLYPHMETRICS m;
    const int32_t n = PlatFont_GetGlyph(font.get(), code, &m, nullptr, 0);
    if (n > 0) {
      if (buffer.size() < static_cast<size_t>(n)) buffer.resize(static_cast<size_t>(n));
      PlatFont_GetGlyph(font.get(), code, &m, buffer.data(), static_cast<uint32_t>(n));
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations());
}
// size, bold, italic
BENCHMARK(BM_KanjiGlyph)
    ->Args({24, 0, 0})
    ->Args({16, 0, 0})
    ->Args({32, 0, 0})
    ->Args({24, 1, 0})
    ->Args({24, 0, 1});

// Making and freeing a font, as a text job does for each drawing.
void BM_CreateFont(benchmark::State& state) {
  const std::string face = PlatText_Utf8ToSjis("ＭＳ Ｐ明朝");
  for (auto _ : state) {
    CPlatFont* f = PlatFont_Create(face, 24, 400, false);
    benchmark::DoNotOptimize(f);
    PlatFont_Delete(f);
  }
}
BENCHMARK(BM_CreateFont);

}  // namespace

MORVA_BENCHMARK_MAIN()
