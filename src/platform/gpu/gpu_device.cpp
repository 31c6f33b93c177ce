// The factory and the device: creation, loss and reset, resources, copies, state and
// the entry points of drawing.
#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/gpu_bands.h"
#include "platform/gpu/gpu_raster.h"
#include "platform/gpu/gpu_shader.h"
#include "platform/heap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// A windowed device falls back to this size when there is no window-size callback, or when it
// throws, returns false or reports a zero side.
constexpr uint32_t kDefaultClientWidth = 1280;
constexpr uint32_t kDefaultClientHeight = 720;

// Both ends are inclusive. Refusing 0 here means the pixel counts worked out later from width and
// height are never empty.
bool SizeOk(uint32_t w, uint32_t h, uint32_t limit) { return w >= 1 && h >= 1 && w <= limit && h <= limit; }

// Takes the raw number given to SetRenderState. With no default case, a value matching none of the
// eight factors leaves the switch and is refused, so srcBlend and dstBlend only ever hold listed
// factors; the defaults One and Zero are among them.
bool ValidBlend(uint32_t v) {
  switch (static_cast<GpuBlend>(v)) {
    case GpuBlend::Zero:
    case GpuBlend::One:
    case GpuBlend::SrcColor:
    case GpuBlend::InvSrcColor:
    case GpuBlend::SrcAlpha:
    case GpuBlend::InvSrcAlpha:
    case GpuBlend::DestColor:
    case GpuBlend::InvDestColor: return true;
  }
  return false;
}

// Depth surfaces are ruled out by kind before the pixel test, so copies, fills and read-backs
// refuse them.
bool HasPixels(const CGpuSurface& s) { return GpuAccess::Kind(s) != GPU_SURFACE_DEPTH && GpuAccess::HasPixels(s); }

// Whole-surface rectangle, or the given one when it lies inside and is not empty.
bool ResolveRect(const CGpuSurface& s, const GPURECT* rect, GPURECT* out) {
  GPUSURFACEDESC d = s.Desc();
  GPURECT all{0, 0, static_cast<int32_t>(d.width), static_cast<int32_t>(d.height)};
  if (!rect) {
    *out = all;
    return true;
  }
  // Right and bottom are exclusive. On a 1280 by 720 surface {0, 0, 1280, 720} passes, {10, 10,
  // 10, 20} fails as empty, and {0, 0, 1281, 720} is refused rather than clipped. On failure *out
  // is left unwritten.
  if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
      rect->right > all.right || rect->bottom > all.bottom)
    return false;
  *out = *rect;
  return true;
}

// Drops the texture and shader bindings and restores the defaults. The present parameters, the
// sink, the client-size callback and the cooperative state are not touched, so they survive a
// Reset.
void ResetStates(GpuDeviceState& st) {
  for (auto& t : st.textures) t.reset();
  st.shader.reset();
  st.vertexFormat = GpuVertexFormat::None;
  // One and Zero make a draw replace what is in the target until the caller sets other factors.
  st.srcBlend = static_cast<uint32_t>(GpuBlend::One);
  st.dstBlend = static_cast<uint32_t>(GpuBlend::Zero);
  const uint32_t tex = static_cast<uint32_t>(GpuTextureArg::Texture), cur = static_cast<uint32_t>(GpuTextureArg::Current);
  // Only stage 0 starts active, combining texture and current colour; the later stages start with
  // both operations disabled.
  for (uint32_t k = 0; k < GPU_STAGES; ++k) {
    const uint32_t disable = static_cast<uint32_t>(GpuTextureOp::Disable);
    st.stages[k] = GPUSTAGE{k == 0 ? static_cast<uint32_t>(GpuTextureOp::Modulate) : disable, tex, cur,
                            k == 0 ? static_cast<uint32_t>(GpuTextureOp::SelectArg1) : disable, tex, cur};
  }
  for (auto& smp : st.samplers)
    smp = GPUSAMPLER{static_cast<uint32_t>(GpuFilter::Point), static_cast<uint32_t>(GpuFilter::Point),
                     static_cast<uint32_t>(GpuAddress::Wrap), static_cast<uint32_t>(GpuAddress::Wrap)};
  // The new buffers must already be stored in st, because they are bound here. autoDepth may be
  // null, which leaves no depth surface bound.
  st.renderTarget = st.backBuffer;
  st.depth = st.autoDepth;
  st.inScene = false;
}

// Works on a copy and writes *out only on success. CreateDevice and Reset both go through here, so
// they accept the same parameters. Reset calls it with the device lock held, so the client-size
// callback then runs under that lock.
GpuResult ResolveParams(const GpuDeviceState& st, const GPUPRESENTPARAMS& in, GPUPRESENTPARAMS* out) {
  GPUPRESENTPARAMS p = in;
  // Only a windowed device may leave the format open; a full-screen one that passes Unknown is
  // refused by the next test.
  if (p.format == GpuFormat::Unknown && p.windowed) p.format = GpuFormat::X8R8G8B8;  // the desktop format
  if (p.format != GpuFormat::X8R8G8B8) return GpuResult::NotAvailable;
  if (p.windowed && (p.width == 0 || p.height == 0)) {
    uint32_t cw = 0, ch = 0;
    bool known = false;
    if (st.clientSize) {
      try {
        // The callback is supplied from outside, so an exception from it counts as an unknown size
        // instead of leaving the device half set up.
        known = st.clientSize(&cw, &ch);
      } catch (...) {
        known = false;
      }
    }
    // The two sides are replaced together: a callback reporting 800 by 0 gives 1280 by 720, not
    // 800 by 720.
    if (!known || cw == 0 || ch == 0) {
      cw = kDefaultClientWidth;
      ch = kDefaultClientHeight;
    }
    // Each side is filled in on its own. A request of 640 by 0 with a 1024 by 768 client area
    // becomes 640 by 768.
    if (p.width == 0) p.width = cw;
    if (p.height == 0) p.height = ch;
  }
  // A full-screen request with a zero side is caught here, since the filling-in above applies to
  // windowed devices only.
  if (!SizeOk(p.width, p.height, GPU_MAX_BACKBUFFER_SIZE)) return GpuResult::Failed;
  *out = p;
  return GpuResult::Ok;
}

