// Category 0x05 group 0x03: the full-screen movie. The music stops (unless kept), the file is
// marked seen, and the script waits in the movie wait state only when the movie began.
#include "script/command_table.h"
#include "script/interpreter.h"
#include "vm/script_image.h"
#include "vm/variables.h"
#include "graphics/movie.h"
#include "sound/sound.h"
#include "vm/system_data.h"

namespace {
using In = const SCRIPTINSTR&;
using Ctx = const SCRIPTCONTEXT&;

const uint8_t* Play(In in, Ctx ctx, bool stopMusic) {
  const int32_t file = static_cast<int32_t>(Script_OperandWord(in, 0));
  if (stopMusic) Sound_StopBgm();
  const char* name = Script_GetFileName(file);
  const int32_t started = name ? Movie_StartAndWait(name) : 0;
  SystemData_SetFileSeen(file);
  if (started) *ctx.waitState = kWaitMovie;
  return in.next;
}

const uint8_t* PlayMovie(In in, Ctx ctx) { return Play(in, ctx, true); }

const uint8_t* PlayMovieKeepMusic(In in, Ctx ctx) {
  int32_t keep = 0;
  if (!Script_EvalOperand(Script_OperandWord(in, 1), &keep)) keep = 0;
  return Play(in, ctx, keep == 0);
}

const uint8_t* StopMovie(In in, Ctx ctx) {
  Movie_StopFullScreen();
  *ctx.waitState = 0;
  return in.next;
}

constexpr SCRIPTCOMMAND kCommands[] = {
    {0x05030002, PlayMovie},
    {0x05030003, PlayMovieKeepMusic},
    {0x05030101, StopMovie},
};

}  // namespace

std::span<const SCRIPTCOMMAND> ScriptCommands_Movies() { return kCommands; }
