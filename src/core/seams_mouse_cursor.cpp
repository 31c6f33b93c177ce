// Stand-ins until the mouse cursor exists: the script never creates it, so MouseCursor stays
// null. Each reports itself (core/seam_trace.h).
#include "core/mouse_cursor.h"
#include "core/seam_trace.h"

CMouseCursor* MouseCursor = nullptr;

void CMouseCursor::Update() { Seam_Call("CMouseCursor::Update", {Seam_Ptr(this)}); }
void CMouseCursor::Redraw() { Seam_Call("CMouseCursor::Redraw", {Seam_Ptr(this)}); }
