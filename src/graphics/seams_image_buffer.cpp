// Stand-ins until image buffers exist: no worker runs, no buffer exists.
#include "graphics/image_buffer.h"

void GraphicsWorker_Start() {}
void GraphicsWorker_Stop() {}
void ImageBuffer_InitAll() {}
void ImageBuffer_FreeAll() {}
