// The graphics worker: one thread that runs image jobs in the order they were posted, and the
// job bodies. Every copy, blend and text job clips to its target on all four sides.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "graphics/canvas.h"
#include "graphics/image_buffer.h"
#include "graphics/image_buffer_internal.h"
#include "graphics/pixel.h"
#include "platform/file.h"
#include "platform/thread.h"
#include "core/bytes.h"

namespace {

constexpr uint32_t kStopWaitMs = 3000;
constexpr uint32_t kStartWaitMs = 5000;
constexpr int32_t kThumbHeaderBytes = 16;

PLATTHREAD* g_thread = nullptr;
uint32_t g_threadId = 0;
std::atomic<bool> g_running{false};
PLATEVENT* g_ready = nullptr;

// The overlap of a w x h source placed at (x, y) with a tw x th target: target start (tx, ty),
// source start (sx, sy) and the size. False when nothing overlaps.
struct CLIP {
  int32_t tx, ty, sx, sy, w, h;
};
bool Clip(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tw, int32_t th, CLIP* out) {
  const int64_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  const int64_t x1 = std::min<int64_t>(tw, static_cast<int64_t>(x) + w);
  const int64_t y1 = std::min<int64_t>(th, static_cast<int64_t>(y) + h);
  if (x1 <= x0 || y1 <= y0) return false;
  *out = {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x0 - x),
          static_cast<int32_t>(y0 - y), static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0)};
  return true;
}

BlendKernel KernelFor(uint32_t drawMode) {
  switch (drawMode) {
    case 0: case 0x13010000: return Blend_Normal;
    case 1: case 0x13010001: return Blend_Multiply;
    case 2: case 0x13010002: return Blend_Screen;
    case 3: case 0x13010003: return Blend_Dodge;
    case 4: case 0x13010004: return Blend_Invert;
    case 5: case 7: case 0x13010005: case 0x13010007: return Blend_Add;
    case 6: case 0x13010006: return Blend_Subtract;
    default: return nullptr;
  }
}

void Lower(IMAGEBUFFER* b) {
  std::lock_guard<std::mutex> guard(b->lock);
  --b->pending;
}

// A named image at (x, y), loaded for the job and freed after it.
void BlendNamed(IMAGEJOB* job) {
  IMAGEBUFFER* image = ImageBuffer_CreateFromName(static_cast<const char*>(job->data), 0);
  if (!image) return;
  image->x = job->p[0];
  image->y = job->p[1];
  if (job->kind == IMAGEJOB_BLEND) ImageBuffer_BlendJob(job->target, image);
  else ImageBuffer_BlendModeJob(job->target, image, job->p[2]);
  ImageBuffer_Discard(image);
}

void RunJob(IMAGEJOB* job) {
  IMAGEBUFFER* t = job->target;
  switch (job->kind) {
    case IMAGEJOB_COPY:
      ImageBuffer_CopyJob(t, static_cast<IMAGEBUFFER*>(job->data), job->p[0]);
      Lower(static_cast<IMAGEBUFFER*>(job->data));
      break;
    case IMAGEJOB_SET_POSITION:
      t->x = job->p[0];
      t->y = job->p[1];
      break;
    case IMAGEJOB_MOVE:
      t->x = static_cast<int32_t>(static_cast<uint32_t>(t->x) + static_cast<uint32_t>(job->p[0]));
      t->y = static_cast<int32_t>(static_cast<uint32_t>(t->y) + static_cast<uint32_t>(job->p[1]));
      break;
    case IMAGEJOB_BLEND:
    case IMAGEJOB_BLEND_MODE:
      BlendNamed(job);
      std::free(job->data);
      break;
    case IMAGEJOB_TEXT:
      ImageBuffer_TextJob(t, static_cast<const char*>(job->data), job->p);
      std::free(job->data);
      break;
    case IMAGEJOB_THUMBNAIL: {
      auto* thumb = static_cast<THUMBNAILJOB*>(job->data);
      ImageBuffer_SaveThumbnailJob(t, thumb->path.c_str(), thumb->width, thumb->height);
      delete thumb;
      break;
    }
    default:
      break;
  }
  Lower(t);
  delete job;
}

