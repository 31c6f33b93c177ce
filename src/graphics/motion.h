// Motion managers: timed property changes of display objects, stepped by logical time.
// Stand-in bodies: graphics/seams_frame.cpp.
#pragma once

#include <cstdint>

inline constexpr uint32_t kMotionFinishAll = 0xFFFFFFFFu;  // Update(kMotionFinishAll) ends every motion

class CMotionManager {
 public:
  CMotionManager();
  ~CMotionManager();
  CMotionManager(const CMotionManager&) = delete;
  CMotionManager& operator=(const CMotionManager&) = delete;

  // Applies every motion at logical time now; true when all have finished.
  bool Update(uint32_t now);
};

// The manager of the script's animation commands (wait states 5, 18 and 21), and the one of the
// running layer-group sway (context flag bit 0). Null when there is none.
extern CMotionManager* ScriptMotions;
extern CMotionManager* LayerEffectMotions;
