// The screen-effect plug-in host: loading by bare name from BaseFolder, the version and the
// negotiation of surface kinds, the start (screen information, the captures of both scenes
// into the agreed surfaces), one frame per output kind, the end, and device loss.
#include "graphics/effect_plugin.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/base_folder.h"
#include "core/frame_clock.h"
#include "graphics/effect_plugin_api.h"
#include "graphics/gfx_device_internal.h"
#include "graphics/gfx_drawmode.h"
#include "graphics/gfx_lifecycle.h"
#include "graphics/gfx_texture.h"
#include "graphics/renderer.h"
#include "graphics/transition_internal.h"
#include "platform/heap.h"
#include "platform/library.h"
#include "platform/msgbox.h"
#include "platform/window_msg.h"
#include "vm/variables.h"

// The plug-in fills and reads these records through raw pointers, so their layout is binary
// contract. Here six 4-byte fields give 24 bytes; padding or a new field would shift what a
// plug-in reads.
static_assert(sizeof(EFFECTSCREENINFO) == 24);
// The 64-bit layout of the list records: a handle, eight int32 and four float per entry.
static_assert(sizeof(void*) != 8 || sizeof(EFFECTTEXENTRY) == 56);
// Two int32 and one pointer: 4 + 4 + 8 = 16 bytes in a 64-bit build.
static_assert(sizeof(void*) != 8 || sizeof(EFFECTTEXLIST) == 16);
// Plug-in vertices go to the device as they are, with this size as the stride, so both vertex
// types must stay equally large.
static_assert(sizeof(EFFECTVERTEX) == sizeof(SCREENVERTEX));

