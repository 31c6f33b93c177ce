// Worker threads that draw the horizontal bands of one large draw at the same time. A
// draw's pixels do not depend on how many bands it is split into.
#pragma once

// Threads that draw (the caller counts as one): 0 chooses by the processor, 1 draws
// everything on the calling thread.
void GpuBands_SetThreads(int threads);
int GpuBands_Threads();

// Runs job(param, k) for k = 0 .. count - 1, spread over the caller and the workers, and
// returns when every one has returned. Calls from several threads at once take turns.
void GpuBands_Run(int count, void (*job)(void* param, int k), void* param);
