// Tests that use the virtual display share its keyboard focus and pointer, so they take turns
// even when the test runner starts them side by side: hold one of these while on the display.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class CDisplayTurn {
 public:
  CDisplayTurn() {
    fd_ = open("/tmp/morva-display-tests.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~CDisplayTurn() {
    if (fd_ >= 0) close(fd_);
  }
  CDisplayTurn(const CDisplayTurn&) = delete;
  CDisplayTurn& operator=(const CDisplayTurn&) = delete;

 private:
  int fd_ = -1;
};