namespace {

constexpr int32_t kW = EFFECT_GAME_WIDTH, kH = EFFECT_GAME_HEIGHT;
// 1280 x 720 pixels of 4 bytes: 3,686,400 bytes for one scene.
constexpr size_t kBufferBytes = size_t{kW} * kH * 4;
// Bounds for data that comes from a plug-in: rounds of the AdvInfo exchange, then the entries of a
// replacement list and the side of its square textures.
constexpr int kMaxAdvInfoRounds = 16;
constexpr int32_t kMaxListEntries = 4096;
constexpr int32_t kMaxListTextureSize = 4096;

// What an opaque surface or texture handle stands for.
struct EFFECTHANDLE {
  GpuSurfacePtr surface;        // surfaces and the back buffer
  GpuTexturePtr texture;        // a texture of a list
  uint32_t* lockBuffer = nullptr;  // a texture's pixels while locked
};

using DrawFrameFn = uint32_t (*)(void*, uint32_t);

EFFECTPLUGINSLOT g_slots[kEffectPluginSlots];
// Points into g_slots, so one effect runs at a time. It is set before AdvInfo is called, because
// ReplaceList finds its target through it.
EFFECTPLUGINSLOT* g_current = nullptr;

// One function of the slot's plug-in: from its table, else looked up in its library.
template <class F>
F Export(const EFFECTPLUGINSLOT& s, F EFFECTPLUGINEXPORTS::*member, const char* name) {
  // A slot with a table never looks at a library, and a null member of the table counts as a
  // missing function. Callers must test the result in both cases.
  if (s.table) return s.table->*member;
  return s.module ? reinterpret_cast<F>(PlatLib_GetExport(s.module, name)) : nullptr;
}

bool Loaded(const EFFECTPLUGINSLOT& s) { return s.module || s.table; }

// Says whether a name must be refused. The length limit also protects the copy into the slot's
// name in Admit: 63 characters pass with their terminating zero, 64 are refused.
bool Unsafe(const char* name) {
  if (!name || !*name) return true;
  if (std::strlen(name) >= kEffectPluginNameBytes) return true;  // refused, never cut
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return true;
  return std::strpbrk(name, "/\\:") != nullptr;  // separators, drives, absolute paths
}

// Only BaseFolder, only that one file.
PLATLIB* LoadModule(const char* name) {
  if (Unsafe(name)) return nullptr;
  return PlatLib_Load(BaseFolder.c_str(), name);
}

// Does nothing for a plug-in given as a table. Pointers obtained from Export are dead after this,
// which is why callers fetch them anew for each operation.
void FreeModule(EFFECTPLUGINSLOT& s) {
  if (s.module) PlatLib_Unload(s.module);
  s.module = nullptr;
}

// ---- surfaces ----

bool IsBuffer(uint32_t k) { return k == EFFECT_SOURCE_BUFFER || k == EFFECT_WORK_BUFFER || k == EFFECT_OUTPUT_BUFFER; }
bool IsSurface(uint32_t k) {
  return k == EFFECT_SOURCE_SURFACE || k == EFFECT_WORK_SURFACE || k == EFFECT_OUTPUT_SURFACE;
}
bool IsList(uint32_t k) { return k == EFFECT_SOURCE_TEXLIST || k == EFFECT_WORK_TEXLIST || k == EFFECT_OUTPUT_TEXLIST; }

// Makes a list the host owns: sizes and rectangles are copied, texture handles are not, since a
// handle shared by two lists would be deleted twice. The count must be positive; ReplaceList
// checks that for lists from a plug-in.
EFFECTTEXLIST* NewList(const EFFECTTEXLIST& from) {
  auto* list = static_cast<EFFECTTEXLIST*>(std::calloc(1, sizeof(EFFECTTEXLIST)));
  if (!list) return nullptr;
  list->entries = static_cast<EFFECTTEXENTRY*>(std::calloc(static_cast<size_t>(from.count), sizeof(EFFECTTEXENTRY)));
  if (!list->entries) {
    std::free(list);
    return nullptr;
  }
  list->count = from.count;
  list->textureSize = from.textureSize;
  for (int32_t i = 0; i < from.count; ++i) {
    list->entries[i] = from.entries[i];
    list->entries[i].texture = nullptr;
  }
  return list;
}

// 12 entries of 256 over (0, 0)-(1024, 614).
EFFECTTEXLIST* DefaultList() {
  EFFECTTEXENTRY entries[12];
  for (int i = 0; i < 12; ++i) {
    const int32_t col = i % 4, row = i / 4;
    const bool last = row == 2;
    EFFECTTEXENTRY& e = entries[i];
    e.texture = nullptr;
    e.screenRect[0] = col * 256;
    e.screenRect[1] = row * 256;
    e.screenRect[2] = col * 256 + 256;
    // The third row starts at 512 and ends at 614, so it uses 102 of the texture's 256 rows; 102 /
    // 256 gives the bottomV of 0.3984375 below.
    e.screenRect[3] = last ? 614 : row * 256 + 256;
    e.textureRect[0] = 0;
    e.textureRect[1] = 0;
    e.textureRect[2] = 256;
    e.textureRect[3] = last ? 102 : 256;
    e.leftU = 0.0f;
    e.rightU = 1.0f;
    e.topV = 0.0f;
    e.bottomV = last ? 0.3984375f : 1.0f;
  }
  EFFECTTEXLIST from{12, 256, entries};
  return NewList(from);
}

// Drops the device textures but keeps the rectangles, so MakeListTextures can complete the same
// list after a device reset.
void ReleaseListTextures(EFFECTTEXLIST* list) {
  if (!list) return;
  for (int32_t i = 0; i < list->count; ++i) {
    auto* h = static_cast<EFFECTHANDLE*>(list->entries[i].texture);
    if (h) {
      // A texture may still be locked when its list goes; the pixels of that lock are dropped
      // without being uploaded.
      std::free(h->lockBuffer);
      delete h;
    }
    list->entries[i].texture = nullptr;
  }
}

void FreeList(EFFECTTEXLIST* list) {
  if (!list) return;
  ReleaseListTextures(list);
  std::free(list->entries);
  std::free(list);
}

// Fills only the entries without a texture, so it serves a new list as well as one emptied for a
// reset. On failure the textures made so far stay in the list, and freeing the list releases them.
bool MakeListTextures(EFFECTTEXLIST* list) {
  for (int32_t i = 0; i < list->count; ++i) {
    if (list->entries[i].texture) continue;
    auto* h = new (std::nothrow) EFFECTHANDLE;
    if (!h) return false;
    h->texture = GfxDevice_CreateSquareTexture(static_cast<uint32_t>(list->textureSize), true);
    if (!h->texture) {
      delete h;
      return false;
    }
    list->entries[i].texture = h;
  }
  return true;
}

// Wraps either the device's own back buffer or a new capture surface of the game's size. A handle
// is returned only when it holds a surface.
EFFECTHANDLE* NewSurfaceHandle(bool backBuffer) {
  auto* h = new (std::nothrow) EFFECTHANDLE;
  if (!h) return nullptr;
  if (backBuffer) {
    if (!GfxDevice.device || GfxDevice.device->GetBackBuffer(&h->surface) != GpuResult::Ok) h->surface.reset();
  } else {
    h->surface = GfxDevice_CreateCaptureSurface(kW, kH, false);
  }
  if (!h->surface) {
    delete h;
    return nullptr;
  }
  return h;
}

// Frees by kind, because p alone does not tell what it points to. With the keep flag a buffer
// survives with its pixels and a list with its rectangles, and p stays set; otherwise p becomes
// null.
void FreeSurface(uint32_t kind, void*& p, bool keepBuffersAndLists) {
  if (!p) return;
  if (IsBuffer(kind)) {
    if (keepBuffersAndLists) return;
    std::free(p);
  } else if (IsList(kind)) {
    if (keepBuffersAndLists) {
      ReleaseListTextures(static_cast<EFFECTTEXLIST*>(p));
      return;
    }
    FreeList(static_cast<EFFECTTEXLIST*>(p));
  } else if (kind == EFFECT_OUTPUT_DEVICE) {
    // The device table is the engine's own.
  } else {
    // Deleting the handle is enough here: ServiceLock allocates a lockBuffer only for handles
    // without a surface, and those are the textures of lists.
    delete static_cast<EFFECTHANDLE*>(p);
  }
  p = nullptr;
}

void FreeSurfaces(EFFECTPLUGINSLOT& s, bool keep) {
  FreeSurface(s.sourceKind, s.source, keep);
  FreeSurface(s.workKind, s.work, keep);
  FreeSurface(s.outputKind, s.output, keep);
}

const EFFECTDEVICE* DeviceTable();

// Makes (or completes) the surface of a kind; false when it cannot.
bool MakeSurface(uint32_t kind, void*& p) {
  if (IsBuffer(kind)) {
    // A buffer that survived a device reset is reused, and with it the scene it holds.
    if (!p) p = PlatHeap_AllocFilledSoon(kBufferBytes);  // a whole scene is copied in at once
    return p != nullptr;
  }
  if (IsList(kind)) {
    // A list that the plug-in set through ReplaceList is already in p and takes precedence over
    // the default one.
    if (!p) p = DefaultList();
    return p && MakeListTextures(static_cast<EFFECTTEXLIST*>(p));
  }
  if (kind == EFFECT_OUTPUT_DEVICE) {
    // The cast only fits the table into the slot's void pointer. FreeSurface never frees this
    // kind, and nothing may write through it.
    p = const_cast<EFFECTDEVICE*>(DeviceTable());
    return true;
  }
  if (IsSurface(kind) || kind == EFFECT_SOURCE_BACKBUFFER) {
    if (p) return true;
    p = NewSurfaceHandle(kind == EFFECT_SOURCE_BACKBUFFER);
    return p != nullptr;
  }
  return false;
}

// Copies the picture now in the back buffer (drawn unmapped: the game picture is its top-left
// 1280 x 720 pixels) into the surface of a kind.
bool CopyBackBuffer(uint32_t kind, void* p) {
  if (!GfxDevice.device || !p) return false;
  if (IsBuffer(kind)) {
    return GfxDevice_ReadBackBuffer(p, 0, 0, kW, kH, EFFECT_BUFFER_PITCH);
  }
  if (IsSurface(kind)) {
    // Through the capture, which also holds the game picture when the display is larger.
    auto* h = static_cast<EFFECTHANDLE*>(p);
    GPULOCKEDRECT locked;
    if (!h->surface || h->surface->LockRect(&locked) != GpuResult::Ok) return false;
    const bool ok = GfxDevice_ReadBackBuffer(locked.bits, 0, 0, kW, kH, locked.pitch);
    h->surface->UnlockRect();
    return ok;
  }
  if (IsList(kind)) {
    GpuSurfacePtr back;
    if (GfxDevice.device->GetBackBuffer(&back) != GpuResult::Ok || !back) return false;
    auto* list = static_cast<EFFECTTEXLIST*>(p);
    for (int32_t i = 0; i < list->count; ++i) {
      const EFFECTTEXENTRY& e = list->entries[i];
      auto* h = static_cast<EFFECTHANDLE*>(e.texture);
      GpuSurfacePtr level;
      // An entry without a usable texture is skipped and the others are still captured, so a true
      // result does not promise that every tile was filled.
      if (!h || !h->texture || h->texture->GetSurfaceLevel(0, &level) != GpuResult::Ok) continue;
      const GPURECT sr{e.screenRect[0], e.screenRect[1], e.screenRect[2], e.screenRect[3]};
      const GPURECT tr{e.textureRect[0], e.textureRect[1], e.textureRect[2], e.textureRect[3]};
      GfxDevice.device->StretchRect(back, &sr, level, &tr);
    }
    return true;
  }
  // The back-buffer kind needs no copy: its handle is the back buffer itself, which holds the
  // scene just drawn. Any other kind is a failure.
  return kind == EFFECT_SOURCE_BACKBUFFER;
}

// ---- services handed to plug-ins ----

int32_t ServiceLock(void* surface, void** bits, int32_t* pitch) {
  auto* h = static_cast<EFFECTHANDLE*>(surface);
  if (!h || !bits || !pitch) return -1;
  if (h->surface) {
    GPULOCKEDRECT locked;
    if (h->surface->LockRect(&locked) != GpuResult::Ok) return -1;
    *bits = locked.bits;
    *pitch = locked.pitch;
    return 0;
  }
  // A second lock of the same texture is refused, since it would replace the buffer that the first
  // caller is still writing to.
  if (!h->texture || h->lockBuffer) return -1;
  GPUSURFACEDESC d;
  if (h->texture->GetLevelDesc(0, &d) != GpuResult::Ok) return -1;
  // A render target does not lock: its pixels are read back into a buffer that the unlock
  // writes back.
  h->lockBuffer = static_cast<uint32_t*>(std::calloc(size_t{d.width} * d.height, 4));
  if (!h->lockBuffer) return -1;
  GpuTexturePtr copy;
  GpuSurfacePtr level, copyLevel;
  // The buffer starts zeroed, so if any step of the readback fails the lock still succeeds and the
  // plug-in sees zero pixels. The detour through a system-memory copy is needed because render
  // target data can only be read there.
  if (GfxDevice.device &&
      GfxDevice.device->CreateTexture(d.width, d.height, false, d.format, GpuPool::SystemMemory, &copy) ==
          GpuResult::Ok &&
      h->texture->GetSurfaceLevel(0, &level) == GpuResult::Ok && copy->GetSurfaceLevel(0, &copyLevel) == GpuResult::Ok &&
      GfxDevice.device->GetRenderTargetData(level, copyLevel) == GpuResult::Ok) {
    GPULOCKEDRECT locked;
    if (copyLevel->LockRect(&locked) == GpuResult::Ok) {
      // Copied row by row because the locked pitch may be larger than width * 4. The buffer itself
      // has no gaps: a width of 256 gives a pitch of 1024 bytes.
      for (uint32_t y = 0; y < d.height; ++y)
        std::memcpy(h->lockBuffer + size_t{y} * d.width, locked.bits + size_t{y} * locked.pitch, d.width * 4);
      copyLevel->UnlockRect();
    }
  }
  *bits = h->lockBuffer;
  *pitch = static_cast<int32_t>(d.width * 4);
  return 0;
}

void ServiceUnlock(void* surface) {
  auto* h = static_cast<EFFECTHANDLE*>(surface);
  if (!h) return;
  if (h->surface) {
    h->surface->UnlockRect();
    return;
  }
  if (!h->lockBuffer) return;
  GPUSURFACEDESC d;
  if (h->texture && h->texture->GetLevelDesc(0, &d) == GpuResult::Ok) {
    // The whole texture is uploaded, whatever part the plug-in changed. The buffer is freed even
    // when the upload cannot be made, so the texture can be locked again.
    const GPURECT all{0, 0, static_cast<int32_t>(d.width), static_cast<int32_t>(d.height)};
    GfxDevice_UploadPixels(h->lockBuffer, h->texture, all, 0, 0, static_cast<int32_t>(d.width * 4));
  }
  std::free(h->lockBuffer);
  h->lockBuffer = nullptr;
}

void ServiceBind(void* texture) {
  // A null handle unbinds the texture, which lets a plug-in draw plain coloured vertices.
  auto* h = static_cast<EFFECTHANDLE*>(texture);
  GfxDevice_SetStageTexture(h ? h->texture : nullptr);
}

void ServiceDrawMode(uint32_t mode) {
  // The reset value is withheld from plug-ins; every other mode is passed on unchanged.
  if (mode != DRAWMODE_RESET) GfxDevice_SetDrawMode(mode);
}

// A strip of n triangles reads n + 2 vertices, so the plug-in must supply that many; only null and
// zero are checked here.
void ServiceDrawStrip(const EFFECTVERTEX* vertices, uint32_t triangles) {
  if (!GfxDevice.device || !vertices || triangles == 0) return;
  GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, triangles, vertices, sizeof(EFFECTVERTEX));
}

