// The TCP client against servers on the loopback address: data, a closed connection, a
// server that never answers, a refused port and a connection that is never accepted.
#include "platform/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A listening socket on 127.0.0.1 at a port the system picks.
struct LOOPBACKSERVER {
  // Stays owned by this struct until the destructor closes it.
  int fd = -1;
  // Stays 0 when bind or listen fails, so a test can tell from it that the server did not start.
  uint16_t port = 0;
  explicit LOOPBACKSERVER(int backlog = 4) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd, backlog) != 0) return;
    // The address was bound with port 0, so the number the system chose has to be read back. It
    // arrives in network byte order.
    socklen_t len = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~LOOPBACKSERVER() {
    if (fd >= 0) close(fd);
  }
  // Blocks until a connection is waiting. The caller owns the returned descriptor and must close
  // it.
  int Accept() const { return accept4(fd, nullptr, nullptr, SOCK_CLOEXEC); }
};

long MsSince(Clock::time_point t) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

TEST(Net, ReceivesWhatTheServerSendsAndSeesItClose) {
  LOOPBACKSERVER server;
  ASSERT_NE(server.port, 0);
  // Connecting works before Accept is called, because the system completes the handshake for a
  // listening socket. That is why one thread can play both sides.
  int c = PlatNet_Connect("127.0.0.1", server.port, 2000);
  ASSERT_GE(c, 0) << PlatNet_LastError();
  int s = server.Accept();
  ASSERT_GE(s, 0);
  const unsigned char stamp[4] = {0xE9, 0x4D, 0x2A, 0x80};
  ASSERT_EQ(send(s, stamp, 4, 0), 4);
  unsigned char got[8] = {};
  ASSERT_EQ(PlatNet_Receive(c, got, 4, 2000), 4);
  EXPECT_EQ(std::memcmp(got, stamp, 4), 0);
  close(s);
  // An orderly close by the other side reads as 0, which keeps it apart from the -1 of an error or
  // a timeout.
  EXPECT_EQ(PlatNet_Receive(c, got, 4, 2000), 0);
  PlatNet_Close(c);
}

TEST(Net, ANameIsResolvedBeforeConnecting) {
  LOOPBACKSERVER server;
  int c = PlatNet_Connect("localhost", server.port, 2000);
  ASSERT_GE(c, 0) << PlatNet_LastError();
  PlatNet_Close(c);
}

TEST(Net, ReceiveGivesUpWhenTheServerNeverAnswers) {
  LOOPBACKSERVER server;
  int c = PlatNet_Connect("127.0.0.1", server.port, 2000);
  ASSERT_GE(c, 0);
  int s = server.Accept();  // accepted, and then silence
  unsigned char buf[4];
  auto start = Clock::now();
  EXPECT_EQ(PlatNet_Receive(c, buf, 4, 150), -1);
  long took = MsSince(start);
  // The wait asked for is 150 ms. The lower bound allows for rounding, since MsSince drops
  // fractions of a millisecond, and the wide upper bound allows for a busy machine.
  EXPECT_GE(took, 140);
  EXPECT_LT(took, 2000);
  EXPECT_EQ(PlatNet_LastError(), "read: " + std::string(std::strerror(ETIMEDOUT)));
  close(s);
  PlatNet_Close(c);
}

TEST(Net, ARefusedPortFailsAtOnce) {
  uint16_t port;
  {
    LOOPBACKSERVER gone;  // a port that was just free, and is closed again
    // The port number is kept while the server's destructor closes the socket at the end of this
    // block, so nothing listens there afterwards.
    port = gone.port;
  }
  auto start = Clock::now();
  EXPECT_EQ(PlatNet_Connect("127.0.0.1", port, 5000), -1);
  // Well below the 5000 ms timeout, so the failure must come from the refusal and not from
  // waiting.
  EXPECT_LT(MsSince(start), 2000);
  EXPECT_EQ(PlatNet_LastError(), "connect: " + std::string(std::strerror(ECONNREFUSED)));
}

TEST(Net, ConnectGivesUpWhenNothingAccepts) {
  // A listener whose accept queue is full drops further connection requests unanswered.
  LOOPBACKSERVER server(0);
  std::vector<int> fillers;
  // These sockets are non-blocking, so connecting them cannot stall the test. Their results are
  // ignored: they are only there to take up the queue.
  for (int i = 0; i < 3; ++i) {
    int f = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(server.port);
    connect(f, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    fillers.push_back(f);
  }
  auto start = Clock::now();
  int c = PlatNet_Connect("127.0.0.1", server.port, 200);
  long took = MsSince(start);
  // Closed only after the timed connect, so that they hold their places in the queue while it
  // runs.
  for (int f : fillers) close(f);
  if (c >= 0) {
    PlatNet_Close(c);
    GTEST_SKIP() << "this system accepted the connection anyway";
  }
  EXPECT_GE(took, 190);
  EXPECT_LT(took, 3000);
  EXPECT_EQ(PlatNet_LastError(), "connect: " + std::string(std::strerror(ETIMEDOUT)));
}

TEST(Net, BadArgumentsAndTheServicesTable) {
  unsigned char buf[4];
  EXPECT_EQ(PlatNet_Receive(-1, buf, 4, 10), -1);
  EXPECT_EQ(PlatNet_Receive(0, nullptr, 4, 10), -1);
  // An unknown service name gives back the fallback port passed in.
  EXPECT_EQ(PlatNet_ServicePort("morva-no-such-service", "tcp", 37), 37);
  uint16_t time = PlatNet_ServicePort("time", "tcp", 0);
  EXPECT_TRUE(time == 37 || time == 0);  // 0: the machine has no services table entry
  // Closing -1, the result of a failed connect, has to be accepted.
  PlatNet_Close(-1);
}

}  // namespace
