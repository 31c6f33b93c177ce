// Stand-ins for the widgets, the backlog and the message window in saved games until they
// exist: plain variables, an empty backlog block (a count of 0), and button and scroll-bar
// records of the stored layout with nothing in them. Each reports itself (core/seam_trace.h).
#include <cstring>

#include "core/seam_trace.h"
#include "storage/bytes.h"
#include "ui/backlog.h"
#include "ui/button.h"
#include "ui/message_window.h"

int32_t BacklogViewSaved[8] = {};
int32_t BacklogLayoutSettings[32] = {};
int32_t MsgWinSaveWord = 0;
int32_t MsgWinStateBlock[32] = {};
int32_t MsgWinFullShowPending = 0;
int32_t MsgWinMessageHold = 0;

uint32_t Backlog_Serialize(uint8_t* buffer) {
  if (buffer) Storage_PutLe32(buffer, 0);
  return 4;
}
uint32_t Backlog_SavedSize(const uint8_t* data, uint32_t size) {
  return data && size >= 4 && Storage_GetLe32(data) == 0 ? 4 : 0;
}
uint32_t Backlog_Deserialize(const uint8_t* data, uint32_t size) {
  Seam_Call("Backlog_Deserialize", {Seam_Ptr(data), size});
  return Backlog_SavedSize(data, size);
}