void ServiceMapPoint(float* x, float* y) {
  if (x && y) GfxDevice_MapPoint(*x, *y);
}

const EFFECTDEVICE* DeviceTable() {
  // One static table for the whole run, so a plug-in may keep the pointer it got from the callback
  // or as its output.
  static const EFFECTDEVICE table = {sizeof(EFFECTDEVICE), &ServiceLock,      &ServiceUnlock,   &ServiceBind,
                                     &ServiceDrawMode,     &ServiceDrawStrip, &ServiceMapPoint};
  return &table;
}

EFFECTSCREENINFO ScreenInfo() {
  EFFECTSCREENINFO info;
  info.displayWidth = GfxDevice.displayWidth;
  info.displayHeight = GfxDevice.displayHeight;
  info.gameWidth = kW;
  info.gameHeight = kH;
  // The offsets are cut to whole pixels, as the plug-in's record holds integers.
  info.offsetX = static_cast<int32_t>(GfxDevice.offsetX);
  info.offsetY = static_cast<int32_t>(GfxDevice.offsetY);
  return info;
}

// Lets the running plug-in swap the source (0), work (1) or output (2) list for its own layout.
// Returns 1 when taken, 0 when refused, and a refusal leaves the old list in place. The plug-in's
// list is copied, so it may free its own afterwards.
int32_t ReplaceList(int32_t which, const EFFECTTEXLIST* list) {
  if (!g_current || !list || !list->entries || list->count <= 0 || list->count > kMaxListEntries ||
      list->textureSize <= 0 || list->textureSize > kMaxListTextureSize)
    return 0;
  // Every rectangle must lie on the screen and in the texture: the captures copy them as given.
  for (int32_t i = 0; i < list->count; ++i) {
    const EFFECTTEXENTRY& e = list->entries[i];
    if (e.screenRect[0] < 0 || e.screenRect[1] < 0 || e.screenRect[2] > kW || e.screenRect[3] > kH ||
        e.screenRect[0] >= e.screenRect[2] || e.screenRect[1] >= e.screenRect[3] || e.textureRect[0] < 0 ||
        e.textureRect[1] < 0 || e.textureRect[2] > list->textureSize || e.textureRect[3] > list->textureSize ||
        e.textureRect[0] >= e.textureRect[2] || e.textureRect[1] >= e.textureRect[3])
      return 0;
  }
  EFFECTPLUGINSLOT& s = *g_current;
  uint32_t kind;
  void** target;
  switch (which) {
    case 0: kind = s.sourceKind, target = &s.source; break;
    case 1: kind = s.workKind, target = &s.work; break;
    case 2: kind = s.outputKind, target = &s.output; break;
    default: return 0;
  }
  const uint32_t wanted[3] = {EFFECT_SOURCE_TEXLIST, EFFECT_WORK_TEXLIST, EFFECT_OUTPUT_TEXLIST};
  // The slot must have agreed on a list for this role. Otherwise the target holds a buffer or a
  // handle, and freeing it as a list would corrupt memory.
  if (kind != wanted[which]) return 0;
  EFFECTTEXLIST* copy = NewList(*list);
  if (!copy) return 0;
  // Freed only once the copy exists. Pointers to the old list are dead from here on, and the new
  // list has no textures until MakeSurface adds them.
  FreeList(static_cast<EFFECTTEXLIST*>(*target));
  *target = copy;
  return 1;
}

