// Calls into subsystems that are not built yet.
//
// Where the engine core calls graphics, text, user interface, sound or mini-game code that
// does not exist yet, the function is declared in its subsystem's header and a stand-in body
// lives in that module's seams_*.cpp file: it shows nothing, plays nothing and answers what
// an idle subsystem would. Every stand-in reports itself here, so a test can see which calls
// the core made, in which order and with which values, and can make a stand-in answer
// differently (a text box still revealing, a transition still running, ...). When the real
// subsystem lands, its functions replace the stand-ins and simply stop reporting.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

inline constexpr int kSeamMaxArgs = 8;

// One call into a stand-in: its name (a string literal) and its arguments as integers
// (pointers as their address, 0 for null).
struct SEAMCALL {
  const char* name;
  int64_t args[kSeamMaxArgs];
  int argCount;
};

// Sees every stand-in call. *answer holds the stand-in's own answer; the hook may replace it.
using SeamHook = std::function<void(const SEAMCALL& call, int64_t* answer)>;

// Installs the hook (an empty one removes it). Main thread.
void Seam_SetHook(SeamHook hook);

// Reports a call and returns the answer: the stand-in's own unless the hook changed it.
// Arguments past kSeamMaxArgs are dropped.
int64_t Seam_Call(const char* name, std::initializer_list<int64_t> args = {}, int64_t answer = 0);

// A pointer as a call argument.
inline int64_t Seam_Ptr(const void* p) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(p)); }