// Allocates both buffers into locals and changes st only once both exist, so a failure leaves st
// as it was. ResetStates comes last because it binds the new buffers.
GpuResult CreateBuffers(const std::shared_ptr<GpuCore>& core, GpuDeviceState& st, const GPUPRESENTPARAMS& p) {
  GpuResult r;
  GpuSurfacePtr back = GpuAccess::NewSurface(
      core, GPU_SURFACE_BACKBUFFER, GPUSURFACEDESC{GpuFormat::X8R8G8B8, GpuResourceType::Surface, GpuPool::Default, true, p.width, p.height},
      false, &r);
  if (!back) return r;
  // Opaque black. X8R8G8B8 surfaces keep 0xFF in their top byte, and the copies and fills below
  // force it again on every write.
  std::fill(GpuAccess::Pixels(*back), GpuAccess::Pixels(*back) + static_cast<size_t>(p.width) * p.height, 0xFF000000u);
  GpuSurfacePtr depth;
  if (p.autoDepthStencil) {
    depth = GpuAccess::NewSurface(
        core, GPU_SURFACE_DEPTH, GPUSURFACEDESC{GpuFormat::D16, GpuResourceType::Surface, GpuPool::Default, false, p.width, p.height},
        false, &r);
    if (!depth) return r;
  }
  st.backBuffer = std::move(back);
  // Without autoDepthStencil this stores null, so a device reset without depth does not keep an
  // earlier depth buffer.
  st.autoDepth = std::move(depth);
  st.params = p;
  ResetStates(st);
  return GpuResult::Ok;
}

// The pixels of a surface as a drawing target.
GPUTARGETVIEW TargetView(const CGpuSurface& s) {
  GPUSURFACEDESC d = s.Desc();
  // The pitch counts pixels, not bytes, and equals the width because rows are packed. The view
  // holds a bare pointer, so whoever keeps it must also keep the surface alive, as DrawPrimitiveUP
  // does through GPUKEEP.
  return GPUTARGETVIEW{GpuAccess::Pixels(s), static_cast<int32_t>(d.width), static_cast<int32_t>(d.height),
                       static_cast<int32_t>(d.width), d.format == GpuFormat::X8R8G8B8};
}

}  // namespace

// Returns string literals, so the caller frees nothing. A number outside the enum falls past the
// switch to "unknown".
const char* Gpu_ResultName(GpuResult r) {
  switch (r) {
    case GpuResult::Ok: return "ok";
    case GpuResult::Failed: return "failed";
    case GpuResult::NotAvailable: return "not available";
    case GpuResult::OutOfMemory: return "out of memory";
    case GpuResult::DeviceLost: return "device lost";
    case GpuResult::DeviceNotReset: return "device not reset";
  }
  return "unknown";
}