// The plug-in names a request and passes an address of the type that request writes: a pointer for
// most, a whole EFFECTSCREENINFO for the screen. An unknown request returns -1 and leaves out
// untouched.
int32_t Callback(uint32_t request, void* out) {
  if (!out) return -1;
  switch (request) {
    case EFFECT_CALLBACK_DEVICE: *static_cast<const EFFECTDEVICE**>(out) = DeviceTable(); return 0;
    case EFFECT_CALLBACK_BANK1: *static_cast<int32_t**>(out) = VarBanks[0]; return 0;
    case EFFECT_CALLBACK_BANK2: *static_cast<int32_t**>(out) = VarBanks[1]; return 0;
    case EFFECT_CALLBACK_SCREEN: *static_cast<EFFECTSCREENINFO*>(out) = ScreenInfo(); return 0;
    case EFFECT_CALLBACK_MAPPIXELX: *static_cast<EFFECTMAPFN*>(out) = &GfxDevice_MapPixelX; return 0;
    case EFFECT_CALLBACK_MAPPIXELY: *static_cast<EFFECTMAPFN*>(out) = &GfxDevice_MapPixelY; return 0;
    case EFFECT_CALLBACK_REPLACELIST: *static_cast<EFFECTREPLACELISTFN*>(out) = &ReplaceList; return 0;
    default: return -1;
  }
}

