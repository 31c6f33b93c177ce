/*
 * Starts other programs, among them the desktop's opener, a volume mixer and a new copy of this
 * one. The launches go through PlatProcess_Start, which either records them for a test in the
 * shared Recorder or passes them to SpawnReal. Real children get a clean signal state and just the
 * standard streams; one nobody waits for is collected by a detached thread.
 */
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/platform.h"

extern char** environ;

namespace {

struct Recorder {
  std::mutex mu;
  std::vector<PLATLAUNCHRECORD> launches;
  // Program names that a headless start reports as not startable, compared with argv[0] exactly.
  std::vector<std::string> missing;
  std::function<void(const PLATLAUNCHRECORD&)> observer;
};

Recorder& R() {
  static Recorder r;
  return r;
}

// Turns the end of a child into one number, as shells do: its exit code, or 128 plus the signal
// that ended it, so signal 9 gives 137. -1 means the wait itself failed.
int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // An interrupted wait is repeated; giving up would leave the child uncollected.
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

bool SpawnReal(const std::vector<std::string>& argv, bool wait, int* exitCode) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // These pointers borrow the strings of argv, which outlive the spawn call. The list must end in
  // a null pointer.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  // Nothing of ours beyond the three standard streams: no window connection, no lock.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // The child starts with every signal at its default and none blocked.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // A program we don't wait for (a browser, the relaunched game) must outlive us and not
  // share our terminal's signals.
  if (!wait) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, flags);

  pid_t pid = 0;
  // Looks a bare name up in PATH. The error comes back as the return value, not through errno.
  int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return false;
  if (wait) {
    int code = WaitFor(pid);
    // True says the program was started and has ended, not that it succeeded; that is for exitCode
    // to tell.
    if (exitCode != nullptr) *exitCode = code;
    return true;
  }
  // Collect it when it ends, so no finished child lingers.
  std::thread([pid] { WaitFor(pid); }).detach();
  return true;
}

}  // namespace

bool PlatProcess_Start(const std::vector<std::string>& argv, bool wait, int* exitCode) {
  if (argv.empty() || argv[0].empty()) return false;
  if (Plat_IsHeadless()) {
    std::function<void(const PLATLAUNCHRECORD&)> observer;
    {
      std::lock_guard<std::mutex> lock(R().mu);
      // A missing program fails before it is recorded, so the launch list shows successful starts
      // alone.
      if (std::find(R().missing.begin(), R().missing.end(), argv[0]) != R().missing.end()) return false;
      R().launches.push_back(PLATLAUNCHRECORD{argv, wait});
      observer = R().observer;
    }
    // Called after the lock is released, since an observer may call the functions here that take
    // the same mutex.
    if (observer) observer(PLATLAUNCHRECORD{argv, wait});
    // A headless program that is waited for counts as having ended well.
    if (wait && exitCode != nullptr) *exitCode = 0;
    return true;
  }
  return SpawnReal(argv, wait, exitCode);
}

bool PlatProcess_OpenWithDesktop(const std::string& target) {
  if (target.empty()) return false;
  return PlatProcess_Start({"xdg-open", target}, false);
}

bool PlatProcess_OpenFolder(const std::string& path) {
  std::string p = path;
  // Backslashes become slashes before the path reaches the desktop: "data\save" is opened as
  // "data/save".
  std::replace(p.begin(), p.end(), '\\', '/');
  return PlatProcess_OpenWithDesktop(p);
}

bool PlatProcess_OpenVolumeMixer() {
  // Tried in this order until one starts. Success means the program was launched, not that its
  // window appeared.
  static const std::vector<std::vector<std::string>> kMixers = {
      {"pavucontrol"},
      {"pwvucontrol"},
      {"gnome-control-center", "sound"},
  };
  for (const auto& argv : kMixers) {
    if (PlatProcess_Start(argv, false)) return true;
  }
  return false;
}

std::string PlatProcess_SelfPath() {
  char buf[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0) return "";
  std::string path(buf, static_cast<size_t>(n));
  // An executable replaced while running (an update) is reported as "... (deleted)"; the
  // file now at that path is the one to start.
  const std::string deleted = " (deleted)";
  // "/opt/game (deleted)" is cut to "/opt/game", and that path is used if something exists there;
  // otherwise the reported text stays as it is.
  if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) {
    std::string live = path.substr(0, path.size() - deleted.size());
    struct stat st;
    if (stat(live.c_str(), &st) == 0) path = live;
  }
  return path;
}

// Starts the new copy without waiting, in a session of its own. This process is not ended here;
// that is left to the caller.
bool PlatProcess_Relaunch(const std::vector<std::string>& args) {
  std::string self = PlatProcess_SelfPath();
  if (self.empty()) return false;
  std::vector<std::string> argv{self};
  argv.insert(argv.end(), args.begin(), args.end());
  return PlatProcess_Start(argv, false);
}

// The live list: later launches are added to it and PlatHeadless_ClearLaunches empties it.
const std::vector<PLATLAUNCHRECORD>& PlatHeadless_Launches() { return R().launches; }

void PlatHeadless_ClearLaunches() {
  std::lock_guard<std::mutex> lock(R().mu);
  R().launches.clear();
  R().missing.clear();
  R().observer = nullptr;
}

void PlatHeadless_SetLaunchObserver(std::function<void(const PLATLAUNCHRECORD&)> observer) {
  std::lock_guard<std::mutex> lock(R().mu);
  R().observer = std::move(observer);
}

void PlatHeadless_SetMissingPrograms(const std::vector<std::string>& programs) {
  std::lock_guard<std::mutex> lock(R().mu);
  // Replaces the earlier list, so an empty one makes all programs startable again.
  R().missing = programs;
}