// A job the worker will not run: its data is freed and its counts lowered.
void DropJob(IMAGEJOB* job) {
  if (job->kind == IMAGEJOB_COPY) Lower(static_cast<IMAGEBUFFER*>(job->data));
  else if (job->kind == IMAGEJOB_THUMBNAIL) delete static_cast<THUMBNAILJOB*>(job->data);
  else std::free(job->data);
  Lower(job->target);
  delete job;
}

uint32_t WorkerProc(void*) {
  PlatThread_CreateQueue();
  PlatEvent_Set(g_ready);
  PLATMSG msg;
  for (;;) {
    if (PlatThread_PeekMessage(&msg, kWorkerQuit, kWorkerQuit, true)) break;
    if (!PlatThread_GetMessage(&msg, PLAT_INFINITE)) continue;
    if (msg.message == kWorkerQuit) break;
    if (msg.message == kWorkerRunJob && msg.lparam) RunJob(reinterpret_cast<IMAGEJOB*>(msg.lparam));
  }
  // Jobs still queued are dropped.
  while (PlatThread_PeekMessage(&msg, 0, 0, true)) {
    if (msg.message == kWorkerRunJob && msg.lparam) DropJob(reinterpret_cast<IMAGEJOB*>(msg.lparam));
  }
  return 0;
}

}  // namespace

// ---- the worker ---------------------------------------------------------------------------------

bool GraphicsWorker_Start() {
  if (g_running) return true;
  g_ready = PlatEvent_Create(true, false, "graphics worker ready");
  if (!g_ready) return false;
  g_thread = PlatThread_Start(WorkerProc, nullptr, &g_threadId);
  // Posts need the worker's queue: wait until the thread has made it.
  if (!g_thread || !PlatEvent_Wait(g_ready, kStartWaitMs)) {
    if (g_thread) PlatThread_Close(g_thread);
    g_thread = nullptr;
    PlatEvent_Close(g_ready);
    g_ready = nullptr;
    return false;
  }
  g_running = true;
  return true;
}

void GraphicsWorker_Stop() {
  if (!g_running) return;
  g_running = false;
  PlatThread_PostMessage(g_threadId, kWorkerQuit, 0, 0);
  // A thread that does not end in time is detached and ends on its own; nothing is killed.
  PlatThread_Join(g_thread, kStopWaitMs);
  PlatThread_Close(g_thread);
  g_thread = nullptr;
  g_threadId = 0;
  PlatEvent_Close(g_ready);
  g_ready = nullptr;
}

bool GraphicsWorker_Running() { return g_running; }

bool GraphicsWorker_Post(int32_t kind, void* data, IMAGEBUFFER* target, const int32_t p[9]) {
  if (!g_running || !target) return false;
  auto* job = new (std::nothrow) IMAGEJOB();
  if (!job) return false;
  job->kind = kind;
  job->data = data;
  job->target = target;
  for (int i = 0; i < 9; ++i) job->p[i] = p ? p[i] : 0;
  if (PlatThread_PostMessage(g_threadId, kWorkerRunJob, 0, reinterpret_cast<intptr_t>(job))) return true;
  delete job;
  return false;
}

// ---- job bodies ---------------------------------------------------------------------------------

void ImageBuffer_CopyJob(IMAGEBUFFER* target, IMAGEBUFFER* source, int32_t mode) {
  if (!target || !source || !target->pixels || !source->pixels) return;
  CLIP c;
  if (!Clip(source->x, source->y, source->width, source->height, target->width, target->height, &c)) return;
  // The channels the source gives (mode 1 colour, 2 alpha, else the whole pixel).
  const uint32_t taken = mode == 1 ? 0x00FFFFFFu : mode == 2 ? 0xFF000000u : 0xFFFFFFFFu;
  for (int32_t row = 0; row < c.h; ++row) {
    uint32_t* d = ImageBuffer_Pixel(target, c.tx, c.ty + row);
    const uint32_t* s = ImageBuffer_Pixel(source, source->srcX + c.sx, source->srcY + c.sy + row);
    if (taken == 0xFFFFFFFFu) {
      std::memmove(d, s, static_cast<size_t>(c.w) * 4);
      continue;
    }
    for (int32_t i = 0; i < c.w; ++i) d[i] = (d[i] & ~taken) | (s[i] & taken);
  }
}