// ---- negotiation ----

bool Negotiate(EFFECTPLUGINSLOT& s) {
  if (!Loaded(s)) s.module = LoadModule(s.name);
  const auto setMode = Export(s, &EFFECTPLUGINEXPORTS::setMode, "SetMode");
  if (!setMode) return false;
  static constexpr uint32_t kOutputs[] = {EFFECT_OUTPUT_DEVICE, EFFECT_OUTPUT_TEXLIST, EFFECT_OUTPUT_SURFACE,
                                          EFFECT_OUTPUT_BUFFER};
  static constexpr uint32_t kSources[] = {EFFECT_SOURCE_BACKBUFFER, EFFECT_SOURCE_TEXLIST, EFFECT_SOURCE_SURFACE,
                                          EFFECT_SOURCE_BUFFER};
  static constexpr uint32_t kWorks[] = {EFFECT_WORK_TEXLIST, EFFECT_WORK_SURFACE, EFFECT_WORK_BUFFER};
  for (uint32_t output : kOutputs) {
    if (!(s.caps & output)) continue;
    bool nextOutput = false;
    for (uint32_t source : kSources) {
      if (!(s.caps & source)) continue;
      for (uint32_t work : kWorks) {
        if (!(s.caps & work)) continue;
        // Besides 0, two answers shorten the search: the source's value leaves this output kind
        // altogether, the output's value goes on to the next source. Any other answer tries the
        // next work kind.
        const uint32_t r = setMode(source, work, output);
        if (r == 0) {
          s.sourceKind = source;
          s.workKind = work;
          s.outputKind = output;
          return true;
        }
        if (r == source) {
          nextOutput = true;
          break;
        }
        if (r == output) break;  // the next source kind
      }
      if (nextOutput) break;
    }
  }
  return false;
}

// Outputs the plug-in draws on the device itself: its drawing sits between the frame's begin
// and end, the host's part (after) only when the drawing succeeded. 0, or 1 on its failure.
template <class AFTER>
int32_t DrawOnDevice(DrawFrameFn drawFrame, void* output, uint32_t elapsed, AFTER after) {
  D3DRender_BeginFrame();
  // The plug-in starts from a known state, not from whatever the last draw of the engine left
  // bound.
  GfxDevice_SetDrawMode(0);
  GfxDevice_SetStageTexture(nullptr);
  const bool drawn = drawFrame(output, elapsed) == 0;
  if (drawn) after();
  // Runs after a failed drawing too, so that each begun frame is ended.
  D3DRender_EndFrame(true);
  return drawn ? 0 : 1;
}

