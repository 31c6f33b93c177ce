// A screen-effect plug-in for the host's tests: it answers as the test scripts it and logs
// every call it receives. The test loads the same file first (the loader then hands the host
// the same instance), scripts it through Scripted_Configure and reads Scripted_Log.
#pragma once

#include <cstdint>

struct SCRIPTEDEFFECT {
  uint32_t version;           // GetDllVersion
  uint32_t caps;              // GetCaps
  uint32_t setModeAnswers[8]; // SetMode answers in call order; past the count: 0
  uint32_t setModeCount;
  uint32_t advInfoMask;       // the answer to request 0
  uint32_t advInfoAnswer;     // the answer to every other request
  uint32_t startAnswer;       // Start
  uint32_t finishAt;          // DrawFrame answers 1 from this elapsed on
  uint32_t colour;            // what DrawFrame paints (0xAARRGGBB)
};

using ScriptedConfigureFn = void (*)(const SCRIPTEDEFFECT*);
using ScriptedLogFn = const char* (*)();
