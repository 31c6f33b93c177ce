/*
 * Lets one copy of a program run per user and name, and lets a second copy ask the first to raise
 * its window. Acquire takes a file lock in a private folder, then binds a machine-wide socket
 * name, which also reveals a copy run by another user. The holder serves that socket on its own
 * thread, while a copy that finds the lock or name taken connects, reads the peer's user id and
 * sends a raise request if the user is the same. Release stops the thread and gives up both.
 */
#include "platform/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/window_internal.h"

namespace {

constexpr char kRaiseRequest[] = "raise\n";
constexpr int kReplyWaitMs = 1000;
constexpr int kRequestWaitMs = 500;

// The result is used as a file name, so a slash must not survive: "my game/1" becomes "my_game_1".
// Empty, "." and ".." get a leading underscore, since they can't name a file.
std::string SafeName(const std::string& name) {
  std::string out;
  for (char c : name) {
    bool keep =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    out.push_back(keep ? c : '_');
  }
  if (out.empty() || out == "." || out == "..") out = "_" + out;
  return out;
}

enum class DirCheck { Ok, OtherUser, Unusable };

// A folder only we can write to: ours, not a link, no access for group and others.
DirCheck CheckPrivateDir(const std::string& dir) {
  // lstat looks at the link itself, so a link to a folder fails the directory test.
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return DirCheck::Unusable;
  if (st.st_uid != geteuid()) return DirCheck::OtherUser;
  // Mode 0700 passes; 0750 leaves 050 under the mask and is refused.
  if ((st.st_mode & 077) != 0) return DirCheck::Unusable;
  return DirCheck::Ok;
}

// XDG_RUNTIME_DIR is used when it is an absolute path and passes the check; otherwise a per-user
// folder under /tmp is. That one may already exist, made by anyone, so it is checked after mkdir
// too.
DirCheck RuntimeDir(std::string* dir) {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg != nullptr && xdg[0] == '/') {
    *dir = xdg;
    if (CheckPrivateDir(*dir) == DirCheck::Ok) return DirCheck::Ok;
  }
  *dir = "/tmp/morva-" + std::to_string(geteuid());
  if (mkdir(dir->c_str(), 0700) != 0 && errno != EEXIST) return DirCheck::Unusable;
  return CheckPrivateDir(*dir);
}

// The socket's name lives in the abstract namespace: machine-wide, no file to clean up.
socklen_t SocketAddress(const std::string& name, sockaddr_un* addr) {
  std::memset(addr, 0, sizeof(*addr));
  addr->sun_family = AF_UNIX;
  std::string path = "morva-instance/" + name;
  size_t n = std::min(path.size(), sizeof(addr->sun_path) - 1);
  std::memcpy(addr->sun_path + 1, path.data(), n);  // leading NUL: abstract
  // The exact length matters: in an abstract name trailing zero bytes would count as part of it.
  // For "game" the path has 19 characters, and the length is the offset of sun_path plus 20.
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}

// True when one of the wanted events arrived; false on timeout or error. A signal restarts the
// wait with the full timeout.
bool WaitFd(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  int r;
  do {
    r = poll(&p, 1, timeoutMs);
  } while (r < 0 && errno == EINTR);
  return r > 0 && (p.revents & events) != 0;
}

struct PEER {
  bool connected = false;
  uid_t uid = 0;
  bool raised = false;
};

// Connects to the running copy, learns whose it is and, when it is ours, asks it to come
// to the front.
PEER AskRunningCopy(const std::string& name) {
  PEER peer;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return peer;
  sockaddr_un addr;
  socklen_t len = SocketAddress(name, &addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    close(fd);
    return peer;
  }
  peer.connected = true;
  ucred cred{};
  socklen_t credLen = sizeof(cred);
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0)
    peer.uid = cred.uid;
  else
    peer.uid = static_cast<uid_t>(-1);
  if (peer.uid == geteuid()) {
    // Sends the six characters without the closing NUL, which is the length Serve compares.
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would end the
    // process.
    ssize_t w = send(fd, kRaiseRequest, sizeof(kRaiseRequest) - 1, MSG_NOSIGNAL);
    char reply = 0;
    if (w == static_cast<ssize_t>(sizeof(kRaiseRequest) - 1) && WaitFd(fd, POLLIN, kReplyWaitMs) &&
        recv(fd, &reply, 1, 0) == 1) {
      peer.raised = reply == '1';
    }
  }
  close(fd);
  return peer;
}

}  // namespace

struct CPlatInstanceGuard::Impl {
  // An open lockFd is also what Held() reports.
  int lockFd = -1;
  int listenFd = -1;
  int stopPipe[2] = {-1, -1};
  std::thread server;

