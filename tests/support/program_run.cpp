#include "support/program_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

pid_t TestProgram_Start(const std::string& exe, bool onDisplay, const std::string& errorLog) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  if (!onDisplay) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
  } else {
    // SDL loads the display's client libraries itself and unloads them at exit; what they
    // still held then looks lost to a sanitizer build's leak check. The dummy-driver runs
    // check the program's own memory.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
    setenv("ASAN_OPTIONS", options.c_str(), 1);
  }
  if (!errorLog.empty()) {
    const int fd = open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(125);
  }
  // Not from the program's folder: the program finds its folder itself.
  if (chdir("/") != 0) _exit(126);
  execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

int TestProgram_Wait(pid_t pid, int seconds, bool* ended) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  if (ended != nullptr) *ended = false;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      if (ended != nullptr) *ended = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (r < 0 || std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}
