#include "core/net_time.h"

#include <cstdio>
#include <cstring>
#include <string>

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
  std::string host;
  uint16_t port = 0;
  if (Server.set) {
    host = Server.host;
    port = Server.port;
  } else if (!Plat_IsHeadless()) {
    host.assign(MorvaConfig::kTimeHost, strnlen(MorvaConfig::kTimeHost, kHostMax));
    port = MorvaConfig::kTimePort;
  }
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
