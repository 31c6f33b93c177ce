// Image buffers on the main thread: the list of keyed buffers, creation from names and objects,
// freeing, waiting for jobs, and the posters that hand work to the graphics worker.
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <new>
#include <string>
#include <thread>

#include "graphics/display_object.h"
#include "graphics/graphic_cache.h"
#include "graphics/graphic_def.h"
#include "graphics/image_buffer.h"
#include "graphics/image_buffer_internal.h"
#include "core/bytes.h"
#include "storage/save_slot.h"
#include "storage/state_buffer.h"

// Creates, finds and frees CPU images on the main thread and turns operations on them into jobs
// for the graphics worker. A poster copies the data its job needs, raises the pending count of the
// buffers involved and hands the job over; the worker lowers the counts when it is done. Functions
// here that touch or free pixels directly wait for that count to reach zero first. A buffer either
// borrows pixels from a cache entry whose reference it holds or owns a block of its own.
// ImageBuffer_InitAll must run before text jobs, which blend through this table.
uint8_t ImageBufferMultiply[256][256];

namespace {

// The list has no lock of its own, so only the main thread may change it. Just the buffers with a
// nonzero key are in it, in order of creation.
IMAGEBUFFER* g_first = nullptr;
IMAGEBUFFER* g_last = nullptr;

constexpr size_t kNameRecordBytes = 32;
constexpr size_t kTextCopyMax = 259;

void Append(IMAGEBUFFER* b) {
  b->prev = g_last;
  b->next = nullptr;
  (g_last ? g_last->next : g_first) = b;
  g_last = b;
}

// A null neighbour is taken to mean an end of the list, so the head or tail is rewritten. A buffer
// that was never listed has two null links and would empty the whole list, so callers check the
// key first.
void Unlink(IMAGEBUFFER* b) {
  (b->prev ? b->prev->next : g_first) = b->next;
  (b->next ? b->next->prev : g_last) = b->prev;
  b->prev = b->next = nullptr;
}

IMAGEBUFFER* NewBuffer() {
  // The parentheses zero every field, so pixels, graphic, links and pending count need no further
  // setup.
  auto* b = new (std::nothrow) IMAGEBUFFER();
  if (!b) return nullptr;
  b->opacity = 255;
  return b;
}

void Destroy(IMAGEBUFFER* b) {
  // With a graphic, pixels points into the cache entry's block and must not be freed here; giving
  // back the reference is enough.
  if (b->graphic) GraphicCache_Release(b->graphic);
  else std::free(b->pixels);
  delete b;
}

bool HasExtension(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* sep = std::strpbrk(name, "\\/");
  return dot && (!sep || dot > sep);
}

GRAPHICCACHEENTRY* LoadImage(const char* name, uint32_t colourType, int32_t blendCount, const GRAPHICDEFPART* blend) {
  GRAPHICCACHEINFO info;
  return GraphicCache_Load(GCF_SHARED, name, &info, colourType, blendCount, blend);
}

void Adjust(IMAGEBUFFER* b, int32_t delta) {
  std::lock_guard<std::mutex> guard(b->lock);
  b->pending += delta;
}

// Raises the counts of the named buffers, posts, and lowers them again when the post fails.
bool Post(int32_t kind, void* data, IMAGEBUFFER* target, IMAGEBUFFER* source, const int32_t p[9]) {
  // The counts go up before the post because the worker may finish the job before the post
  // returns. A buffer copied onto itself is raised twice, which matches the worker lowering target
  // and source separately.
  Adjust(target, 1);
  if (source) Adjust(source, 1);
  if (GraphicsWorker_Post(kind, data, target, p)) return true;
  // A failed post leaves no job to lower the counts, so they are undone here. The data still
  // belongs to the caller, which frees it.
  Adjust(target, -1);
  if (source) Adjust(source, -1);
  return false;
}

char* CopyName(const char* name) {
  auto* record = static_cast<char*>(std::calloc(kNameRecordBytes, 1));
  // At most 31 bytes are copied into the zeroed record, so a longer name is cut but still ends in
  // a NUL.
  if (record) std::strncpy(record, name, kNameRecordBytes - 1);
  return record;
}

bool PostNamed(int32_t kind, IMAGEBUFFER* buffer, const char* name, const int32_t p[9]) {
  if (!buffer || !name) return false;
  char* record = CopyName(name);
  if (!record) return false;
  if (Post(kind, record, buffer, nullptr, p)) return true;
  std::free(record);
  return false;
}

bool PostTextOf(IMAGEBUFFER* buffer, const char* text, size_t max, const int32_t settings[9]) {
  if (!buffer || !text || text[0] == 0) return false;  // an empty text posts nothing
  const size_t n = strnlen(text, max);
  // The cap can cut a double-byte character in half. The NUL after its first byte makes the text
  // job treat that byte as a single one instead of reading past the end.
  auto* copy = static_cast<char*>(std::calloc(n + 2, 1));  // two NULs end the text
  if (!copy) return false;
  std::memcpy(copy, text, n);
  if (Post(IMAGEJOB_TEXT, copy, buffer, nullptr, settings)) return true;
  std::free(copy);
  return false;
}

// Copies w x h pixels of the object's graphic from (x, y) (clipped to it) into the buffer's
// own pixels at (dx, dy).
void CopyObjectPixels(IMAGEBUFFER* b, CDisplayObject* object, int32_t x, int32_t y) {
  if (!object || !object->graphic || !b->pixels) return;
  int32_t gw = 0, gh = 0;
  uint32_t* src = GraphicCache_CopyOutPixels(object->graphic, &gw, &gh);
  if (!src) return;
  for (int32_t row = 0; row < b->height; ++row) {
    // The sum is 64-bit so that an extreme y cannot overflow. With y = -2, rows 0 and 1 are
    // skipped and keep their old pixels, and row 2 takes row 0 of the graphic.
    const int64_t sy = static_cast<int64_t>(y) + row;
    if (sy < 0 || sy >= gh) continue;
    for (int32_t col = 0; col < b->width; ++col) {
      const int64_t sx = static_cast<int64_t>(x) + col;
      if (sx < 0 || sx >= gw) continue;
      b->pixels[static_cast<size_t>(row) * b->width + col] = src[static_cast<size_t>(sy) * gw + sx];
    }
  }
  std::free(src);
}

}  // namespace

