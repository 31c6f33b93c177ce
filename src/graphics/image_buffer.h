// Image buffers and the graphics worker. Scripts compose pictures in memory (name plates with
// text, layered images, save thumbnails) without drawing them on screen: an IMAGEBUFFER is a CPU
// image with a position and an opacity, and the slow work on it (copies, blends, text, writing
// a thumbnail file) runs as IMAGEJOBs on the worker thread so that the frame loop keeps its
// pace.
//
// Protocol: every poster raises the pending-job count of each buffer the job names (under the
// buffer's lock) before it posts; the worker lowers it after the job. The main thread never
// reads, changes or frees a buffer's pixels, position or graphic while its count is above 0:
// it waits first (ImageBuffer_WaitJobs). Creation, destruction and the list belong to the
// main thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include <mutex>

struct CDisplayObject;
struct GRAPHICCACHEENTRY;
class CPlatFont;

enum : int32_t {
  IMAGEBUFFER_GRAPHIC = 2,  // over a graphic made from a definition or an image file
  IMAGEBUFFER_PIXELS = 3,   // own pixels (made from an object, or empty)
};

struct IMAGEBUFFER {
  int32_t kind;
  uint32_t drawMode;   // the definition's layer value (kind 2 from a definition); picks the blend
  int32_t key;         // the script's number; 0: not listed
  int32_t width, height;
  GRAPHICCACHEENTRY* graphic;  // kind 2: one reference held
  uint32_t* pixels;    // kind 2: the graphic's block (with its border); kind 3: width x height
  int32_t rowLength;   // pixels per row of the block
  int32_t border;      // 1 for a graphic's block with its one-pixel border
  int32_t x, y;        // where the buffer lands when blended or copied
  int32_t opacity;     // 255 unless the definition gives an alpha; 0 or below: blends nothing
  int32_t srcX, srcY;  // top-left of the buffer's rectangle within its graphic
  int32_t pending;     // jobs posted for it and not finished (under lock)
  std::mutex lock;     // guards pending
  IMAGEBUFFER* prev;
  IMAGEBUFFER* next;
};

// Job kinds.
enum ImageJobKind : int32_t {
  IMAGEJOB_COPY = 1,        // data: source buffer; p1 channel mode 0 all, 1 colour only, 2 alpha only
  IMAGEJOB_SET_POSITION = 2,  // p1 x, p2 y
  IMAGEJOB_MOVE = 3,        // p1 dx, p2 dy
  IMAGEJOB_BLEND = 4,       // data: image name; p1 x, p2 y; by the image's own draw mode
  IMAGEJOB_TEXT = 5,        // data: the text; p1-p9 the text settings (ImageBuffer_PostText)
  IMAGEJOB_THUMBNAIL = 6,   // data: the thumbnail file's path and size
  IMAGEJOB_BLEND_MODE = 7,  // data: image name; p1 x, p2 y, p3 a PixelBlendKind
};

struct IMAGEJOB {
  int32_t kind;
  void* data;
  IMAGEBUFFER* target;
  int32_t p[9];
};

// Thread messages of the worker.
inline constexpr uint32_t kWorkerQuit = 0x500;
inline constexpr uint32_t kWorkerRunJob = 0x508;

// ---- the worker ----
// Starts the thread (graphics start-up, Direct3D mode only); false when it cannot be made.
bool GraphicsWorker_Start();
// Asks the thread to end and waits up to 3,000 ms; a thread that has not ended by then is
// detached and ends on its own. Jobs still queued are dropped.
void GraphicsWorker_Stop();
bool GraphicsWorker_Running();
// Hands a job to the worker. False (nothing posted, data not taken) when the worker is not
// running, memory fails or the post fails.
bool GraphicsWorker_Post(int32_t kind, void* data, IMAGEBUFFER* target, const int32_t p[9]);

// ---- buffers (main thread) ----
// Empties the list and builds the multiply table (graphics start-up).
void ImageBuffer_InitAll();
// Frees every listed buffer, each after its jobs (loads, graphics shutdown).
void ImageBuffer_FreeAll();
IMAGEBUFFER* ImageBuffer_Find(int32_t key);
// Waits for the buffer's jobs, unlinks it when listed and frees it.
void ImageBuffer_Free(IMAGEBUFFER* buffer);
// Kind 2 over the graphic of a definition or an image file (no extension: .epa, .tga, .bmp);
// listed when key is not 0. Null when nothing loads.
IMAGEBUFFER* ImageBuffer_CreateFromName(const char* name, int32_t key);
// Kind 3 of width x height zero pixels at (x, y); with an object, the rectangle at (x, y) of its
// graphic is copied in. Listed when key is not 0. Null when the size is not positive or memory
// fails.
IMAGEBUFFER* ImageBuffer_CreateFromObject(CDisplayObject* object, int32_t x, int32_t y, int32_t width,
                                          int32_t height, int32_t key);