// Each size is 24 bytes plus 8 for each texture coordinate set: 24 + 8 = 32, 24 + 16 = 40, 24 + 32
// = 56. DrawPrimitiveUP turns the size back into the number of sets, so a new format must keep to
// this layout. 0 marks a format that cannot be drawn.
uint32_t Gpu_VertexSize(GpuVertexFormat format) {
  switch (format) {
    case GpuVertexFormat::Tex1: return 32;
    case GpuVertexFormat::Tex2: return 40;
    case GpuVertexFormat::Tex4: return 56;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------
// Factory

std::unique_ptr<CGpuFactory> CGpuFactory::Create(GPUFACTORYDESC desc) {
  try {
    return std::unique_ptr<CGpuFactory>(new CGpuFactory(std::move(desc)));
  } catch (const std::bad_alloc&) {
    // Only running out of memory becomes null; any other exception reaches the caller.
    return nullptr;
  }
}

GpuResult CGpuFactory::CheckDeviceType(GpuFormat displayFormat, GpuFormat backBufferFormat, bool windowed) const {
  if (displayFormat != GpuFormat::X8R8G8B8) return GpuResult::NotAvailable;
  if (backBufferFormat == GpuFormat::X8R8G8B8) return GpuResult::Ok;
  // Agrees with ResolveParams, which turns Unknown into X8R8G8B8 for a windowed device and refuses
  // it for a full-screen one.
  if (windowed && backBufferFormat == GpuFormat::Unknown) return GpuResult::Ok;
  return GpuResult::NotAvailable;
}

GpuResult CGpuFactory::CheckDeviceFormat(GpuFormat displayFormat, bool renderTarget, GpuResourceType type,
                                         GpuFormat format) const {
  // The accepted pairs mirror what the Create methods take: A8R8G8B8 textures, X8R8G8B8 surfaces
  // and D16 surfaces that are not render targets. Size and pool are not asked about here, so
  // creation can still fail after an Ok.
  if (displayFormat != GpuFormat::X8R8G8B8) return GpuResult::NotAvailable;
  if (type == GpuResourceType::Texture && format == GpuFormat::A8R8G8B8) return GpuResult::Ok;
  if (type == GpuResourceType::Surface && format == GpuFormat::X8R8G8B8) return GpuResult::Ok;
  if (type == GpuResourceType::Surface && format == GpuFormat::D16 && !renderTarget) return GpuResult::Ok;
  return GpuResult::NotAvailable;
}

std::vector<GPUDISPLAYMODE> CGpuFactory::DisplayModes(GpuFormat format) const {
  std::vector<GPUDISPLAYMODE> modes;
  if (format != GpuFormat::X8R8G8B8) return modes;
  try {
    if (m_desc.displayModes) {
      // Modes larger than a back buffer may be are left out, since CreateDevice would refuse them.
      for (const GPUDISPLAYMODE& m : m_desc.displayModes())
        if (SizeOk(m.width, m.height, GPU_MAX_BACKBUFFER_SIZE)) modes.push_back(m);
    } else {
      // Used only when no callback was given. A callback that returns no modes gives an empty
      // list, not these two.
      modes = {{1280, 720}, {1920, 1080}};
    }
  } catch (...) {
    // The callback or push_back may throw midway; clearing the list keeps the caller from taking
    // part of it for the whole.
    modes.clear();
  }
  return modes;
}

// CGpuDevice::Caps returns the same values from its own copy, so change the two together.
GPUCAPS CGpuFactory::Caps() const {
  return GPUCAPS{GPU_MAX_TEXTURE_SIZE, GPU_MAX_TEXTURE_SIZE, 0, GPU_STAGES, GPU_SAMPLER_SLOTS, 0x0101};
}

// The device is built in a local and handed over only at the end, so after any failure *device is
// null and the unfinished device is destroyed on return.
GpuResult CGpuFactory::CreateDevice(const GPUPRESENTPARAMS& params, GpuDevicePtr* device) const {
  if (!device) return GpuResult::Failed;
  *device = nullptr;
  GpuDevicePtr dev;
  try {
    dev.reset(new CGpuDevice());
    dev->m_state->clientSize = m_desc.windowClientSize;
  } catch (const std::bad_alloc&) {
    return GpuResult::OutOfMemory;
  }
  // No lock is needed yet, because no other thread can have a pointer to this device.
  GpuDeviceState& st = *dev->m_state;
  GPUPRESENTPARAMS p;
  GpuResult r = ResolveParams(st, params, &p);
  if (r != GpuResult::Ok) return r;
  r = CreateBuffers(dev->m_core, st, p);
  if (r != GpuResult::Ok) return r;
  *device = std::move(dev);
  return GpuResult::Ok;
}

// ---------------------------------------------------------------------------------------
// Device: life cycle

CGpuDevice::CGpuDevice() : m_core(std::make_shared<GpuCore>()), m_state(std::make_unique<GpuDeviceState>()) {}

CGpuDevice::~CGpuDevice() {
  // The state is released inside the body so that it goes while the lock is held. Members are
  // destroyed after the body, so m_core is still alive when the lock is let go.
  if (!m_core || !m_state) return;
  // Bindings go first: releasing them takes the shared lock.
  GpuFlushLock lock(*m_core);
  m_state.reset();
}

GPUCAPS CGpuDevice::Caps() const {
  return GPUCAPS{GPU_MAX_TEXTURE_SIZE, GPU_MAX_TEXTURE_SIZE, 0, GPU_STAGES, GPU_SAMPLER_SLOTS, 0x0101};
}

GPUPRESENTPARAMS CGpuDevice::PresentParams() const {
  GpuLock lock(m_core->lock);
  // These are the resolved parameters, so a device asked for with zero sides reports the size it
  // was really given.
  return m_state->params;
}

// Only reports the state and changes nothing. DeviceLost means Reset will still refuse;
// DeviceNotReset means Reset may now be tried.
GpuResult CGpuDevice::TestCooperativeLevel() {
  GpuLock lock(m_core->lock);
  switch (m_state->coop) {
    case GpuCoop::Ok: return GpuResult::Ok;
    case GpuCoop::Lost: return GpuResult::DeviceLost;
    case GpuCoop::NotReset: return GpuResult::DeviceNotReset;
  }
  return GpuResult::Failed;
}

GpuResult CGpuDevice::Reset(const GPUPRESENTPARAMS& params) {
  GpuFlushLock lock(*m_core);
  GpuDeviceState& st = *m_state;
  // A lost device is refused before anything changes. It has to become NotReset first.
  if (st.coop == GpuCoop::Lost) return GpuResult::DeviceLost;
  // Whatever happens now, a failure leaves the device waiting for another reset.
  st.coop = GpuCoop::NotReset;
  GPUPRESENTPARAMS p;
  // If the parameters are refused, the buffers and bindings stay as they were, but a device that
  // was Ok now waits for a valid Reset.
  GpuResult r = ResolveParams(st, params, &p);
  if (r != GpuResult::Ok) return r;
  // The device's own bindings must go before the counting below. Otherwise a back buffer bound as
  // render target would have a second reference and look as if the caller held it.
  for (auto& t : st.textures) t.reset();
  st.shader.reset();
  st.renderTarget.reset();
  st.depth.reset();
  // After the releases above, st holds one reference to each buffer, so a count above 1 means
  // someone else has one. A caller that kept the pointer from GetBackBuffer makes the count 2 and
  // Reset fails; it can release the pointer and call again.
  bool backHeld = st.backBuffer && st.backBuffer.use_count() > 1;
  bool depthHeld = st.autoDepth && st.autoDepth.use_count() > 1;
  if (m_core->liveDefault > 0 || backHeld || depthHeld) return GpuResult::Failed;
  // The old buffers are released before the new ones are made, so both sets need not fit in memory
  // at once. If CreateBuffers then fails, there is no back buffer until a later Reset succeeds,
  // which is why other methods test for null.
  st.backBuffer.reset();
  st.autoDepth.reset();
  r = CreateBuffers(m_core, st, p);
  if (r != GpuResult::Ok) return r;
  st.coop = GpuCoop::Ok;
  return GpuResult::Ok;
}

GpuResult CGpuDevice::Present() {
  GpuFlushLock lock(*m_core);
  GpuDeviceState& st = *m_state;
  // NotReset is reported as DeviceLost too; TestCooperativeLevel tells the two apart.
  if (st.coop != GpuCoop::Ok) return GpuResult::DeviceLost;
  if (!st.sink || !st.backBuffer) return GpuResult::Ok;
  GPUSURFACEDESC d = st.backBuffer->Desc();
  // The frame points straight at the back buffer, with the pitch in bytes: 1280 pixels give 5120.
  // The sink runs while the lock is held and must copy what it wants to keep, as later drawing
  // writes to the same memory. Nothing is swapped or cleared, so the next frame starts from these
  // pixels.
  GPUFRAME frame{reinterpret_cast<const uint8_t*>(GpuAccess::Pixels(*st.backBuffer)), d.width, d.height, d.width * 4,
                 st.params.windowed};
  try {
    st.sink(frame);
  } catch (...) {
    return GpuResult::Failed;
  }
  return GpuResult::Ok;
}

void CGpuDevice::SetPresentSink(GpuPresentSink sink) {
  GpuLock lock(m_core->lock);
  // An empty sink turns presenting off: Present then returns Ok without delivering a frame.
  m_state->sink = std::move(sink);
}

// Changes only the state; pixels and bindings stay. From then on fills, copies and draws with
// valid arguments do nothing and return Ok, while Present and the read-backs report DeviceLost.
void CGpuDevice::TestHook_Lose() {
  GpuFlushLock lock(*m_core);
  m_state->coop = GpuCoop::Lost;
}

void CGpuDevice::TestHook_MakeResettable() {
  GpuFlushLock lock(*m_core);
  // Only Lost moves on to NotReset, so calling this on a working device does not force it through
  // a Reset.
  if (m_state->coop == GpuCoop::Lost) m_state->coop = GpuCoop::NotReset;
}

// ---------------------------------------------------------------------------------------
// Device: resources

GpuResult CGpuDevice::CreateTexture(uint32_t width, uint32_t height, bool renderTarget, GpuFormat format, GpuPool pool,
                                    GpuTexturePtr* texture) {
  // Once this test passes, *texture is cleared first, so a refusal never leaves an old pointer
  // there. An unsupported format gives NotAvailable; a bad size or pool gives Failed.
  if (!texture) return GpuResult::Failed;
  *texture = nullptr;
  if (format != GpuFormat::A8R8G8B8) return GpuResult::NotAvailable;
  if (!SizeOk(width, height, GPU_MAX_TEXTURE_SIZE)) return GpuResult::Failed;
  if (pool != GpuPool::Default && pool != GpuPool::Managed && pool != GpuPool::SystemMemory) return GpuResult::Failed;
  // A render target must live in the Default pool, so reading one back goes through
  // GetRenderTargetData into a SystemMemory copy.
  if (renderTarget && pool != GpuPool::Default) return GpuResult::Failed;
  GpuResult r;
  *texture = GpuAccess::NewTexture(m_core, GPUSURFACEDESC{format, GpuResourceType::Texture, pool, renderTarget, width, height}, &r);
  return r;
}

// Makes count square textures of equal size that share one mapped block, cut into equal slices.
// The block stays mapped until the last texture using it is gone, so releasing some of the set
// gives no memory back.
GpuResult CGpuDevice::CreateTextureSet(uint32_t count, uint32_t size, bool renderTarget, GpuFormat format,
                                       GpuPool pool, GpuTexturePtr* textures) {
  if (!textures || count == 0) return GpuResult::Failed;
  // Clears the caller's whole array before the other checks, so it must have room for count
  // entries even when the call goes on to fail.
  for (uint32_t i = 0; i < count; ++i) textures[i] = nullptr;
  if (format != GpuFormat::A8R8G8B8) return GpuResult::NotAvailable;
  if (!SizeOk(size, size, GPU_MAX_TEXTURE_SIZE) || count > 65536) return GpuResult::Failed;
  if (pool != GpuPool::Default && pool != GpuPool::Managed && pool != GpuPool::SystemMemory) return GpuResult::Failed;
  if (renderTarget && pool != GpuPool::Default) return GpuResult::Failed;
  // With size 256 and count 4, each is 65,536 pixels and bytes is 1,048,576; texture 2 starts at
  // pixel 131,072 of the block.
  const size_t each = size_t{size} * size, bytes = each * count * sizeof(uint32_t);
  auto* block = static_cast<uint32_t*>(PlatHeap_Map(bytes));
  if (!block) return GpuResult::OutOfMemory;
  std::shared_ptr<uint32_t> whole;
  try {
    // The deleter carries the length because unmapping needs it as well as the address.
    whole.reset(block, [bytes](uint32_t* p) { PlatHeap_Unmap(p, bytes); });
  } catch (const std::bad_alloc&) {  // reset has unmapped the block
    return GpuResult::OutOfMemory;
  }
  const GPUSURFACEDESC desc{format, GpuResourceType::Texture, pool, renderTarget, size, size};
  for (uint32_t i = 0; i < count; ++i) {
    GpuResult r;
    // This shared_ptr points at the slice but shares ownership of the whole block, so no texture
    // can outlive its memory and none unmaps it alone.
    textures[i] = GpuAccess::NewTexture(m_core, desc, &r, std::shared_ptr<uint32_t>(whole, block + each * i));
    if (r != GpuResult::Ok) {
      // The set is all or nothing: textures already made are dropped too, and the block is
      // unmapped once its last owner goes.
      for (uint32_t k = 0; k <= i; ++k) textures[k] = nullptr;
      return r;
    }
  }
  return GpuResult::Ok;
}

GpuResult CGpuDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, GpuFormat format, GpuPool pool,
                                                  GpuSurfacePtr* surface) {
  if (!surface) return GpuResult::Failed;
  *surface = nullptr;
  if (format != GpuFormat::X8R8G8B8) return GpuResult::NotAvailable;
  if (!SizeOk(width, height, GPU_MAX_BACKBUFFER_SIZE)) return GpuResult::Failed;
  // Unlike textures, plain surfaces cannot be Managed. GetRenderTargetData accepts only the
  // SystemMemory ones as a destination.
  if (pool != GpuPool::Default && pool != GpuPool::SystemMemory) return GpuResult::Failed;
  GpuResult r;
  *surface = GpuAccess::NewSurface(m_core, GPU_SURFACE_PLAIN,
                                   GPUSURFACEDESC{format, GpuResourceType::Surface, pool, false, width, height},
                                   pool == GpuPool::Default, &r);
  // Starts opaque black like the back buffer; the test skips the fill when creation failed.
  if (*surface) std::fill(GpuAccess::Pixels(**surface), GpuAccess::Pixels(**surface) + size_t{width} * height, 0xFF000000u);
  return r;
}

// Such a surface can be bound, but SetRenderState accepts only 0 for ZEnable, and Clear ignores
// its depth value.
GpuResult CGpuDevice::CreateDepthStencilSurface(uint32_t width, uint32_t height, GpuFormat format,
                                                GpuSurfacePtr* surface) {
  if (!surface) return GpuResult::Failed;
  *surface = nullptr;
  if (format != GpuFormat::D16) return GpuResult::NotAvailable;
  if (!SizeOk(width, height, GPU_MAX_BACKBUFFER_SIZE)) return GpuResult::Failed;
  GpuResult r;
  *surface = GpuAccess::NewSurface(m_core, GPU_SURFACE_DEPTH,
                                   GPUSURFACEDESC{format, GpuResourceType::Surface, GpuPool::Default, false, width, height},
                                   true, &r);
  return r;
}

GpuResult CGpuDevice::CreatePixelShader(const GPUSHADERCODE& code, GpuShaderPtr* shader) {
  if (!shader) return GpuResult::Failed;
  *shader = nullptr;
  std::unique_ptr<GpuShaderProgram> program = GpuShader_Load(code.tokens, nullptr, nullptr);
  // A program that does not load gives Failed; OutOfMemory is kept for when the shader object
  // itself cannot be made.
  if (!program) return GpuResult::Failed;
  *shader = GpuAccess::NewShader(m_core, std::move(program));
  return *shader ? GpuResult::Ok : GpuResult::OutOfMemory;
}

GpuResult CGpuDevice::GetBackBuffer(GpuSurfacePtr* surface) {
  if (!surface) return GpuResult::Failed;
  GpuLock lock(m_core->lock);
  *surface = m_state->backBuffer;
  // The reference handed out counts against Reset, which fails until the caller lets go of it.
  return *surface ? GpuResult::Ok : GpuResult::NotAvailable;
}

// ---------------------------------------------------------------------------------------
// Device: copies

GpuResult CGpuDevice::UpdateTexture(const GpuTexturePtr& source, const GpuTexturePtr& destination) {
  if (!source || !destination || source == destination) return GpuResult::Failed;
  GpuFlushLock lock(*m_core);
  // Both textures must come from this device, because the lock taken here covers only its own
  // core.
  if (GpuAccess::Core(*source) != m_core.get() || GpuAccess::Core(*destination) != m_core.get()) return GpuResult::Failed;
  const CGpuSurface& src = GpuAccess::Level0(*source);
  CGpuSurface& dst = GpuAccess::Level0(*destination);
  GPUSURFACEDESC sd = src.Desc(), dd = dst.Desc();
  // The copy goes one way only, from staging memory to a Default texture; StretchRect handles
  // copies between other surfaces.
  if (sd.pool != GpuPool::SystemMemory || dd.pool != GpuPool::Default) return GpuResult::Failed;
  // Equal sizes are required because the pixels are copied as one packed block, with no scaling or
  // row steps.
  if (sd.width != dd.width || sd.height != dd.height || GpuAccess::Locked(src)) return GpuResult::Failed;
  // Tested after the arguments, so wrong calls fail even on a lost device, while correct ones are
  // quietly skipped.
  if (m_state->coop != GpuCoop::Ok) return GpuResult::Ok;
  std::memcpy(GpuAccess::Pixels(dst), GpuAccess::Pixels(src), size_t{sd.width} * sd.height * 4);
  return GpuResult::Ok;
}

GpuResult CGpuDevice::StretchRect(const GpuSurfacePtr& source, const GPURECT* sourceRect,
                                  const GpuSurfacePtr& destination, const GPURECT* destRect) {
  if (!source || !destination) return GpuResult::Failed;
  GpuFlushLock lock(*m_core);
  if (GpuAccess::Core(*source) != m_core.get() || GpuAccess::Core(*destination) != m_core.get()) return GpuResult::Failed;
  if (!HasPixels(*source) || !HasPixels(*destination)) return GpuResult::Failed;
  if (GpuAccess::Locked(*source) || GpuAccess::Locked(*destination)) return GpuResult::Failed;
  GPURECT sr, dr;
  if (!ResolveRect(*source, sourceRect, &sr) || !ResolveRect(*destination, destRect, &dr)) return GpuResult::Failed;
  if (m_state->coop != GpuCoop::Ok) return GpuResult::Ok;

  const uint32_t sw = source->Desc().width, dw = destination->Desc().width;
  // Alpha survives only when both surfaces are A8R8G8B8. If either is X8R8G8B8 the result is
  // opaque, since the top byte of such a surface carries no alpha.
  const uint32_t forceSrc = source->Desc().format == GpuFormat::X8R8G8B8 ? 0xFF000000u : 0u;
  const uint32_t forceDst = destination->Desc().format == GpuFormat::X8R8G8B8 ? 0xFF000000u : 0u;
  const int64_t srcW = sr.right - sr.left, srcH = sr.bottom - sr.top;
  const int64_t dstW = dr.right - dr.left, dstH = dr.bottom - dr.top;
  // Nearest texel of each destination pixel centre; a copy onto itself reads a snapshot.
  std::unique_ptr<uint32_t[]> snapshot;
  const uint32_t* from = GpuAccess::Pixels(*source);
  // Without the snapshot, overlapping rectangles would read pixels this same loop had already
  // overwritten. It takes the whole surface, so the row arithmetic below works unchanged.
  if (source == destination) {
    size_t count = size_t{sw} * source->Desc().height;
    snapshot.reset(new (std::nothrow) uint32_t[count]);
    if (!snapshot) return GpuResult::OutOfMemory;
    std::memcpy(snapshot.get(), from, count * 4);
    from = snapshot.get();
  }
  uint32_t* to = GpuAccess::Pixels(*destination);
  for (int64_t y = 0; y < dstH; ++y) {
    // Shrinking 4 rows to 2 reads rows 1 * 4 / 4 = 1 and 3 * 4 / 4 = 3; growing 2 rows to 4 reads
    // 0, 0, 1, 1. The largest factor is 2 * dstH - 1, so the quotient stays below srcH and never
    // leaves the source rectangle.
    int64_t sy = sr.top + (2 * y + 1) * srcH / (2 * dstH);
    const uint32_t* srow = from + static_cast<size_t>(sy) * sw;
    uint32_t* drow = to + static_cast<size_t>(dr.top + y) * dw + dr.left;
    for (int64_t x = 0; x < dstW; ++x) {
      int64_t sx = sr.left + (2 * x + 1) * srcW / (2 * dstW);
      drow[x] = srow[sx] | forceSrc | forceDst;
    }
  }
  return GpuResult::Ok;
}

GpuResult CGpuDevice::GetRenderTargetData(const GpuSurfacePtr& renderTarget, const GpuSurfacePtr& destination) {
  if (!renderTarget || !destination || renderTarget == destination) return GpuResult::Failed;
  GpuFlushLock lock(*m_core);
  if (GpuAccess::Core(*renderTarget) != m_core.get() || GpuAccess::Core(*destination) != m_core.get())
    return GpuResult::Failed;
  GPUSURFACEDESC sd = renderTarget->Desc(), dd = destination->Desc();
  GpuSurfaceKind sk = GpuAccess::Kind(*renderTarget), dk = GpuAccess::Kind(*destination);
  // Sources are limited to surfaces that can be drawn to: a back buffer or the level of a texture
  // created as a render target.
  bool sourceOk = sk == GPU_SURFACE_BACKBUFFER || (sk == GPU_SURFACE_TEXTURE_LEVEL && sd.renderTarget);
  bool destOk = (dk == GPU_SURFACE_PLAIN || dk == GPU_SURFACE_TEXTURE_LEVEL) && dd.pool == GpuPool::SystemMemory;
  // Formats must match because the bytes are copied as they are. So the X8R8G8B8 back buffer needs
  // a plain surface, and an A8R8G8B8 target needs a SystemMemory texture.
  if (!sourceOk || !destOk || sd.width != dd.width || sd.height != dd.height || sd.format != dd.format ||
      GpuAccess::Locked(*destination))
    return GpuResult::Failed;
  // Reported instead of skipped as in UpdateTexture: the destination is not written, and the
  // caller would otherwise take its old contents for the picture.
  if (m_state->coop != GpuCoop::Ok) return GpuResult::DeviceLost;
  std::memcpy(GpuAccess::Pixels(*destination), GpuAccess::Pixels(*renderTarget), size_t{sd.width} * sd.height * 4);
  return GpuResult::Ok;
}

GpuResult CGpuDevice::ReadBackBuffer(const GPURECT& rect, void* pixels, int32_t pitch) {
  if (!pixels) return GpuResult::Failed;
  GpuFlushLock lock(*m_core);
  const GpuSurfacePtr& back = m_state->backBuffer;
  GPURECT r;
  if (!back || !HasPixels(*back) || !ResolveRect(*back, &rect, &r)) return GpuResult::Failed;
  const size_t width = static_cast<size_t>(r.right - r.left);
  // The pitch is in bytes and may exceed the row: 100 pixels need at least 400. Any padding after
  // each row is left unwritten, and bottom-up layouts with a negative pitch are refused.
  if (pitch < 0 || static_cast<size_t>(pitch) < width * 4) return GpuResult::Failed;
  if (m_state->coop != GpuCoop::Ok) return GpuResult::DeviceLost;
  const size_t stride = back->Desc().width;
  // Points at the first pixel of the rectangle, so x below counts from its left edge.
  const uint32_t* from = GpuAccess::Pixels(*back) + static_cast<size_t>(r.top) * stride + r.left;
  auto* to = static_cast<uint8_t*>(pixels);
  // The two steps differ in unit: from advances by pixels, to by bytes.
  for (int32_t y = r.top; y < r.bottom; ++y, from += stride, to += pitch) {
    for (size_t x = 0; x < width; ++x) {
      const uint32_t opaque = from[x] | 0xFF000000u;
      // Copied through memcpy because the caller's buffer and pitch need not be aligned to 4
      // bytes.
      std::memcpy(to + 4 * x, &opaque, 4);
    }
  }
  return GpuResult::Ok;
}

GpuResult CGpuDevice::ColorFill(const GpuSurfacePtr& surface, const GPURECT* rect, uint32_t argb) {
  if (!surface) return GpuResult::Failed;
  GpuFlushLock lock(*m_core);
  if (GpuAccess::Core(*surface) != m_core.get() || !HasPixels(*surface) || GpuAccess::Locked(*surface))
    return GpuResult::Failed;
  GPURECT r;
  if (!ResolveRect(*surface, rect, &r)) return GpuResult::Failed;
  if (m_state->coop != GpuCoop::Ok) return GpuResult::Ok;
  GPUSURFACEDESC d = surface->Desc();
  // Must come before the zero test below: on an X8R8G8B8 surface a fill with 0 really writes
  // 0xFF000000, so the shortcut cannot apply.
  if (d.format == GpuFormat::X8R8G8B8) argb |= 0xFF000000u;
  // Writing zeros over a surface that is already all zero changes nothing, whichever rectangle was
  // asked for.
  if (argb == 0 && GpuAccess::AllZero(*surface)) return GpuResult::Ok;
  uint32_t* pixels = GpuAccess::Pixels(*surface);
  for (int32_t y = r.top; y < r.bottom; ++y)
    std::fill(pixels + static_cast<size_t>(y) * d.width + r.left, pixels + static_cast<size_t>(y) * d.width + r.right, argb);
  return GpuResult::Ok;
}

// ---------------------------------------------------------------------------------------
// Device: targets and state

GpuResult CGpuDevice::SetRenderTarget(const GpuSurfacePtr& surface) {
  // Null is refused, so a caller can replace the render target but not unbind it.
  if (!surface) return GpuResult::Failed;
  GpuFlushLock lock(*m_core);
  if (GpuAccess::Core(*surface) != m_core.get()) return GpuResult::Failed;
  GpuSurfaceKind kind = GpuAccess::Kind(*surface);
  // A back buffer counts only if it is the one this device uses now. Plain and depth surfaces are
  // refused, as are textures not created as render targets.
  bool ok = (kind == GPU_SURFACE_BACKBUFFER && surface == m_state->backBuffer) ||
            (kind == GPU_SURFACE_TEXTURE_LEVEL && surface->Desc().renderTarget);
  if (!ok) return GpuResult::Failed;
  m_state->renderTarget = surface;
  return GpuResult::Ok;
}

GpuResult CGpuDevice::GetRenderTarget(GpuSurfacePtr* surface) {
  if (!surface) return GpuResult::Failed;
  GpuLock lock(m_core->lock);
  *surface = m_state->renderTarget;
  return *surface ? GpuResult::Ok : GpuResult::NotAvailable;
}

GpuResult CGpuDevice::SetDepthStencilSurface(const GpuSurfacePtr& surface) {
  GpuLock lock(m_core->lock);
  // Null is allowed and unbinds the depth surface. Its size is not compared with the render
  // target's.
  if (surface && (GpuAccess::Core(*surface) != m_core.get() || GpuAccess::Kind(*surface) != GPU_SURFACE_DEPTH))
    return GpuResult::Failed;
  m_state->depth = surface;
  return GpuResult::Ok;
}

GpuResult CGpuDevice::GetDepthStencilSurface(GpuSurfacePtr* surface) {
  if (!surface) return GpuResult::Failed;
  GpuLock lock(m_core->lock);
  *surface = m_state->depth;
  return *surface ? GpuResult::Ok : GpuResult::NotAvailable;
}

GpuResult CGpuDevice::SetRenderState(GpuRenderState state, uint32_t value) {
  GpuLock lock(m_core->lock);
  GpuDeviceState& st = *m_state;
  // For states with a single supported value: that value is accepted and not stored, and another
  // one is reported as NotAvailable so the caller learns it would have no effect.
  auto fixed = [&](uint32_t only) { return value == only ? GpuResult::Ok : GpuResult::NotAvailable; };
  switch (state) {
    case GpuRenderState::SrcBlend:
      if (!ValidBlend(value)) return GpuResult::NotAvailable;
      st.srcBlend = value;
      return GpuResult::Ok;
    case GpuRenderState::DestBlend:
      if (!ValidBlend(value)) return GpuResult::NotAvailable;
      st.dstBlend = value;
      return GpuResult::Ok;
    case GpuRenderState::ZEnable: return fixed(0);
    case GpuRenderState::CullMode: return fixed(GPU_CULL_NONE);
    case GpuRenderState::AlphaBlendEnable: return fixed(1);
    case GpuRenderState::SpecularEnable: return fixed(0);
    case GpuRenderState::StencilEnable: return fixed(0);
    case GpuRenderState::Lighting: return fixed(0);
    case GpuRenderState::BlendOp: return fixed(GPU_BLENDOP_ADD);
    // Both settings are accepted, but neither is stored or passed on to drawing.
    case GpuRenderState::AntialiasedLineEnable: return value <= 1 ? GpuResult::Ok : GpuResult::NotAvailable;
  }
  return GpuResult::NotAvailable;
}

GpuResult CGpuDevice::SetTexture(uint32_t stage, const GpuTexturePtr& texture) {
  if (stage >= GPU_STAGES) return GpuResult::Failed;
  GpuLock lock(m_core->lock);
  if (texture) {
    if (GpuAccess::Core(*texture) != m_core.get()) return GpuResult::Failed;
    // Staging memory is for copies only, as on hardware.
    if (GpuAccess::Level0(*texture).Desc().pool == GpuPool::SystemMemory) return GpuResult::Failed;
  }
  // Null empties the stage. A bound texture stays alive through this reference even after the
  // caller releases its own.
  m_state->textures[stage] = texture;
  return GpuResult::Ok;
}

GpuResult CGpuDevice::SetTextureStageState(uint32_t stage, GpuStageState state, uint32_t value) {
  if (stage >= GPU_STAGES) return GpuResult::Failed;
  GpuLock lock(m_core->lock);
  GPUSTAGE& st = m_state->stages[stage];
  // A range test, so it relies on the operations being numbered without gaps from Disable to
  // Modulate; the arguments likewise run from 0 to Texture.
  const bool validOp = value >= static_cast<uint32_t>(GpuTextureOp::Disable) &&
                       value <= static_cast<uint32_t>(GpuTextureOp::Modulate);
  const bool validArg = value <= static_cast<uint32_t>(GpuTextureArg::Texture);
  uint32_t* field = nullptr;
  bool valid = false;
  switch (state) {
    case GpuStageState::ColorOp: field = &st.colorOp; valid = validOp; break;
    case GpuStageState::ColorArg1: field = &st.colorArg1; valid = validArg; break;
    case GpuStageState::ColorArg2: field = &st.colorArg2; valid = validArg; break;
    case GpuStageState::AlphaOp: field = &st.alphaOp; valid = validOp; break;
    case GpuStageState::AlphaArg1: field = &st.alphaArg1; valid = validArg; break;
    case GpuStageState::AlphaArg2: field = &st.alphaArg2; valid = validArg; break;
  }
  // A null field means an unknown state. The write comes only after this test, so a refused call
  // leaves the stage as it was.
  if (!field || !valid) return GpuResult::NotAvailable;
  *field = value;
  return GpuResult::Ok;
}

GpuResult CGpuDevice::SetSamplerState(uint32_t sampler, GpuSamplerState state, uint32_t value) {
  if (sampler >= GPU_SAMPLER_SLOTS) return GpuResult::Failed;
  GpuLock lock(m_core->lock);
  GPUSAMPLER& smp = m_state->samplers[sampler];
  const bool validFilter = value <= static_cast<uint32_t>(GpuFilter::Linear);
  // Compared one by one, unlike the filters, so other address modes are refused even if their
  // numbers lie between these two.
  const bool validAddress = value == static_cast<uint32_t>(GpuAddress::Wrap) || value == static_cast<uint32_t>(GpuAddress::Clamp);
  switch (state) {
    case GpuSamplerState::MagFilter:
      if (!validFilter) return GpuResult::NotAvailable;
      smp.magFilter = value;
      return GpuResult::Ok;
    case GpuSamplerState::MinFilter:
      if (!validFilter) return GpuResult::NotAvailable;
      smp.minFilter = value;
      return GpuResult::Ok;
    case GpuSamplerState::AddressU:
      if (!validAddress) return GpuResult::NotAvailable;
      smp.addressU = value;
      return GpuResult::Ok;
    case GpuSamplerState::AddressV:
      if (!validAddress) return GpuResult::NotAvailable;
      smp.addressV = value;
      return GpuResult::Ok;
  }
  return GpuResult::NotAvailable;
}

GpuResult CGpuDevice::SetPixelShader(const GpuShaderPtr& shader) {
  GpuLock lock(m_core->lock);
  if (shader && GpuAccess::Core(*shader) != m_core.get()) return GpuResult::Failed;
  // Null removes the shader, and draws then carry a null program along with the stage settings.
  m_state->shader = shader;
  return GpuResult::Ok;
}

GpuResult CGpuDevice::SetVertexFormat(GpuVertexFormat format) {
  // None is accepted although its size is 0; DrawPrimitiveUP then fails until a real format is
  // set.
  if (format != GpuVertexFormat::None && Gpu_VertexSize(format) == 0) return GpuResult::NotAvailable;
  GpuLock lock(m_core->lock);
  m_state->vertexFormat = format;
  return GpuResult::Ok;
}

// ---------------------------------------------------------------------------------------
// Device: drawing

GpuResult CGpuDevice::BeginScene() {
  GpuLock lock(m_core->lock);
  // Scenes do not nest: a second call fails and leaves the first scene open. A successful Reset
  // also closes an open scene, through ResetStates.
  if (m_state->inScene) return GpuResult::Failed;
  m_state->inScene = true;
  return GpuResult::Ok;
}

GpuResult CGpuDevice::EndScene() {
  // Takes the flushing lock although only a flag changes, whereas BeginScene takes the plain one.
  GpuFlushLock lock(*m_core);
  if (!m_state->inScene) return GpuResult::Failed;
  m_state->inScene = false;
  return GpuResult::Ok;
}

GpuResult CGpuDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil) {
  (void)z;
  (void)stencil;
  const uint32_t known = GPU_CLEAR_TARGET | GPU_CLEAR_ZBUFFER | GPU_CLEAR_STENCIL;
  // Zero or unknown flag bits are an error, even on a lost device. Asking only for depth or
  // stencil is valid but does nothing.
  if (flags == 0 || (flags & ~known)) return GpuResult::Failed;
  GpuFlushLock lock(*m_core);
  GpuDeviceState& st = *m_state;
  if (st.coop != GpuCoop::Ok || !(flags & GPU_CLEAR_TARGET) || !st.renderTarget) return GpuResult::Ok;
  const bool opaque = st.renderTarget->Desc().format == GpuFormat::X8R8G8B8;
  // Leaves out a clear to transparent black that would change nothing. An opaque target is
  // excluded because its clear value always has alpha 0xFF.
  if (!opaque && argb == 0 && GpuAccess::AllZero(*st.renderTarget)) return GpuResult::Ok;
  GPUTARGETVIEW t = TargetView(*st.renderTarget);
  if (t.opaque) argb |= 0xFF000000u;
  // The first row one pixel at a time, the others copied from it.
  const size_t w = static_cast<size_t>(t.width), pitch = static_cast<size_t>(t.pitch);
  std::fill(t.pixels, t.pixels + w, argb);
  for (size_t y = 1; y < static_cast<size_t>(t.height); ++y) std::memcpy(t.pixels + y * pitch, t.pixels, w * 4);
  return GpuResult::Ok;
}

