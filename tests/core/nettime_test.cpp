// The time query against servers on this machine only: a loopback server run by the test
// (answering, answering short, refusing, never answering) and, where it is installed, xinetd's
// own time service started in the foreground with a private configuration.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/game_clock.h"
#include "core/net_time.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "storage/config.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Seconds since 1900 of the virtual computer clock's moment.
constexpr int64_t kNow = 1700000000;
constexpr uint32_t k1900(int64_t unix) { return static_cast<uint32_t>(unix + kTimeProtocolUnixOffset); }

TEST(NetTimeEra, CountsBefore1970AreFailuresUntilTheComputersClockPassesTheWrap) {
  const int64_t kAfterWrap = 2085978496 + 1000;  // 2036-02-07 06:28:16 UTC + 1000 s
  struct Case {
    uint32_t answer;
    int64_t now;
    uint32_t expected;
  };
  const Case cases[] = {
      {k1900(kNow), kNow, kNow},
      {k1900(kNow + 30), kNow, kNow + 30},
      {kTimeProtocolUnixOffset, kNow, 0},                     // 1970-01-01 00:00: a failure
      {kTimeProtocolUnixOffset - 1, kNow, 0},                 // before 1970
      {k1900(86400), kNow, 86400},                            // 1970-01-02 is still nearer than 2106
      {1000, kAfterWrap, static_cast<uint32_t>(kAfterWrap)},  // after the wrap
      {0xFFFFFFF0u, kAfterWrap, 2085978496 - 16},             // just before it, seen after
      // Answers below 1970 while the computer's clock is before the wrap: failures.
      {0, kNow, 0},
      {1000, kNow, 0},
      {1790000000u, kNow, 0},
      {2208988799u, kNow, 0},
      {2208988800u, kNow, 0},  // exactly 1970: not after it
      {2208988801u, kNow, 1},
      {0, kAfterWrap, 2085978496},  // era 1 once the computer's clock is past the wrap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(TimeProtocol_ToUnix(c.answer, c.now), c.expected);
  }
}

// A loopback server on a free port. Each connection gets the configured answer.
class LoopbackServer {
 public:
  enum class Mode { Answer, Split, Short, Silent };

  LoopbackServer(Mode mode, uint32_t answer) : mode_(mode), answer_(answer) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      return;
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  uint16_t port() const { return port_; }
  int connections() const { return connections_; }

 private:
  void Serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      ++connections_;
      uint8_t b[4] = {static_cast<uint8_t>(answer_ >> 24), static_cast<uint8_t>(answer_ >> 16),
                      static_cast<uint8_t>(answer_ >> 8), static_cast<uint8_t>(answer_)};
      switch (mode_) {
        case Mode::Answer:
          send(c, b, 4, MSG_NOSIGNAL);
          break;
        case Mode::Split:  // the client's single receive sees the first half only
          send(c, b, 2, MSG_NOSIGNAL);
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          send(c, b + 2, 2, MSG_NOSIGNAL);
          break;
        case Mode::Short:
          send(c, b, 3, MSG_NOSIGNAL);
          break;
        case Mode::Silent:  // holds the connection until the client gives up
          while (!stop_) {
            char x;
            if (recv(c, &x, 1, 0) <= 0) break;
          }
          break;
      }
      close(c);
    }
  }

  Mode mode_;
  uint32_t answer_;
  int fd_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A loopback port that nothing listens on.
uint16_t ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

class NetTimeServerThread : public ::testing::Test {
 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    PlatClock_ResetVirtual();
    PlatClock_SetVirtualWallTime(kNow * 1000);
  }
  void TearDown() override {
    NetTime_SetServer(nullptr, 0);
    PlatClock_ResetVirtual();
  }
  // The query with its duration on the real clock.
  static uint32_t Query(double* seconds) {
    const auto start = Clock::now();
    const uint32_t t = NetTime_Query();
    *seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return t;
  }
};

TEST_F(NetTimeServerThread, AnswerOfTheServerIsTaken) {
  LoopbackServer server(LoopbackServer::Mode::Answer, k1900(kNow + 1234));
  ASSERT_NE(server.port(), 0);
  NetTime_SetServer("127.0.0.1", server.port());
  double seconds;
  EXPECT_EQ(Query(&seconds), kNow + 1234);
  EXPECT_EQ(server.connections(), 1);  // a dotted address is connected to once

  // A name is resolved; localhost is on this machine.
  NetTime_SetServer("localhost", server.port());
  EXPECT_EQ(NetTime_Query(), kNow + 1234);
}