// Neither waits nor unlinks, so it suits only buffers made with key 0.
void ImageBuffer_Discard(IMAGEBUFFER* buffer) {
  if (buffer) Destroy(buffer);
}

// ---- list -------------------------------------------------------------------------------------

void ImageBuffer_InitAll() {
  g_first = g_last = nullptr;
  // The shift divides by 256, not 255, so full times full gives 255 * 255 >> 8 = 254.
  for (int i = 0; i < 256; ++i)
    for (int j = 0; j < 256; ++j) ImageBufferMultiply[i][j] = static_cast<uint8_t>((i * j) >> 8);
}

void ImageBuffer_FreeAll() {
  while (g_first) ImageBuffer_Free(g_first);
}

// Duplicate keys are not refused on creation; the oldest buffer with the key is found. Key 0 finds
// nothing, as such buffers are not listed.
IMAGEBUFFER* ImageBuffer_Find(int32_t key) {
  for (IMAGEBUFFER* b = g_first; b; b = b->next) {
    if (b->key == key) return b;
  }
  return nullptr;
}

void ImageBuffer_Free(IMAGEBUFFER* buffer) {
  if (!buffer) return;
  // Queued jobs hold bare pointers to the buffer, so they must finish before it is unlinked and
  // deleted.
  ImageBuffer_WaitJobs(buffer);
  if (buffer->key != 0) Unlink(buffer);
  Destroy(buffer);
}

int32_t ImageBuffer_Pending(IMAGEBUFFER* buffer) {
  std::lock_guard<std::mutex> guard(buffer->lock);
  return buffer->pending;
}

void ImageBuffer_WaitJobs(IMAGEBUFFER* buffer) {
  if (!buffer || !GraphicsWorker_Running()) return;
  // The sleep comes before the first check, so with a running worker even an idle buffer costs
  // about a millisecond.
  for (;;) {
    // Real time: the worker runs on its own clock-independent thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ImageBuffer_Pending(buffer) <= 0) return;
    if (!GraphicsWorker_Running()) return;
  }
}

uint32_t* ImageBuffer_Pixel(IMAGEBUFFER* b, int32_t x, int32_t y) {
  // With a border of 1 and a row length of 66, pixel (0, 0) is word 67 of the block. Nothing is
  // range-checked, and srcX and srcY are not added; callers add them.
  return b->pixels + static_cast<ptrdiff_t>(y + b->border) * b->rowLength + (x + b->border);
}

