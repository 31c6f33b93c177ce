// The image-buffer text job on script text: escapes, ruby markers, cut-off double-byte
// characters and any box settings, drawn into a small buffer that every glyph is clipped to.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/image_buffer.h"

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
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImageBuffer_InitAll();
  if (size < 36) return 0;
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