TEST_F(NetTimeServerThread, FailuresFallBackToTheComputersClock) {
  struct Case {
    const char* what;
    LoopbackServer::Mode mode;
    uint32_t answer;
  };
  const Case cases[] = {
      {"answer of 1970-01-01 00:00", LoopbackServer::Mode::Answer, kTimeProtocolUnixOffset},
      {"four bytes in two segments", LoopbackServer::Mode::Split, k1900(kNow + 50)},
      {"three bytes, then closed", LoopbackServer::Mode::Short, k1900(kNow + 50)},
      {"never answers", LoopbackServer::Mode::Silent, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoopbackServer server(c.mode, c.answer);
    ASSERT_NE(server.port(), 0);
    NetTime_SetServer("127.0.0.1", server.port());
    double seconds;
    EXPECT_EQ(Query(&seconds), kNow);
    EXPECT_EQ(server.connections(), 1);
    // Bounded by our own time-outs: about 2 s in all, never the system's minutes.
    EXPECT_LT(seconds, 5.0);
  }
}

TEST_F(NetTimeServerThread, RefusedConnectionFallsBack) {
  NetTime_SetServer("127.0.0.1", ClosedPort());
  double seconds;
  EXPECT_EQ(Query(&seconds), kNow);
  EXPECT_EQ(TimeProtocol_Connect("127.0.0.1", ClosedPort()), -1);
  EXPECT_EQ(TimeProtocol_Connect(nullptr, 37), -1);
}

TEST_F(NetTimeServerThread, HeadlessAsksNoServerUnlessOneIsSet) {
  LoopbackServer server(LoopbackServer::Mode::Answer, k1900(kNow + 99));
  NetTime_SetServer(nullptr, 0);
  EXPECT_EQ(NetTime_Query(), kNow);
  EXPECT_EQ(server.connections(), 0);
}

// The game clock asks beside start-up: starting a run does not wait for a silent server; the
// stamps come with the answer (here the fallback after the time-outs), and a reading waits for
// it. An answering server's time becomes the launch stamp the same way.
TEST_F(NetTimeServerThread, TheRunStartsWithoutWaitingAndReadingsWaitForTheAnswer) {
  {
    LoopbackServer server(LoopbackServer::Mode::Silent, 0);
    ASSERT_NE(server.port(), 0);
    NetTime_SetServer("127.0.0.1", server.port());
    SysSettings_SetNew(&SysSettings, 1280, 720);
    const auto start = Clock::now();
    GameClock_InitNew();
    GameClock_StartRun();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 0.5);
    EXPECT_FALSE(NetTime_Ready());
    EXPECT_EQ(GameClock_NowSeconds(), kNow);  // waited for the time-outs, then the computer's clock
    EXPECT_EQ(SysSettings.firstStart, kNow);
    EXPECT_EQ(SysSettings.lastLaunch, kNow);
  }
  LoopbackServer server(LoopbackServer::Mode::Answer, k1900(kNow + 600));
  ASSERT_NE(server.port(), 0);
  NetTime_SetServer("127.0.0.1", server.port());
  GameClock_StartRun();  // a later run: the launch stamp moves to the server's time
  GameClock_Settle(true);
  EXPECT_EQ(SysSettings.firstStart, kNow);
  EXPECT_EQ(SysSettings.lastLaunch, kNow + 600);
  EXPECT_EQ(server.connections(), 1);
}

// xinetd's internal time service, started in the foreground on a free loopback port with a
// configuration of our own (the system's xinetd configuration is never read or touched).
class XinetdTime {
 public:
  XinetdTime() {
    const char* candidates[] = {"/usr/sbin/xinetd", "/sbin/xinetd", "/usr/local/sbin/xinetd"};
    for (const char* c : candidates) {
      if (access(c, X_OK) == 0) {
        binary_ = c;
        break;
      }
    }
    if (binary_.empty()) return;
    dir_ = std::filesystem::temp_directory_path() / ("morva_xinetd_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    port_ = ClosedPort();
    const std::string config = (dir_ / "xinetd.conf").string();
    {
      std::ofstream f(config);
      f << "defaults\n{\n  log_type = FILE " << (dir_ / "log").string() << "\n}\n"
        << "service time\n{\n"
        << "  type        = INTERNAL UNLISTED\n"
        << "  id          = time-stream\n"
        << "  socket_type = stream\n"
        << "  protocol    = tcp\n"
        << "  wait        = no\n"
        << "  user        = " << (getuid() == 0 ? "root" : std::to_string(getuid())) << "\n"
        << "  bind        = 127.0.0.1\n"
        << "  port        = " << port_ << "\n"
        << "  disable     = no\n}\n";
    }
    const std::string pidFile = (dir_ / "pid").string();
    const char* argv[] = {binary_.c_str(), "-dontfork", "-f", config.c_str(), "-pidfile", pidFile.c_str(), nullptr};
    if (posix_spawn(&pid_, binary_.c_str(), nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      pid_ = 0;
      return;
    }
    // Ready once the port takes connections (a probe connection gets a time and is closed).
    for (int i = 0; i < 100 && !ready_; ++i) {
      int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(port_);
      ready_ = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
      close(fd);
      if (!ready_) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = 0;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  }
  ~XinetdTime() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  bool installed() const { return !binary_.empty(); }
  bool ready() const { return ready_; }
  uint16_t port() const { return port_; }

 private:
  std::string binary_;
  std::filesystem::path dir_;
  uint16_t port_ = 0;
  pid_t pid_ = 0;
  bool ready_ = false;
};

TEST_F(NetTimeServerThread, XinetdTimeService) {
  XinetdTime xinetd;
  if (!xinetd.installed()) GTEST_SKIP() << "xinetd is not installed";
  if (!xinetd.ready()) GTEST_SKIP() << "xinetd did not start";
  // The service answers with the real time; read it against the real clock.
  PlatClock_Select(PlatClockSource::Real);
  NetTime_SetServer("127.0.0.1", xinetd.port());
  const int64_t before = std::time(nullptr);
  const uint32_t t = NetTime_Query();
  const int64_t after = std::time(nullptr);
  PlatClock_Select(PlatClockSource::FollowBackend);
  EXPECT_GE(int64_t{t}, before - 1);
  EXPECT_LE(int64_t{t}, after + 1);

  const int sock = TimeProtocol_Connect("127.0.0.1", xinetd.port());
  ASSERT_GE(sock, 0);
  EXPECT_NE(TimeProtocol_Read(sock), 0u);
  TimeProtocol_Close(sock);
}

}  // namespace
