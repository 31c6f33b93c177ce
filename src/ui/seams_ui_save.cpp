// The message window's words in saved games: plain variables until the window keeps them.
#include <cstring>

#include "core/seam_trace.h"
#include "storage/bytes.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/message_window.h"

int32_t MsgWinSaveWord = 0;
int32_t MsgWinStateBlock[32] = {};
int32_t MsgWinFullShowPending = 0;
int32_t MsgWinMessageHold = 0;