// A loaded plug-in: its version, capabilities and the agreed kinds; then, without the
// keep-loaded bit, the library goes until a start. False (slot empty) when it cannot be used.
bool Admit(int32_t slot, const char* name) {
  EFFECTPLUGINSLOT& s = g_slots[slot];
  const auto version = Export(s, &EFFECTPLUGINEXPORTS::getDllVersion, "GetDllVersion");
  if (!version || version() != EFFECT_API_VERSION) {
    EffectPlugin_Unload(slot);
    return false;
  }
  // Without GetCaps the user sees a message and caps stays 0 from the emptied slot. Negotiate then
  // finds no kind to offer, so the load fails there.
  if (const auto caps = Export(s, &EFFECTPLUGINEXPORTS::getCaps, "GetCaps")) {
    s.caps = caps();
  } else {
    PlatMsgBox_Show(s.table ? "GetCaps: no such function" : PlatLib_LastError(), "error message",
                    PLAT_MB_OK | PLAT_MB_ICONERROR, false);
  }
  if (!Negotiate(s)) {
    EffectPlugin_Unload(slot);
    return false;
  }
  if (!(s.caps & EFFECT_KEEP_LOADED)) FreeModule(s);
  // The name is written last, so a non-empty name marks a slot that passed every check and that
  // EffectPlugin_Start may load again.
  std::memcpy(s.name, name, std::strlen(name) + 1);  // Unsafe() refused anything longer than 63
  return true;
}

}  // namespace

// ---- the host's operations ------------------------------------------------------------------

const EFFECTPLUGINSLOT* EffectPlugin_Slot(int32_t slot) {
  return slot >= 0 && slot < kEffectPluginSlots ? &g_slots[slot] : nullptr;
}

const EFFECTPLUGINSLOT* EffectPlugin_Current() { return g_current; }

// Forgets the slots without releasing anything, so it must not run while they still hold libraries
// or surfaces; EffectPlugin_UnloadAll is for that.
void EffectPlugins_Reset() {
  for (EFFECTPLUGINSLOT& s : g_slots) s = EFFECTPLUGINSLOT{};
  g_current = nullptr;
}

void EffectPlugin_Unload(int32_t slot) {
  if (slot < 0 || slot >= kEffectPluginSlots) return;
  EFFECTPLUGINSLOT& s = g_slots[slot];
  if (g_current == &s) g_current = nullptr;
  // The surfaces go before the slot is cleared, because the kinds stored in it decide how each one
  // is freed.
  FreeSurfaces(s, false);
  FreeModule(s);
  s = EFFECTPLUGINSLOT{};
}

void EffectPlugin_UnloadAll() {
  for (int32_t i = 0; i < kEffectPluginSlots; ++i) EffectPlugin_Unload(i);
  g_current = nullptr;
}

bool EffectPlugin_Load(int32_t slot, const char* name) {
  if (slot < 0 || slot >= kEffectPluginSlots) return false;
  // The old plug-in goes first, so a failed load leaves the slot empty and never with its former
  // plug-in.
  EffectPlugin_Unload(slot);
  EFFECTPLUGINSLOT& s = g_slots[slot];
  s.module = LoadModule(name);
  return s.module && Admit(slot, name);
}

bool EffectPlugin_LoadTable(int32_t slot, const char* name, const EFFECTPLUGINEXPORTS* table) {
  if (slot < 0 || slot >= kEffectPluginSlots) return false;
  EffectPlugin_Unload(slot);
  // Admit copies the name without checking its length, so the check must come before it.
  // EffectPlugin_Load gets the same check from LoadModule.
  if (!table || Unsafe(name)) return false;
  g_slots[slot].table = table;
  return Admit(slot, name);
}