// ---- creation ---------------------------------------------------------------------------------

IMAGEBUFFER* ImageBuffer_CreateFromName(const char* name, int32_t key) {
  if (!name || !name[0]) return nullptr;
  IMAGEBUFFER* b = NewBuffer();
  if (!b) return nullptr;
  b->kind = IMAGEBUFFER_GRAPHIC;
  GRAPHICDEF* def = new (std::nothrow) GRAPHICDEF();
  GRAPHICCACHEENTRY* entry = nullptr;
  bool rect = false;  // the definition gave the rectangle (filepos)
  // A definition takes precedence over a file of the same name. If its image fails to load, no
  // file is tried and the result is null.
  if (def && GraphicDefs_Find(name, def)) {
    // The extra zero byte ends the name even when it fills the whole src field.
    char src[sizeof def->src + 1] = {};
    std::memcpy(src, def->src, sizeof def->src);
    entry = LoadImage(src, def->colorFilter, static_cast<int32_t>(def->blendCount), def->blend);
    if (entry) {
      b->drawMode = def->drawMode;
      if (def->given & GDEF_ALPHA) b->opacity = def->alpha;
      if (def->given & GDEF_XPOS) b->x = static_cast<int32_t>(def->xpos);
      if (def->given & GDEF_YPOS) b->y = static_cast<int32_t>(def->ypos);
      if (def->given & GDEF_FILEPOS) {
        rect = true;
        // The rectangle is kept inside the image: definitions are outside data.
        auto clamp = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
        b->srcX = clamp(def->filePos[0], entry->width);
        b->srcY = clamp(def->filePos[1], entry->height);
        // The size is limited to what remains right of srcX: a start of 600 and width of 100 in a
        // 640-pixel image gives 40.
        b->width = clamp(def->filePos[2], entry->width - b->srcX);
        b->height = clamp(def->filePos[3], entry->height - b->srcY);
      }
    }
  } else if (HasExtension(name)) {
    entry = LoadImage(name, 0, 0, nullptr);
  } else {
    for (const char* ext : {".epa", ".tga", ".bmp"}) {
      entry = LoadImage((std::string(name) + ext).c_str(), 0, 0, nullptr);
      if (entry) break;
    }
  }
  delete def;
  // A mask entry is refused because the pixels are used as 32-bit words from here on.
  if (!entry || !entry->pixels || (entry->flags & GCF_MASK)) {
    if (entry) GraphicCache_Release(entry);
    delete b;
    return nullptr;
  }
  b->graphic = entry;
  b->pixels = static_cast<uint32_t*>(entry->pixels);
  b->rowLength = entry->rowLength;
  // A row longer than the image is wide means the block carries the one-pixel border.
  b->border = entry->rowLength > entry->width ? 1 : 0;
  // A separate flag is needed because a clamped rectangle may be empty, and must then not grow to
  // the full image.
  if (!rect) {
    b->width = entry->width;
    b->height = entry->height;
  }
  b->key = key;
  // The worker creates its temporary images with key 0, which keeps it away from the main thread's
  // list.
  if (key != 0) Append(b);
  return b;
}

IMAGEBUFFER* ImageBuffer_CreateFromObject(CDisplayObject* object, int32_t x, int32_t y, int32_t width,
                                          int32_t height, int32_t key) {
  // The product is taken in 64 bits, since 65536 x 65536 would wrap in 32. The limit is 2^26
  // pixels, so 8192 x 8192 still passes.
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > (int64_t{1} << 26)) return nullptr;
  IMAGEBUFFER* b = NewBuffer();
  if (!b) return nullptr;
  b->kind = IMAGEBUFFER_PIXELS;
  b->width = width;
  b->height = height;
  b->rowLength = width;
  b->pixels = static_cast<uint32_t*>(std::calloc(static_cast<size_t>(width) * height, 4));
  if (!b->pixels) {
    delete b;
    return nullptr;
  }
  b->x = x;
  b->y = y;
  // With no object or graphic this copies nothing, and the buffer stays zero-filled.
  CopyObjectPixels(b, object, x, y);
  b->key = key;
  if (key != 0) Append(b);
  return b;
}

