// Tests that use the virtual display share its keyboard focus and pointer, so they take turns
// even when the test runner starts them side by side: hold one of these while on the display.
//
// While held it also keeps a connection to the display open. A virtual display started without
// -noreset resets when its last client leaves, and refuses connections meanwhile; the test's
// own connections (SDL's, xdotool's, the program's it starts) come and go, and one of them
// could otherwise meet that moment.
#pragma once

#include <string>

class CDisplayTurn {
 public:
  // Waits for the turn, then for the display to take a connection (up to thirty seconds).
  CDisplayTurn();
  ~CDisplayTurn();
  CDisplayTurn(const CDisplayTurn&) = delete;
  CDisplayTurn& operator=(const CDisplayTurn&) = delete;

  // Whether the display took the connection.
  bool Connected() const { return display_ != nullptr; }

 private:
  int fd_ = -1;
  void* display_ = nullptr;
};