// Order matters: agree the mode again, exchange information, make the surfaces, capture both
// scenes, then call the plug-in's Start. Once the slot is current, a failure goes through
// EffectPlugin_End, which also calls the plug-in's End even if its Start never ran or refused.
uint32_t EffectPlugin_Start(int32_t effect, int32_t duration, int32_t flags) {
  if (!GfxReady || effect < 0 || effect >= kEffectPluginSlots) return 0;
  EFFECTPLUGINSLOT& s = g_slots[effect];
  if (!Loaded(s)) {
    if (!s.name[0]) return 0;
    s.module = LoadModule(s.name);
    if (!s.module) return 0;
  }
  const auto setMode = Export(s, &EFFECTPLUGINEXPORTS::setMode, "SetMode");
  if (!setMode) return 0;
  // The library may have been freed since the negotiation, and a freshly loaded one does not know
  // the agreed kinds.
  setMode(s.sourceKind, s.workKind, s.outputKind);
  g_current = &s;
  if (const auto advInfo = Export(s, &EFFECTPLUGINEXPORTS::advInfo, "AdvInfo")) {
    // Requests 1, 2, 4 and 8 only, and a bounded exchange: an answer with other bits set, or
    // one that keeps asking, cannot hold the engine.
    constexpr uint32_t kKnown = EFFECT_INFO_BANK1 | EFFECT_INFO_BANK2 | EFFECT_INFO_SCREEN | EFFECT_INFO_CALLBACK;
    uint32_t mask = advInfo(0, nullptr) & kKnown;
    // This record lives on the stack, so the pointer a plug-in gets to it is valid only until this
    // function returns.
    EFFECTSCREENINFO info = ScreenInfo();
    EFFECTCALLBACK callback = &Callback;
    for (int round = 0; mask != 0 && round < kMaxAdvInfoRounds; ++round) {
      for (uint32_t bit : {EFFECT_INFO_BANK1, EFFECT_INFO_BANK2, EFFECT_INFO_SCREEN, EFFECT_INFO_CALLBACK}) {
        if (!(mask & bit)) continue;
        void* data = bit == EFFECT_INFO_BANK1   ? static_cast<void*>(VarBanks[0])
                     : bit == EFFECT_INFO_BANK2 ? static_cast<void*>(VarBanks[1])
                     : bit == EFFECT_INFO_SCREEN ? static_cast<void*>(&info)
                                                 : reinterpret_cast<void*>(callback);
        const uint32_t answer = advInfo(bit, data);
        // The served bit is cleared and the answer's bits are added. With screen and callback
        // pending, a screen call answered with bank 1 leaves callback and bank 1: callback follows
        // in this round, bank 1 in the next.
        mask = ((answer & kKnown) | (mask & ~bit)) & kKnown;
      }
    }
  }
  if (!g_current) return 0;  // a replaced list cannot have ended it, but stay safe
  // Made only after the AdvInfo exchange, since the plug-in may have replaced a list in it and the
  // new list still needs its textures.
  if (!MakeSurface(s.sourceKind, s.source) || !MakeSurface(s.workKind, s.work) ||
      !MakeSurface(s.outputKind, s.output)) {
    EffectPlugin_End();
    return 0;
  }
  // The new scene, then the scene last shown, both unmapped.
  D3DRender_DrawFrame(false, true, false);
  // The new scene is captured first, so that the scene last shown is the one left in the back
  // buffer. A source of the back-buffer kind relies on this, as it is never copied.
  if (!CopyBackBuffer(s.workKind, s.work)) {
    EffectPlugin_End();
    return 0;
  }
  D3DRender_DrawFrame(false, false, false);
  if (!CopyBackBuffer(s.sourceKind, s.source)) {
    EffectPlugin_End();
    return 0;
  }
  const auto start = Export(s, &EFFECTPLUGINEXPORTS::start, "Start");
  if (!start || start(s.source, s.work, static_cast<uint32_t>(duration)) != 0) {
    EffectPlugin_End();
    return 0;
  }
  // A heap output reaches the screen through the new set of capture tiles.
  if (s.outputKind == EFFECT_OUTPUT_BUFFER) D3DTransition_AcquireTiles(false, true);
  TransitionState.kind = kTransPlugin;
  TransitionState.duration = duration;
  // Kept in the slot so that EffectPlugin_RestoreAfterReset can start the effect again with the
  // same length.
  s.duration = duration;
  // The clock is resynchronised before it is read, so the start time returned belongs to the
  // adjusted clock.
  if (flags & 2) Clock_Resync();
  return Clock_Now();
}

