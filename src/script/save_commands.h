// What the load command and the backlog's jump-backs share once a saved state is restored.
#pragma once

#include <cstdint>

// Level 0, the restored screen effects, music and looping effects again, the backlog view
// closed; then the message of messageId runs again. With a handler offset (not 0) a frame back
// to that message is pushed and the handler runs first. loaded: the message window's next show
// is a full one, as after a load. The position to continue at (null: no such message).
const uint8_t* Script_ResumeRestored(int32_t messageId, uint32_t handler, bool loaded, int32_t* contextFlags);
