// The image-buffer text job on script text: escapes, external glyphs, ruby markers, cut-off
// double-byte characters and any box settings, drawn into a small buffer that every glyph is
// clipped to, from the platform's fonts and from bitmap fonts.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_graphics.h"
#include "graphics/image_buffer.h"
#include "support/fontdata_writer.h"
#include "text/text_system.h"

namespace {

// The text system lends the job its fonts: the platform's, and bitmap fonts of glyph height 12
// (external glyphs 0-15) standing in for font type 4.
bool Ready() {
  static const bool ready = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "morva_fuzz_image_text";
    std::filesystem::create_directories(dir);
    FONTDATADESC d;
    d.height = 12;
    d.singleWidth = 7;
    for (uint16_t n = 0; n < 16; ++n)
      d.glyphs.push_back({static_cast<uint16_t>(0xFF00 + n), FontData_Paint(12, 12, [n](uint32_t x, uint32_t y) {
                            return static_cast<uint8_t>((x * 13 + y * 7 + n) * 5);
                          })});
    d.glyphs.push_back({'A', FontData_Paint(7, 12, [](uint32_t x, uint32_t y) { return static_cast<uint8_t>(x * y * 3); })});
    d.glyphs.push_back({0xA082, std::vector<uint8_t>(144, 200)});
    const std::vector<uint8_t> file = FontData_Build(d);
    for (const char* name : {"fontdata.000", "fontdata.004"})
      std::ofstream(dir / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return fuzz::StartOnGameFolder(dir, {}) && (TextSys_Init(), true);
  }();
  return ready;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  auto seed = [](const std::string& text, std::vector<int32_t> p) {
    std::vector<uint8_t> out(36);
    for (size_t i = 0; i < 9; ++i) std::memcpy(out.data() + 4 * i, &p[i], 4);
    out.insert(out.end(), text.begin(), text.end());
    return out;
  };
  return {
      seed("AB\\{\x8a\xbf|\x82\xa9\x82\xf1}\\n\\F2\\G11\\S3x", {0, 0, 40, 30, 12, 14, 12, 1, 0xFFFFFF}),
      seed("\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82", {-5, -5, 30, 100, 16, 16, 16, 3, 0x123456}),
      seed("\\{no reading", {10, 10, -40, 20, 0, 0, 8, 0x20002, 0}),
      seed("A\\G3\x82\xa0\\g11\\G11\x05\xff" "B\\s999", {0, 0, 60, 40, 12, 12, 12, 4, 0xFFCC00}),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Ready() || size < 36) return 0;
  int32_t p[9];
  std::memcpy(p, data, sizeof p);
  p[6] = static_cast<int32_t>(static_cast<uint32_t>(p[6]) % 48);  // font size: keep glyphs small
  p[7] = p[7] & 0x30007;
  std::string text(reinterpret_cast<const char*>(data) + 36, size - 36);
  IMAGEBUFFER* b = ImageBuffer_CreateFromObject(nullptr, 0, 0, 24, 20, 0);
  if (!b) return 0;
  ImageBuffer_TextJob(b, text.c_str(), p);
  ImageBuffer_Free(b);
  return 0;
}