  // Answers "come to the front" requests until told to stop.
  void Serve() {
    for (;;) {
      pollfd p[2] = {{listenFd, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
      int r = poll(p, 2, -1);
      if (r < 0) {
        if (errno == EINTR) continue;
        return;
      }
      // Looked at before the listening socket, so a stop wins over a waiting connection.
      if (p[1].revents != 0) return;
      if ((p[0].revents & POLLIN) == 0) continue;
      int conn = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) continue;
      // Only our own user may ask; anyone else just learns (from the socket) whose it is.
      ucred cred{};
      socklen_t credLen = sizeof(cred);
      bool ours = getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &cred, &credLen) == 0 && cred.uid == geteuid();
      char buf[16] = {};
      size_t got = 0;
      // A stream may deliver the request in pieces, so they are gathered until six bytes are in.
      // Each piece gets up to 500 ms, and connections are served one at a time. The buffer takes
      // more than six bytes, so an overlong request fails the length test below.
      while (ours && got < sizeof(kRaiseRequest) - 1 && WaitFd(conn, POLLIN, kRequestWaitMs)) {
        ssize_t n = recv(conn, buf + got, sizeof(buf) - 1 - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      if (ours && got == sizeof(kRaiseRequest) - 1 && std::memcmp(buf, kRaiseRequest, got) == 0) {
        // Runs on the server thread, not on the thread that called Acquire.
        char reply = PlatWin_RequestRaise() ? '1' : '0';
        send(conn, &reply, 1, MSG_NOSIGNAL);
      }
      close(conn);
    }
  }

  // The byte in the pipe wakes the thread from its endless poll, and it is joined before the
  // descriptors it uses are closed. The lock goes last: a new copy that gets it then finds the
  // socket name already free. Calling this again does nothing, as the thread is no longer joinable
  // and the descriptors are -1.
  void Close() {
    if (server.joinable()) {
      char c = 0;
      ssize_t w = write(stopPipe[1], &c, 1);
      (void)w;
      server.join();
    }
    for (int* fd : {&listenFd, &stopPipe[0], &stopPipe[1], &lockFd}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }
};

// A non-empty environment variable replaces the game's name, so copies started with different
// values don't exclude each other.
std::string PlatInstance_GameGuardName(const std::string& gameName) {
  const char* override = std::getenv("MORVA_INSTANCE_GUARD");
  return override != nullptr && *override != '\0' ? std::string(override) : gameName;
}

CPlatInstanceGuard::CPlatInstanceGuard() : impl_(std::make_unique<Impl>()) {}

CPlatInstanceGuard::~CPlatInstanceGuard() { Release(); }

bool CPlatInstanceGuard::Held() const { return impl_->lockFd >= 0; }

void CPlatInstanceGuard::Release() { impl_->Close(); }

PlatInstanceResult CPlatInstanceGuard::Acquire(const std::string& name, bool* windowRaised) {
  if (windowRaised != nullptr) *windowRaised = false;
  // A guard that already holds a lock keeps it, whatever name is passed now.
  if (Held()) return PlatInstanceResult::Acquired;
  const std::string safe = SafeName(name);

  std::string dir;
  switch (RuntimeDir(&dir)) {
    case DirCheck::OtherUser: return PlatInstanceResult::OtherUser;
    case DirCheck::Unusable: return PlatInstanceResult::Unavailable;
    case DirCheck::Ok: break;
  }
  std::string lockPath = dir + "/" + safe + ".lock";
  // O_NOFOLLOW refuses a link in place of the lock file, and O_CLOEXEC keeps a started program
  // from inheriting the descriptor and with it the lock.
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return PlatInstanceResult::Unavailable;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return PlatInstanceResult::Unavailable;
  }
  if (st.st_uid != geteuid()) {
    close(fd);
    return PlatInstanceResult::OtherUser;
  }
  // The kernel drops this lock when the process ends, so a file left by a crash doesn't block the
  // next start. LOCK_NB makes a held lock fail at once instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    if (errno != EWOULDBLOCK) return PlatInstanceResult::Unavailable;
    // Our own copy runs (it may still be starting and not listen yet).
    PEER peer = AskRunningCopy(safe);
    if (windowRaised != nullptr) *windowRaised = peer.raised;
    return PlatInstanceResult::AlreadyRunning;
  }
  // Note who holds it, for a person looking at the folder.
  if (ftruncate(fd, 0) == 0) {
    // Written just after the lock is won, so a losing copy never overwrites the holder's number.
    // The lock doesn't depend on it, so a failed write is ignored.
    std::string pid = std::to_string(getpid()) + "\n";
    ssize_t w = pwrite(fd, pid.data(), pid.size(), 0);
    (void)w;
  }

  int ls = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (ls < 0) {
    close(fd);
    return PlatInstanceResult::Unavailable;
  }
  sockaddr_un addr;
  socklen_t len = SocketAddress(safe, &addr);
  if (bind(ls, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    int err = errno;
    close(ls);
    close(fd);
    if (err != EADDRINUSE) return PlatInstanceResult::Unavailable;
    // The machine-wide name is taken: by another user's copy, or by ours from a session
    // with another runtime folder.
    PEER peer = AskRunningCopy(safe);
    // A peer that can't be reached counts as our own running copy, with windowRaised left false.
    if (peer.connected && peer.uid != geteuid()) return PlatInstanceResult::OtherUser;
    if (windowRaised != nullptr) *windowRaised = peer.raised;
    return PlatInstanceResult::AlreadyRunning;
  }
  if (listen(ls, 4) != 0 || pipe2(impl_->stopPipe, O_CLOEXEC) != 0) {
    close(ls);
    close(fd);
    return PlatInstanceResult::Unavailable;
  }
  // Stored once nothing before the thread start can fail, so the failure returns above leave
  // Held() false. The thread starts last because Serve reads listenFd and stopPipe straight away.
  impl_->lockFd = fd;
  impl_->listenFd = ls;
  impl_->server = std::thread([this] { impl_->Serve(); });
  return PlatInstanceResult::Acquired;
}