// Has the plug-in draw one frame and brings its output to the screen in the way the output kind
// needs. A result of 1 only reports the finish; the effect stays current until EffectPlugin_End is
// called.
int32_t EffectPlugin_Frame(uint32_t start, uint32_t now) {
  if (!g_current || !GfxDevice.device) return 1;
  EFFECTPLUGINSLOT& s = *g_current;
  const auto drawFrame = Export(s, &EFFECTPLUGINEXPORTS::drawFrame, "DrawFrame");
  if (!drawFrame) return 1;
  // Unsigned subtraction stays right when the clock wraps: start 0xFFFFFFF0 and now 0x10 give 32.
  const uint32_t elapsed = now - start;
  switch (s.outputKind) {
    case EFFECT_OUTPUT_BUFFER: {
      // The plug-in only fills memory here, so this happens before the frame begins, and a
      // finished effect returns without opening one.
      if (drawFrame(s.output, elapsed) != 0) return 1;
      const auto* pixels = static_cast<const uint32_t*>(s.output);
      for (uint32_t i = 0; i < TransitionState.tileCount; ++i) {
        const CAPTURETILE& t = TransitionState.tiles[i];
        if (!t.newTexture) continue;
        const GPURECT& r = t.screenRect;
        // The tile's first pixel is found by rows of kW: top 256 and left 512 give 256 * 1280 +
        // 512 = 328,192. Staging holds one tile at a time, so each is passed to its texture before
        // the next is written.
        if (GfxDevice_WriteStaging(pixels + size_t(r.top) * kW + r.left, t.textureRect.left, t.textureRect.top,
                                   r.right - r.left, r.bottom - r.top, EFFECT_BUFFER_PITCH))
          GfxDevice_UpdateFromStaging(t.newTexture);
      }
      D3DRender_BeginFrame();
      GfxDevice_SetDrawMode(0x30000);
      D3DTransition_DrawQuads(false);
      D3DRender_EndFrame(true);
      return 0;
    }
    case EFFECT_OUTPUT_SURFACE:
      return DrawOnDevice(drawFrame, s.output, elapsed, [&] {
        auto* h = static_cast<EFFECTHANDLE*>(s.output);
        GpuSurfacePtr back;
        if (h && h->surface && GfxDevice.device->GetBackBuffer(&back) == GpuResult::Ok && back) {
          // Into the game area as the screen shows it (scaled and letterboxed in full screen).
          const GPURECT from{0, 0, kW, kH};
          // The game area on the display: at 1920 x 1200 with a scale of 1.5 and an offsetY of 60,
          // it runs from (0, 60) to (1920, 1140).
          const GPURECT to{static_cast<int32_t>(GfxDevice.offsetX), static_cast<int32_t>(GfxDevice.offsetY),
                           static_cast<int32_t>(GfxDevice.offsetX + kW * GfxDevice.scaleX),
                           static_cast<int32_t>(GfxDevice.offsetY + kH * GfxDevice.scaleY)};
          GfxDevice.device->StretchRect(h->surface, &from, back, &to);
        }
      });
    case EFFECT_OUTPUT_TEXLIST:
      return DrawOnDevice(drawFrame, s.output, elapsed, [&] {
        const auto* list = static_cast<const EFFECTTEXLIST*>(s.output);
        for (int32_t i = 0; list && i < list->count; ++i) {
          const EFFECTTEXENTRY& e = list->entries[i];
          auto* h = static_cast<EFFECTHANDLE*>(e.texture);
          if (!h) continue;
          GfxDevice_SetStageTexture(h->texture);
          const float x0 = GfxDevice_MapPixelX(e.screenRect[0]), x1 = GfxDevice_MapPixelX(e.screenRect[2]);
          const float y0 = GfxDevice_MapPixelY(e.screenRect[1]), y1 = GfxDevice_MapPixelY(e.screenRect[3]);
          // Corners in strip order: top left, top right, bottom left, bottom right, which two
          // triangles join into the rectangle. The texture coordinates below follow the same
          // order.
          const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
          const float us[4] = {e.leftU, e.rightU, e.leftU, e.rightU}, vs[4] = {e.topV, e.topV, e.bottomV, e.bottomV};
          for (int k = 0; k < 4; ++k) {
            ScratchVertices[k].x = xs[k];
            ScratchVertices[k].y = ys[k];
            ScratchVertices[k].u = us[k];
            ScratchVertices[k].v = vs[k];
            ScratchVertices[k].diffuse = 0xFFFFFFFFu;
          }
          GfxDevice.device->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, ScratchVertices, sizeof(SCREENVERTEX));
        }
      });
    case EFFECT_OUTPUT_DEVICE:
      // The plug-in has drawn straight to the screen, so nothing is left to copy; only the vertex
      // format is set again after its drawing.
      return DrawOnDevice(drawFrame, s.output, elapsed, [] { GfxCall_SetVertexFormat(GpuVertexFormat::Tex1); });
    default:
      return 0;
  }
}

void EffectPlugin_End() {
  if (!g_current) return;
  EFFECTPLUGINSLOT& s = *g_current;
  // End is called while the surfaces and the library still exist, as the plug-in may still use
  // both. The library goes last, and only without the keep-loaded bit.
  if (const auto end = Export(s, &EFFECTPLUGINEXPORTS::end, "End")) end();
  FreeSurfaces(s, false);
  if (!(s.caps & EFFECT_KEEP_LOADED)) FreeModule(s);
  g_current = nullptr;
}

void EffectPlugin_ReleaseForReset() {
  if (!g_current || !Loaded(*g_current)) return;
  EFFECTPLUGINSLOT& s = *g_current;
  if (const auto end = Export(s, &EFFECTPLUGINEXPORTS::end, "End")) end();
  // Device objects must be gone before the reset, while heap buffers and list layouts are kept for
  // the restart. The slot stays current and its library loaded, which is how
  // EffectPlugin_RestoreAfterReset knows there is work to do.
  FreeSurfaces(s, true);
}

// Completes what the release left and calls Start again with the full duration. If that fails only
// the effect ends; the result is true in every case, so a plug-in cannot make the device's
// recovery fail.
bool EffectPlugin_RestoreAfterReset() {
  if (!g_current || !Loaded(*g_current)) return true;
  EFFECTPLUGINSLOT& s = *g_current;
  if (!MakeSurface(s.sourceKind, s.source) || !MakeSurface(s.workKind, s.work) ||
      !MakeSurface(s.outputKind, s.output)) {
    EffectPlugin_End();
    return true;
  }
  const auto start = Export(s, &EFFECTPLUGINEXPORTS::start, "Start");
  if (!start || start(s.source, s.work, static_cast<uint32_t>(s.duration)) != 0) EffectPlugin_End();
  return true;
}
