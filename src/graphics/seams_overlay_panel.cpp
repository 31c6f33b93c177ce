// Stand-ins for the overlay panel's set-up until it exists: the panel stays inactive.
#include "graphics/overlay_panel.h"

void OverlayPanel_Setup(int32_t, int32_t, int32_t, int32_t) {}
void OverlayPanel_Free() {}
void OverlayPanel_Draw(bool, bool) {}
CDisplayObject* OverlayPanel_Object(int32_t) { return nullptr; }
