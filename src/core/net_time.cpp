#include "core/net_time.h"

#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "morva_config.h"
#include "platform/clock.h"
#include "platform/net.h"
#include "platform/platform.h"

namespace {

constexpr size_t kHostMax = 255;

struct TIMESERVER {
  bool set = false;  // NetTime_SetServer was called with a host
  std::string host;
  uint16_t port = 0;
};
TIMESERVER Server;

void Diagnose(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// The host and port to ask now; an empty host asks none.
std::string HostToAsk(uint16_t* port) {
  if (Server.set) {
    *port = Server.port;
    return Server.host;
  }
  *port = 0;
  if (Plat_IsHeadless()) return {};
  *port = MorvaConfig::kTimePort;
  return std::string(MorvaConfig::kTimeHost, strnlen(MorvaConfig::kTimeHost, kHostMax));
}

uint32_t Ask(const std::string& host, uint16_t port) {
  if (!host.empty()) {
    const int sock = TimeProtocol_Connect(host.c_str(), port);
    if (sock >= 0) {
      const uint32_t t = TimeProtocol_Read(sock);
      TimeProtocol_Close(sock);
      if (t != 0) return t;
    }
  }
  return static_cast<uint32_t>(PlatClock_UnixSeconds());
}

// One question asked on a worker thread. The thread owns a share of it, so a thread still
// waiting on a silent server when the program ends touches nothing that is gone.
struct PENDINGQUERY {
  std::mutex lock;
  std::condition_variable done;
  bool ready = false;
  uint32_t answer = 0;
};
std::shared_ptr<PENDINGQUERY> Pending;  // main thread only

}  // namespace

void NetTime_SetServer(const char* host, uint16_t port) {
  Server = TIMESERVER{};
  if (!host) return;
  Server.set = true;
  Server.host.assign(host, strnlen(host, kHostMax));
  Server.port = port;
}

int TimeProtocol_Connect(const char* host, uint16_t port) {
  if (!host) return -1;
  if (port == 0) port = PlatNet_ServicePort("time", "tcp", 37);
  const int sock = PlatNet_Connect(host, port, kTimeConnectTimeoutMs);
  if (sock < 0) Diagnose(PlatNet_LastError());
  return sock;
}

uint32_t TimeProtocol_ToUnix(uint32_t seconds1900, int64_t nowUnix) {
  constexpr int64_t kEra = int64_t{1} << 32;
  // The first second of era 1 (2036-02-07 06:28:16 UTC) in Unix time.
  constexpr int64_t kWrapUnix = kEra - kTimeProtocolUnixOffset;
  if (seconds1900 >= kTimeProtocolUnixOffset) return seconds1900 - kTimeProtocolUnixOffset;
  // A count below 1970 is a broken answer until the computer's own clock has passed the wrap;
  // only then is it read as a time after it.
  if (nowUnix < kWrapUnix) return 0;
  return static_cast<uint32_t>(int64_t{seconds1900} + kWrapUnix);
}

uint32_t TimeProtocol_Read(int socket) {
  uint8_t bytes[4];
  const int n = PlatNet_Receive(socket, bytes, sizeof bytes, kTimeReceiveTimeoutMs);
  if (n != 4) {
    if (n < 0) {
      Diagnose(PlatNet_LastError());
    } else {
      Diagnose("read: " + std::to_string(n) + " of 4 bytes");
    }
    return 0;
  }
  const uint32_t seconds1900 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                               static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
  return TimeProtocol_ToUnix(seconds1900, PlatClock_UnixSeconds());
}

void TimeProtocol_Close(int socket) { PlatNet_Close(socket); }

uint32_t NetTime_Query() {
  uint16_t port = 0;
  const std::string host = HostToAsk(&port);
  return Ask(host, port);
}

void NetTime_Begin() {
  if (Pending) return;
  auto query = std::make_shared<PENDINGQUERY>();
  uint16_t port = 0;
  std::string host = HostToAsk(&port);
  if (host.empty()) {
    query->answer = Ask(host, port);
    query->ready = true;
  } else {
    try {
      std::thread([query, host = std::move(host), port] {
        const uint32_t t = Ask(host, port);
        std::lock_guard<std::mutex> hold(query->lock);
        query->answer = t;
        query->ready = true;
        query->done.notify_all();
      }).detach();
    } catch (const std::system_error&) {
      // No thread: ask here instead.
      query->answer = Ask(host, port);
      query->ready = true;
    }
  }
  Pending = std::move(query);
}

bool NetTime_Ready() {
  if (!Pending) return false;
  std::lock_guard<std::mutex> hold(Pending->lock);
  return Pending->ready;
}

uint32_t NetTime_Take() {
  NetTime_Begin();
  std::shared_ptr<PENDINGQUERY> query = std::move(Pending);
  std::unique_lock<std::mutex> hold(query->lock);
  query->done.wait(hold, [&] { return query->ready; });
  return query->answer;
}
