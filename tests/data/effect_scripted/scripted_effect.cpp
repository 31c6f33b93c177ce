// The scripted screen-effect plug-in (see scripted_effect.h). Built twice: with every export,
// and with SCRIPTED_NO_CAPS without GetCaps.
#include "scripted_effect.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/effect_plugin_api.h"

namespace {

// Stands in for a screen effect whose answers are set by a test and whose calls are recorded.
// Scripted_Configure installs the answers and clears the log; the exports then reply from that
// configuration, and all but DrawFrame append an entry to the log. AdvInfo obtains the device
// through the host's callback, and drawing that needs a lock or a quad depends on it. All state is
// global, so it carries over between runs until configured again.
SCRIPTEDEFFECT g_config = {EFFECT_API_VERSION, EFFECT_SOURCE_BUFFER | EFFECT_WORK_BUFFER | EFFECT_OUTPUT_BUFFER,
                           {}, 0, 0, 0, 0, 1000, 0xFF00FF00u};
uint32_t g_setModeCalls = 0;
std::string g_log;
EFFECTCALLBACK g_callback = nullptr;
const EFFECTDEVICE* g_device = nullptr;
EFFECTSCREENINFO g_screen = {};
void* g_source = nullptr;

// Joins entries with semicolons, so SetMode(1,2,4) followed by End reads "SetMode(1,2,4);End;".
// Text beyond 95 characters is cut off by snprintf.
void Log(const char* fmt, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0) {
  char line[96];
  std::snprintf(line, sizeof line, fmt, a, b, c);
  g_log += line;
  g_log += ';';
}

void FillTexture(void* texture, uint32_t colour) {
  void* bits = nullptr;
  int32_t pitch = 0;
  if (!g_device || g_device->lock(texture, &bits, &pitch) != 0) return;
  for (int32_t y = 0; y < 256; ++y) {
    // The pitch counts bytes, so the row is found through a byte pointer before it is used as
    // 32-bit pixels.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * pitch);
    for (int32_t x = 0; x < 256; ++x) row[x] = colour;
  }
  g_device->unlock(texture);
}

}  // namespace

extern "C" {

void Scripted_Configure(const SCRIPTEDEFFECT* config) {
  g_config = *config;
  g_setModeCalls = 0;
  g_log.clear();
  g_callback = nullptr;
  g_device = nullptr;
}

// The pointer lasts only until the log next changes, so copy the text before making another logged
// call.
const char* Scripted_Log() { return g_log.c_str(); }

const EFFECTSCREENINFO* Scripted_Screen() { return &g_screen; }

const EFFECTDEVICE* Scripted_Device() { return g_device; }

uint32_t GetDllVersion(void) {
  Log("GetDllVersion");
  return g_config.version;
}

#ifndef SCRIPTED_NO_CAPS
uint32_t GetCaps(void) {
  Log("GetCaps");
  return g_config.caps;
}
#endif

uint32_t SetMode(uint32_t source, uint32_t work, uint32_t output) {
  Log("SetMode(%x,%x,%x)", source, work, output);
  const uint32_t i = g_setModeCalls++;
  // With a count of 2, the third call and later ones answer 0; the check against 8 holds even if
  // the count is larger.
  return i < g_config.setModeCount && i < 8 ? g_config.setModeAnswers[i] : 0;
}

uint32_t AdvInfo(uint32_t request, void* data) {
  Log("AdvInfo(%u)", request);
  if (request == 0) return g_config.advInfoMask;
  if (request == EFFECT_INFO_SCREEN && data) std::memcpy(&g_screen, data, sizeof g_screen);
  if (request == EFFECT_INFO_CALLBACK && data) {
    // Here data is the function pointer itself, and calling it at once fills g_device before
    // AdvInfo returns.
    g_callback = reinterpret_cast<EFFECTCALLBACK>(data);
    g_callback(EFFECT_CALLBACK_DEVICE, &g_device);
  }
  return g_config.advInfoAnswer;
}

uint32_t Start(void* source, void* work, uint32_t duration) {
  Log("Start(%u)", duration);
  g_source = source;
  (void)work;
  return g_config.startAnswer;
}

uint32_t DrawFrame(void* output, uint32_t elapsed) {
  // Tested before any drawing, so the finishing call leaves the output untouched.
  if (elapsed >= g_config.finishAt) return 1;
  // Heap output: the colour everywhere. Surface output: the colour through the lock. List
  // output: every entry's texture filled. Device output: one quad in the middle.
  if (!output) return 0;
  // Recognised by pointer identity, ahead of the caps, which are not consulted for device output.
  if (g_device && output == g_device) {
    EFFECTVERTEX v[4];
    const float xs[4] = {320, 960, 320, 960}, ys[4] = {180, 180, 540, 540};
    for (int i = 0; i < 4; ++i) {
      v[i] = EFFECTVERTEX{xs[i] - 0.5f, ys[i] - 0.5f, 0, 1, g_config.colour, 0, 0, 0};
      g_device->mapPoint(&v[i].x, &v[i].y);
    }
    g_device->bindTexture(nullptr);
    g_device->setDrawMode(0x13010000u);
    g_device->drawStrip(v, 2);
    return 0;
  }
  const uint32_t caps = g_config.caps;
  // The first matching output bit wins when several are set.
  if (caps & EFFECT_OUTPUT_BUFFER) {
    auto* px = static_cast<uint32_t*>(output);
    for (size_t i = 0; i < size_t{EFFECT_GAME_WIDTH} * EFFECT_GAME_HEIGHT; ++i) px[i] = g_config.colour;
  } else if (caps & EFFECT_OUTPUT_SURFACE) {
    void* bits = nullptr;
    int32_t pitch = 0;
    if (g_device && g_device->lock(output, &bits, &pitch) == 0) {
      for (int32_t y = 0; y < EFFECT_GAME_HEIGHT; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * pitch);
        for (int32_t x = 0; x < EFFECT_GAME_WIDTH; ++x) row[x] = g_config.colour;
      }
      g_device->unlock(output);
    }
  } else if (caps & EFFECT_OUTPUT_TEXLIST) {
    const auto* list = static_cast<const EFFECTTEXLIST*>(output);
    for (int32_t i = 0; i < list->count; ++i) FillTexture(list->entries[i].texture, g_config.colour);
  }
  return 0;
}

uint32_t End(void) {
  Log("End");
  return 0;
}

}  // extern "C"
