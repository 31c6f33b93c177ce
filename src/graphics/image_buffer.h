// Image buffers and the graphics worker as graphics start-up, shutdown and loads use them.
// Stand-in bodies: graphics/seams_image_buffer.cpp.
#pragma once

// Starts / stops the thread that runs image jobs.
void GraphicsWorker_Start();
void GraphicsWorker_Stop();
// Clears every image buffer slot (start-up) / frees every buffer (shutdown, loads).
void ImageBuffer_InitAll();
void ImageBuffer_FreeAll();