void ImageBuffer_CopyFromObject(IMAGEBUFFER* buffer, CDisplayObject* object, int32_t x, int32_t y) {
  if (!buffer || buffer->kind != IMAGEBUFFER_PIXELS) return;
  ImageBuffer_WaitJobs(buffer);
  CopyObjectPixels(buffer, object, x, y);
  buffer->x = x;
  buffer->y = y;
}

void ImageBuffer_WriteToObject(CDisplayObject* object, IMAGEBUFFER* buffer) {
  if (!buffer || !object || !object->graphic) return;
  ImageBuffer_WaitJobs(buffer);
  if (buffer->graphic) {
    // The cache copies between two graphics, starting at the buffer's rectangle within its own
    // one.
    GraphicCache_CopyRect(object->graphic, buffer->x, buffer->y, buffer->width, buffer->height, buffer->graphic,
                          buffer->srcX, buffer->srcY);
  } else {
    GraphicCache_WritePixels(object->graphic, buffer->x, buffer->y, buffer->width, buffer->height, buffer->pixels,
                             0, 0, buffer->width * 4);
  }
}

// ---- posters ----------------------------------------------------------------------------------

bool ImageBuffer_PostCopy(IMAGEBUFFER* target, IMAGEBUFFER* source, int32_t mode) {
  if (!target || !source) return false;
  const int32_t p[9] = {mode};
  // The source is passed twice: as the data the worker reads and as the buffer whose count is
  // raised.
  return Post(IMAGEJOB_COPY, source, target, source, p);
}

bool ImageBuffer_PostSetPosition(IMAGEBUFFER* buffer, int32_t x, int32_t y) {
  if (!buffer) return false;
  // The position changes only when the job runs, so copies posted earlier still use the old one.
  // The unnamed parameters are zero.
  const int32_t p[9] = {x, y};
  return Post(IMAGEJOB_SET_POSITION, nullptr, buffer, nullptr, p);
}

bool ImageBuffer_PostMove(IMAGEBUFFER* buffer, int32_t dx, int32_t dy) {
  if (!buffer) return false;
  const int32_t p[9] = {dx, dy};
  return Post(IMAGEJOB_MOVE, nullptr, buffer, nullptr, p);
}

bool ImageBuffer_PostBlend(IMAGEBUFFER* buffer, const char* name, int32_t x, int32_t y) {
  const int32_t p[9] = {x, y};
  return PostNamed(IMAGEJOB_BLEND, buffer, name, p);
}

bool ImageBuffer_PostBlendMode(IMAGEBUFFER* buffer, const char* name, int32_t x, int32_t y, int32_t mode) {
  const int32_t p[9] = {x, y, mode};
  return PostNamed(IMAGEJOB_BLEND_MODE, buffer, name, p);
}

bool ImageBuffer_PostText(IMAGEBUFFER* buffer, const char* text, const int32_t settings[9]) {
  // The limit is effectively none, yet leaves room for adding the two NULs without wrapping.
  return PostTextOf(buffer, text, SIZE_MAX / 2, settings);
}

bool ImageBuffer_PostTextCopy(IMAGEBUFFER* buffer, const char* text, const int32_t settings[9]) {
  return PostTextOf(buffer, text, kTextCopyMax, settings);
}

bool ImageBuffer_PostSaveThumbnail(IMAGEBUFFER* buffer, int32_t slot) {
  if (!buffer || buffer->graphic) return false;
  // The file's name and size are read here, on the main thread, and travel with the job.
  uint8_t magic[16] = {};
  SaveSlot_GetThumbMagic(magic, ThumbWidth, ThumbHeight);
  const std::string path = SaveSlot_GetThumbPath(slot);
  auto* job = new (std::nothrow) THUMBNAILJOB();
  if (!job) return false;
  job->path = path;
  // Width and height sit at bytes 8 and 12, the same places where the thumbnail job writes them in
  // the file header.
  job->width = Storage_GetLeI32(magic + 8);
  job->height = Storage_GetLeI32(magic + 12);
  const int32_t p[9] = {slot};
  if (Post(IMAGEJOB_THUMBNAIL, job, buffer, nullptr, p)) return true;
  // The job holds a std::string, so it must be deleted, not passed to free; after a successful
  // post the worker does that.
  delete job;
  return false;
}