void ImageBuffer_BlendJob(IMAGEBUFFER* target, IMAGEBUFFER* image) {
  if (!target || !image || !target->pixels || !image->pixels || image->opacity <= 0) return;
  const BlendKernel kernel = KernelFor(image->drawMode);
  CLIP c;
  if (!kernel || !Clip(image->x, image->y, image->width, image->height, target->width, target->height, &c)) return;
  kernel(ImageBuffer_Pixel(target, 0, 0), c.tx, c.ty, c.w, c.h, target->rowLength * 4, ImageBuffer_Pixel(image, 0, 0),
         image->srcX + c.sx, image->srcY + c.sy, image->rowLength * 4, image->opacity);
}

void ImageBuffer_BlendModeJob(IMAGEBUFFER* target, IMAGEBUFFER* image, int32_t mode) {
  if (!target || !image || !target->pixels || !image->pixels) return;
  CLIP c;
  if (!Clip(image->x, image->y, image->width, image->height, target->width, target->height, &c)) return;
  Pixel_Blend(ImageBuffer_Pixel(target, 0, 0), c.tx, c.ty, target->rowLength * 4, ImageBuffer_Pixel(image, 0, 0),
              image->srcX + c.sx, image->srcY + c.sy, image->rowLength * 4, c.w, c.h, mode);
}

bool ImageBuffer_SaveThumbnailJob(IMAGEBUFFER* buffer, const char* path, int32_t w, int32_t h) {
  if (!buffer || !buffer->pixels || w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
  uint8_t header[kThumbHeaderBytes];
  Storage_PutLe32(header, 0x4D554854u);  // "THUM"
  Storage_PutLe32(header + 4, 0);
  Storage_PutLeI32(header + 8, w);
  Storage_PutLeI32(header + 12, h);
  const int64_t fileBytes = kThumbHeaderBytes + int64_t{4} * w * h;
  PLATFILE* f = PlatFile_Open(path, PlatFileMode::OpenAlways);
  if (!f) return false;
  // A file whose header is not this one (or that is cut short) is made afresh, so that a
  // thumbnail of another size is never written into.
  uint8_t old[kThumbHeaderBytes] = {};
  const bool fits = PlatFile_Size(f) >= fileBytes && PlatFile_Read(f, old, sizeof old) == kThumbHeaderBytes &&
                    std::memcmp(old, header, sizeof header) == 0;
  bool ok = true;
  if (!fits) {
    PlatFile_Close(f);
    f = PlatFile_Open(path, PlatFileMode::Create);
    if (!f) return false;
    ok = PlatFile_Write(f, header, sizeof header);
    uint8_t* zeros = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(w) * 4, 1));
    ok = ok && zeros;
    for (int32_t row = 0; ok && row < h; ++row) ok = PlatFile_Write(f, zeros, static_cast<size_t>(w) * 4);
    std::free(zeros);
  }
  // Only the part of the buffer that lies inside the W x H picture is written.
  CLIP c;
  if (ok && Clip(buffer->x, buffer->y, buffer->width, buffer->height, w, h, &c)) {
    uint8_t* row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(c.w) * 4));
    ok = row != nullptr;
    for (int32_t r = 0; ok && r < c.h; ++r) {
      const uint32_t* s = ImageBuffer_Pixel(buffer, buffer->srcX + c.sx, buffer->srcY + c.sy + r);
      for (int32_t i = 0; i < c.w; ++i) Storage_PutLe32(row + 4 * i, s[i]);
      const int64_t at = kThumbHeaderBytes + (static_cast<int64_t>(c.ty + r) * w + c.tx) * 4;
      ok = PlatFile_Seek(f, at, PlatSeek::Begin) == at && PlatFile_Write(f, row, static_cast<size_t>(c.w) * 4);
    }
    std::free(row);
  }
  PlatFile_Close(f);
  return ok;
}
