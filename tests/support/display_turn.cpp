/*
 * Takes an exclusive lock on a file named after the display, then retries the connection until it
 * opens or time runs out. The destructor closes the connection before the lock, so the next holder
 * starts after this one has left.
 */
#include "support/display_turn.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

CDisplayTurn::CDisplayTurn() {
  // One turn per display: tests on displays of their own do not wait for each other.
  const char* name = std::getenv("DISPLAY");
  std::string lock = "/tmp/morva-display-tests";
  // ":1.0" becomes "_1_0", which keeps the name a single file under /tmp.
  for (const char* p = name != nullptr ? name : ""; *p != '\0'; ++p)
    lock += (*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ? *p : '_';
  lock += ".lock";
  // O_CLOEXEC keeps programs the test starts from inheriting the descriptor and holding the lock
  // on.
  fd_ = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ >= 0) flock(fd_, LOCK_EX);
  if (name == nullptr || *name == '\0') return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((display_ = XOpenDisplay(name)) == nullptr && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

CDisplayTurn::~CDisplayTurn() {
  if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
  if (fd_ >= 0) close(fd_);
}
