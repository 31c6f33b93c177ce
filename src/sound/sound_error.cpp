// The sound thread's failures go to the main window (kept apart: the window's message record
// and the thread queue's record share a name).
#include "core/shell.h"
#include "platform/window.h"

void SoundThread_PostError(uint32_t code) { PlatWindow_Post(WMU_ERROR, code, 0); }
