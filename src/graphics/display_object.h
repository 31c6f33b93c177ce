// Display objects. Stand-in bodies: graphics/seams_frame.cpp.
#pragma once

#include <cstdint>

struct SAVEDOBJECT;

struct CDisplayObject {
  // Clears every follow link of the object; null: of every object (the layer-effect followers).
  static void UnlinkFollowers(CDisplayObject* object);
  // An object made from a graphic name, not put into the scene (standCode -1: no placement);
  // null when it cannot be made (always, until graphics exist).
  static CDisplayObject* Create(const char* name, int32_t standCode, CDisplayObject* parent,
                                uint32_t attachFlags, bool start, const SAVEDOBJECT* saved);
  // force: destroys the whole tree.
  static bool Destroy(CDisplayObject* object, bool force);
};