GpuResult CGpuDevice::DrawPrimitiveUP(GpuPrimitive type, uint32_t primitiveCount, const void* vertices,
                                      uint32_t stride) {
  if (type != GpuPrimitive::TriangleStrip && type != GpuPrimitive::LineList) return GpuResult::Failed;
  if (primitiveCount == 0 || !vertices) return GpuResult::Failed;
  GpuLock lock(m_core->lock);
  GpuDeviceState& st = *m_state;
  const uint32_t size = Gpu_VertexSize(st.vertexFormat);
  // The stride may be larger than the format, letting callers keep extra data in each vertex: Tex1
  // works with a stride of 40, but Tex2 fails with 32.
  if (size == 0 || stride < size) return GpuResult::Failed;
  if (st.coop != GpuCoop::Ok || !st.renderTarget) return GpuResult::Ok;

  GPUDRAWCONTEXT ctx{};
  ctx.target = TargetView(*st.renderTarget);
  ctx.srcBlend = st.srcBlend;
  ctx.dstBlend = st.dstBlend;
  // Everything is copied by value, so a recorded draw keeps the settings it was issued with even
  // if the caller changes them before it is drawn. A stage without a texture gets an empty view.
  for (uint32_t k = 0; k < GPU_STAGES; ++k) {
    ctx.stages[k] = st.stages[k];
    ctx.samplers[k] = st.samplers[k];
    ctx.textures[k] = GPUTEXVIEW{nullptr, 0, 0, 0};
    if (st.textures[k]) {
      const CGpuSurface& level = GpuAccess::Level0(*st.textures[k]);
      GPUSURFACEDESC d = level.Desc();
      ctx.textures[k] = GPUTEXVIEW{GpuAccess::Pixels(level), static_cast<int32_t>(d.width),
                                   static_cast<int32_t>(d.height), static_cast<int32_t>(d.width)};
    }
  }
  ctx.shader = st.shader ? GpuAccess::Program(*st.shader) : nullptr;
  // Undoes Gpu_VertexSize: 32 gives 1 set, 40 gives 2 and 56 gives 4.
  ctx.texCoordSets = (size - 24) / 8;
  if (GpuBands_Threads() > 1) {
    // Drawn with the rest of the frame, band by band, when something reads the pixels.
    GPUKEEP keep;
    // The context holds bare pointers into the target, shader and textures. These references keep
    // them alive until the recorded draw has run, even if the caller releases or unbinds them
    // first. Slot 0 is the target, 1 the shader, and the textures follow from 2.
    keep.refs[0] = st.renderTarget;
    keep.refs[1] = st.shader;
    for (uint32_t k = 0; k < GPU_STAGES; ++k) keep.refs[2 + k] = st.textures[k];
    GpuRaster_Record(*m_core, ctx, type, primitiveCount, static_cast<const uint8_t*>(vertices), stride,
                     std::move(keep));
    return GpuResult::Ok;
  }
  // Drawn at once under the lock, so the references in st are enough to keep everything alive.
  GpuRaster_Draw(ctx, type, primitiveCount, static_cast<const uint8_t*>(vertices), stride);
  return GpuResult::Ok;
}
