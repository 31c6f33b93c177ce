// The screen-effect plug-in host and a plug-in whose every answer comes from the input: its
// version, capabilities and negotiation answers, the information it asks for, the callback
// requests it makes (texture lists of any shape among them), what it does with the surfaces
// and device services it is handed, and when it starts, draws and finishes; a device loss may
// come in the middle. The stand-in keeps the plug-in's side of the contract (it touches only
// what it was handed, within the sizes the interface gives), so whatever goes wrong is the
// host's.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "fuzz_graphics.h"
#include "core/frame_clock.h"
#include "graphics/effect_plugin.h"
#include "graphics/effect_plugin_api.h"
#include "graphics/scene_list.h"
#include "graphics/transition.h"

namespace {

const uint8_t* g_in = nullptr;
size_t g_left = 0;

uint8_t Byte() {
  if (!g_left) return 0;
  --g_left;
  return *g_in++;
}

uint32_t Word() {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{Byte()} << (8 * i);
  return v;
}

float Float() {
  const uint32_t bits = Word();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// What the stand-in knows: the agreed kinds (the host's last SetMode), the callback and the
// device services once it has them.
uint32_t g_kinds[3] = {};  // source, work, output
EFFECTCALLBACK g_callback = nullptr;
const EFFECTDEVICE* g_device = nullptr;
bool g_listsReplaced = false;  // a list handed before may be gone: lists are left alone

bool IsBufferKind(uint32_t k) { return k == EFFECT_SOURCE_BUFFER || k == EFFECT_WORK_BUFFER || k == EFFECT_OUTPUT_BUFFER; }
bool IsListKind(uint32_t k) { return k == EFFECT_SOURCE_TEXLIST || k == EFFECT_WORK_TEXLIST || k == EFFECT_OUTPUT_TEXLIST; }
bool IsHandleKind(uint32_t k) {
  return k == EFFECT_SOURCE_SURFACE || k == EFFECT_WORK_SURFACE || k == EFFECT_OUTPUT_SURFACE ||
         k == EFFECT_SOURCE_BACKBUFFER;
}

// Locks a surface or texture handle, writes into its first row and (mostly) unlocks it.
void LockAndWrite(void* handle) {
  if (!g_device || !handle) return;
  void* bits = nullptr;
  int32_t pitch = 0;
  if (g_device->lock(handle, &bits, &pitch) == 0 && bits && pitch >= 4) {
    auto* row = static_cast<uint32_t*>(bits);
    row[0] = Word();
    row[Word() % static_cast<uint32_t>(pitch / 4)] = Word();
  }
  if (Byte() % 8) g_device->unlock(handle);
  if (Byte() % 8 == 0) g_device->unlock(handle);  // once more
}

void UseDevice(const EFFECTTEXLIST* list) {
  if (!g_device) return;
  for (int steps = Byte() % 6; steps > 0; --steps) {
    switch (Byte() % 4) {
      case 0: {
        void* texture = nullptr;
        if (list && !g_listsReplaced && list->count > 0) texture = list->entries[Byte() % list->count].texture;
        g_device->bindTexture(texture);
        if (Byte() & 1) LockAndWrite(texture);
        break;
      }
      case 1:
        g_device->setDrawMode(Word());
        break;
      case 2: {
        EFFECTVERTEX v[8];
        for (EFFECTVERTEX& e : v) {
          e = EFFECTVERTEX{Float(), Float(), 0.0f, 1.0f, Word(), 0, Float(), Float()};
          if (Byte() & 1) g_device->mapPoint(&e.x, &e.y);
        }
        g_device->drawStrip(v, Byte() % 7);
        break;
      }
      default: {
        float x = Float(), y = Float();
        g_device->mapPoint(&x, &y);
        break;
      }
    }
  }
}

// Touches a surface of a kind as a plug-in may: pixels of a heap block, a lock of a handle, a
// texture of a list, or the device's services.
void Touch(uint32_t kind, void* surface) {
  if (!surface) return;
  if (IsBufferKind(kind)) {
    auto* px = static_cast<uint32_t*>(surface);
    px[Word() % (uint32_t{EFFECT_GAME_WIDTH} * EFFECT_GAME_HEIGHT)] = Word();
  } else if (IsHandleKind(kind)) {
    LockAndWrite(surface);
  } else if (IsListKind(kind)) {
    if (g_listsReplaced) return;
    const auto* list = static_cast<const EFFECTTEXLIST*>(surface);
    if (list->count > 0) LockAndWrite(list->entries[Byte() % list->count].texture);
    UseDevice(list);
  } else if (kind == EFFECT_OUTPUT_DEVICE) {
    UseDevice(nullptr);
  }
}

// A list of up to eight entries, every value from the input.
void ReplaceList(EFFECTREPLACELISTFN replace) {
  EFFECTTEXENTRY entries[8];
  for (EFFECTTEXENTRY& e : entries) {
    e.texture = nullptr;
    for (int32_t& v : e.screenRect) v = static_cast<int32_t>(Word());
    for (int32_t& v : e.textureRect) v = static_cast<int32_t>(Word());
    e.leftU = Float();
    e.rightU = Float();
    e.topV = Float();
    e.bottomV = Float();
  }
  EFFECTTEXLIST list;
  list.count = static_cast<int32_t>(Word());
  if (list.count > 8) list.count %= 9;  // never more entries than the array holds
  list.textureSize = static_cast<int32_t>(Word());
  list.entries = (Byte() % 8) ? entries : nullptr;
  if (list.entries == nullptr) list.count = 0;
  const int32_t which = static_cast<int32_t>(Word() % 5) - 1;
  if (replace(which, Byte() % 16 ? &list : nullptr)) g_listsReplaced = true;
}

void UseCallback() {
  if (!g_callback) return;
  for (int calls = Byte() % 4; calls > 0; --calls) {
    union {
      const EFFECTDEVICE* device;
      int32_t* bank;
      EFFECTSCREENINFO screen;
      EFFECTMAPFN map;
      EFFECTREPLACELISTFN replace;
    } out;
    std::memset(&out, 0, sizeof out);
    const uint32_t request = Byte() % 9;
    if (g_callback(request, Byte() % 16 ? &out : nullptr) != 0) continue;
    switch (request) {
      case EFFECT_CALLBACK_DEVICE: g_device = out.device; break;
      case EFFECT_CALLBACK_BANK1:
      case EFFECT_CALLBACK_BANK2: out.bank[Word() % 2000] = static_cast<int32_t>(Word()); break;
      case EFFECT_CALLBACK_MAPPIXELX:
      case EFFECT_CALLBACK_MAPPIXELY: out.map(static_cast<int32_t>(Word())); break;
      case EFFECT_CALLBACK_REPLACELIST: ReplaceList(out.replace); break;
      default: break;
    }
  }
}

uint32_t FakeVersion() { return Byte() % 16 == 15 ? Word() : EFFECT_API_VERSION; }
uint32_t FakeCaps() { return Word(); }

uint32_t FakeSetMode(uint32_t source, uint32_t work, uint32_t output) {
  g_kinds[0] = source;
  g_kinds[1] = work;
  g_kinds[2] = output;
  return Byte() % 4 ? 0 : Word();
}

uint32_t FakeAdvInfo(uint32_t request, void* data) {
  if (request == EFFECT_INFO_BANK1 || request == EFFECT_INFO_BANK2) {
    static_cast<int32_t*>(data)[Word() % 2000] = static_cast<int32_t>(Word());
  } else if (request == EFFECT_INFO_CALLBACK) {
    g_callback = reinterpret_cast<EFFECTCALLBACK>(data);
    UseCallback();
  }
  return Word();
}

uint32_t FakeStart(void* source, void* work, uint32_t) {
  g_listsReplaced = false;
  UseCallback();
  Touch(g_kinds[0], source);
  Touch(g_kinds[1], work);
  return Byte() % 4 ? 0 : Word();
}

uint32_t FakeDrawFrame(void* output, uint32_t) {
  g_listsReplaced = false;
  UseCallback();
  Touch(g_kinds[2], output);
  return Byte() % 8 ? 0 : Word();
}

uint32_t FakeEnd() { return Word(); }

// Each function may be missing, as the input says.
EFFECTPLUGINEXPORTS Exports() {
  const uint8_t missing = Byte();
  EFFECTPLUGINEXPORTS e{&FakeVersion, &FakeCaps, &FakeSetMode, &FakeAdvInfo, &FakeStart, &FakeDrawFrame, &FakeEnd};
  if (missing & 0x80) {
    if (missing & 1) e.getCaps = nullptr;
    if (missing & 2) e.advInfo = nullptr;
    if (missing & 4) e.start = nullptr;
    if (missing & 8) e.drawFrame = nullptr;
    if (missing & 16) e.end = nullptr;
    if (missing & 32) e.setMode = nullptr;
    if (missing & 64) e.getDllVersion = nullptr;
  }
  return e;
}

bool Ready() {
  static const bool ready = [] {
    if (!fuzz::StartOnGameFolder(std::filesystem::temp_directory_path() / "morva_fuzz_effect_plugin", {"a"}))
      return false;
    // An old scene and a new one for the captures.
    SceneList_CreateColourObject(0x10000000u, 0xFF336699u, 1, 0);
    return true;
  }();
  return ready;
}

std::vector<uint8_t> Seed(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> out;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return out;
}

}  // namespace

std::vector<std::vector<uint8_t>> FuzzSeeds() {
  // Byte streams read as words here: the seeds only give the fuzzer a start.
  return {
      Seed({0x00000100, 0x80010101u, 0x00000000, 0x0000000F, 0x01010101u, 0x07070707u, 0x00000100, 0, 0}),
      Seed({0x00000100, 0x80020202u, 0x00000000, 0x08080808u, 0x07070703u, 0x00000004, 0, 0x300, 0x40, 0}),
      Seed({0x00000100, 0x80040408u, 0x01010101u, 0x0000000Fu, 0x01030507u, 0x00000002, 0x10, 0x20, 0x30}),
      Seed({0x00000100, 0x80080402u, 0x00000000, 0x0F0F0F0Fu, 0x02020202u, 0x01010101u, 0x05050505u}),
  };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!Ready()) return 0;
  g_in = data;
  g_left = size;
  g_callback = nullptr;
  g_device = nullptr;
  g_listsReplaced = false;
  const EFFECTPLUGINEXPORTS exports = Exports();
  const int32_t slot = Byte() % 2;
  if (EffectPlugin_LoadTable(slot, "stand_in.so", &exports)) {
    const int32_t duration = static_cast<int32_t>(Word());
    const uint32_t start = EffectPlugin_Start(slot, duration, Byte() & 2);
    if (start) {
      const int frames = Byte() % 6, lossAt = Byte() % 8;
      uint32_t now = start;
      for (int f = 0; f < frames; ++f) {
        now += 17;
        if (f == lossAt) {
          EffectPlugin_ReleaseForReset();
          EffectPlugin_RestoreAfterReset();
        }
        if (EffectPlugin_Frame(start, now)) break;
      }
      EffectPlugin_End();
    }
    // Once more from the slot, as a second effect of the game would.
    if (Byte() & 1 && EffectPlugin_Start(slot, 100, 0)) {
      EffectPlugin_Frame(Clock_Now(), Clock_Now() + 17);
      EffectPlugin_End();
    }
  }
  EffectPlugin_UnloadAll();
  g_callback = nullptr;
  g_device = nullptr;
  return 0;
}
