/*
 * Opens IPv4 TCP connections and reads from them with time limits. A time-out is turned into one
 * absolute deadline at the start of a call, and each wait asks RemainingMs how much is left, so
 * retries and further addresses never extend the total. PlatNet_Connect gathers the addresses and
 * hands them to TryConnect in turn; the socket it returns belongs to the caller until
 * PlatNet_Close. Failures leave their text in a per-thread string for PlatNet_LastError.
 */
#include "platform/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

thread_local std::string t_lastError;

void Fail(const std::string& step, int err) { t_lastError = step + ": " + std::strerror(err); }

std::chrono::steady_clock::time_point Deadline(int timeoutMs) {
  // The largest time point stands for "no deadline"; RemainingMs tests for it before doing any
  // arithmetic.
  if (timeoutMs <= 0) return std::chrono::steady_clock::time_point::max();
  return std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
}

// Milliseconds to the deadline for poll: -1 (no limit) when there is no deadline.
int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  if (deadline == std::chrono::steady_clock::time_point::max()) return -1;
  auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  // A deadline already past gives 0, not a negative number, which poll would take as "wait without
  // limit". Part milliseconds are dropped, so 0.6 ms left also gives 0.
  return left > 0 ? static_cast<int>(left) : 0;
}

// One connection attempt on a fresh socket, bounded by the deadline. Returns the socket
// (blocking again) or -1 with errno-like *err.
int TryConnect(const sockaddr_in& addr, std::chrono::steady_clock::time_point deadline, int* err, bool* socketFailed) {
  // Non-blocking, so that connect returns at once and the wait happens in poll, where the deadline
  // can bound it. Close-on-exec keeps the socket out of programs started later.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    *err = errno;
    *socketFailed = true;
    return -1;
  }
  int rc = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
  if (rc != 0 && errno != EINPROGRESS) {
    *err = errno;
    close(fd);
    return -1;
  }
  if (rc != 0) {
    for (;;) {
      pollfd p{fd, POLLOUT, 0};
      int r = poll(&p, 1, RemainingMs(deadline));
      // A signal cut the wait short; the next round waits for the time still left, not the full
      // time-out.
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) {
        *err = r == 0 ? ETIMEDOUT : errno;
        close(fd);
        return -1;
      }
      break;
    }
    // Being writable means the attempt has ended, not that it succeeded; SO_ERROR holds the
    // outcome, such as a refused connection.
    int soErr = 0;
    socklen_t len = sizeof(soErr);
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soErr, &len) != 0) soErr = errno;
    if (soErr != 0) {
      *err = soErr;
      close(fd);
      return -1;
    }
  }
  int fl = fcntl(fd, F_GETFL);
  // Clears just the non-blocking bit and keeps the other status flags.
  if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return fd;
}

}  // namespace

int PlatNet_Connect(const std::string& host, uint16_t port, int timeoutMs) {
  auto deadline = Deadline(timeoutMs);
  std::vector<sockaddr_in> addrs;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  if (inet_pton(AF_INET, host.c_str(), &a.sin_addr) == 1) {
    addrs.push_back(a);  // a dotted address: that one, once
  } else {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &res);
    if (rc != 0 || res == nullptr) {
      t_lastError = host + ": " + (rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc));
      return -1;
    }
    for (addrinfo* ai = res; ai != nullptr; ai = ai->ai_next) {
      // The size check guards the copy below, which reads a whole sockaddr_in.
      if (ai->ai_family != AF_INET || ai->ai_addrlen < sizeof(sockaddr_in)) continue;
      sockaddr_in sa;
      std::memcpy(&sa, ai->ai_addr, sizeof(sa));
      // The lookup was made without a service name, so the port has to be filled in here, in
      // network byte order.
      sa.sin_port = htons(port);
      addrs.push_back(sa);
    }
    freeaddrinfo(res);
  }
  // Reported when the lookup gave no usable address and the loop below never runs.
  int err = ENETUNREACH;
  bool socketFailed = false;
  for (const sockaddr_in& sa : addrs) {
    int fd = TryConnect(sa, deadline, &err, &socketFailed);
    if (fd >= 0) return fd;
    // Failing to make a socket has nothing to do with the address, so the remaining ones are not
    // tried and the step is named "socket".
    if (socketFailed) {
      Fail("socket", err);
      return -1;
    }
    // Stops once time has run out. Without a deadline RemainingMs gives -1, so the remaining
    // addresses get their turn.
    if (RemainingMs(deadline) == 0) break;
  }
  Fail("connect", err);
  return -1;
}

int PlatNet_Receive(int sock, void* buffer, int size, int timeoutMs) {
  if (sock < 0 || buffer == nullptr || size <= 0) {
    Fail("read", EINVAL);
    return -1;
  }
  auto deadline = Deadline(timeoutMs);
  for (;;) {
    pollfd p{sock, POLLIN, 0};
    int r = poll(&p, 1, RemainingMs(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      Fail("read", errno);
      return -1;
    }
    if (r == 0) {
      Fail("read", ETIMEDOUT);
      return -1;
    }
    // Reached once poll reports the socket ready. That includes a close by the peer, for which
    // recv returns 0, passed on as the count.
    ssize_t n = recv(sock, buffer, static_cast<size_t>(size), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Fail("read", errno);
      return -1;
    }
    // May be less than size: TCP keeps no message borders, so a caller wanting a fixed amount has
    // to call again.
    return static_cast<int>(n);
  }
}

void PlatNet_Close(int sock) {
  if (sock >= 0) close(sock);
}

uint16_t PlatNet_ServicePort(const std::string& service, const std::string& protocol, uint16_t fallback) {
  servent entry;
  servent* found = nullptr;
  char buf[1024];
  // The call can succeed without finding an entry, so found is checked as well. s_port is in
  // network byte order.
  if (getservbyname_r(service.c_str(), protocol.c_str(), &entry, buf, sizeof(buf), &found) == 0 && found != nullptr) {
    return ntohs(static_cast<uint16_t>(found->s_port));
  }
  return fallback;
}

// Successful calls don't clear the text, so it means something just after a failure.
std::string PlatNet_LastError() { return t_lastError; }