// Kind 3 only: after its jobs, the object's graphic from (x, y) is copied in and (x, y) becomes
// the buffer's position.
void ImageBuffer_CopyFromObject(IMAGEBUFFER* buffer, CDisplayObject* object, int32_t x, int32_t y);
// After its jobs, the buffer's pixels go into the object's graphic at the buffer's position.
void ImageBuffer_WriteToObject(CDisplayObject* object, IMAGEBUFFER* buffer);
// Returns when the buffer has no pending job, or at once without a running worker.
void ImageBuffer_WaitJobs(IMAGEBUFFER* buffer);
int32_t ImageBuffer_Pending(IMAGEBUFFER* buffer);
// The address of pixel (x, y) of the buffer (its graphic's border skipped).
uint32_t* ImageBuffer_Pixel(IMAGEBUFFER* buffer, int32_t x, int32_t y);

// ---- posters: each is a no-op for a null target ----
bool ImageBuffer_PostCopy(IMAGEBUFFER* target, IMAGEBUFFER* source, int32_t mode);
bool ImageBuffer_PostSetPosition(IMAGEBUFFER* buffer, int32_t x, int32_t y);
bool ImageBuffer_PostMove(IMAGEBUFFER* buffer, int32_t dx, int32_t dy);
bool ImageBuffer_PostBlend(IMAGEBUFFER* buffer, const char* name, int32_t x, int32_t y);
bool ImageBuffer_PostBlendMode(IMAGEBUFFER* buffer, const char* name, int32_t x, int32_t y, int32_t mode);
// The nine settings: x, y, box width, box height, character advance, line height, font size,
// font type and style bits, colour 0xRRGGBB. Nothing for a null or empty text.
bool ImageBuffer_PostText(IMAGEBUFFER* buffer, const char* text, const int32_t settings[9]);
// The same for a text box's text: at most 259 bytes are taken.
bool ImageBuffer_PostTextCopy(IMAGEBUFFER* buffer, const char* text, const int32_t settings[9]);
// Refused (false) for a buffer over a graphic.
bool ImageBuffer_PostSaveThumbnail(IMAGEBUFFER* buffer, int32_t slot);

// ---- the text job's fonts ----
// The text room's character test, fonts and bitmap fonts, lent to the text job (graphics
// stands below the text room and does not know them). Every entry runs on the graphics worker:
// each job makes its own font, and the bitmap fonts are only read while they are lent.
struct IMAGETEXTFONTS {
  // True when the 16-bit code (first byte low) is a double-byte character or an external glyph.
  bool (*isDoubleByte)(uint16_t code);
  // The font of a font type (style bits included) at a size; null when there is none. Freed
  // with PlatFont_Delete.
  CPlatFont* (*create)(uint32_t fontType, int32_t size);
  // Clears a height x width cell and draws the character in the font (null: none) as coverage
  // 0-255.
  void (*rasterize)(CPlatFont* font, uint32_t fontType, int32_t size, bool doubleByte, int32_t height,
                    int32_t width, uint16_t code, uint8_t* cell);
  // The bitmap fonts: whether they answer for the font type and code, and the glyph (size in:
  // the requested size; out: the glyph height; singleWidth out: the width of a single-byte
  // glyph; bitmapBytes out: the bytes of the bitmap). Null when the file lacks the code.
  bool (*covers)(uint32_t fontType, uint16_t code);
  const uint8_t* (*findGlyph)(uint32_t fontType, uint16_t code, int32_t* size, uint32_t* bitmapBytes,
                              uint32_t* singleWidth);
};
// Lends the text job its fonts (null: none; a text then draws nothing). Returns once no text
// job runs, so what was lent before may be freed after it. Main thread.
void ImageBuffer_SetTextFonts(const IMAGETEXTFONTS* fonts);

// ---- job bodies (worker thread; exposed for tests and benchmarks) ----
void ImageBuffer_CopyJob(IMAGEBUFFER* target, IMAGEBUFFER* source, int32_t mode);
void ImageBuffer_BlendJob(IMAGEBUFFER* target, IMAGEBUFFER* image);
void ImageBuffer_BlendModeJob(IMAGEBUFFER* target, IMAGEBUFFER* image, int32_t mode);
void ImageBuffer_TextJob(IMAGEBUFFER* target, const char* text, const int32_t p[9]);
// Writes the buffer into the thumbnail file at path (W x H pixels after a 16-byte header).
bool ImageBuffer_SaveThumbnailJob(IMAGEBUFFER* buffer, const char* path, int32_t w, int32_t h);
