// Stand-ins for the touch interaction until it exists. Each stand-in reports itself
// (core/seam_trace.h).
#include "core/seam_trace.h"
#include "storage/sys_settings.h"
#include "sound/sound.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/choice_list.h"
#include "ui/message_window.h"
#include "ui/read_control.h"
#include "ui/touch.h"

void Touch_Frame() { Seam_Call("Touch_Frame"); }
void Touch_OnClick(int32_t item) { Seam_Call("Touch_OnClick", {item}); }
void Touch_End() { Seam_Call("Touch_End"); }



