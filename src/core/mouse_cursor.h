// The mouse cursor as the frame draw uses it. At most one exists; MouseCursor points to it
// and stays null until the script creates it. Stand-in bodies: core/seams_mouse_cursor.cpp.
#pragma once

class CMouseCursor {
 public:
  // The per-frame step: auto-hide, idle image, eased moves.
  void Update();
  // Draws the idle image, when one is shown, above everything else.
  void Redraw();
};

extern CMouseCursor* MouseCursor;
