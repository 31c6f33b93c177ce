// What the image-buffer posters and the worker share.
#pragma once

#include <cstdint>
#include <string>

// t[i][j] = (i * j) >> 8, built before the worker can run a job; read-only afterwards.
extern uint8_t ImageBufferMultiply[256][256];

// The data of a thumbnail job: the file and its size, read on the main thread when posting.
struct THUMBNAILJOB {
  std::string path;
  int32_t width = 0;
  int32_t height = 0;
};

struct IMAGEBUFFER;
// Frees a buffer that is in no list and has no jobs (the worker's temporary images).
void ImageBuffer_Discard(IMAGEBUFFER* buffer);
