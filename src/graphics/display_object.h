// Display objects. Stand-in bodies: graphics/seams_frame.cpp.
#pragma once

struct CDisplayObject {
  // Clears every follow link of the object; null: of every object (the layer-effect followers).
  static void UnlinkFollowers(CDisplayObject* object);
};
