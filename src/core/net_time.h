// The network time: the time protocol (RFC 868) over TCP, asked once per run while the system
// data loads. The server answers a connection with four bytes, the big-endian count of seconds
// since 1900-01-01 00:00 UTC, and closes. Any failure falls back to the computer's clock.
//
// The server is a build-time setting (MorvaConfig::kTimeHost and kTimePort, port 0 = the
// services table's "time" port, else 37). The headless backend asks no server unless one was set
// with NetTime_SetServer, so test runs never reach outside the machine.
#pragma once

#include <cstdint>

// Time-outs of our own, so a silent server cannot hold up the start for long: about 2 s in all
// (the name lookup aside).
inline constexpr int kTimeConnectTimeoutMs = 1000;
inline constexpr int kTimeReceiveTimeoutMs = 1000;
// Seconds from 1900-01-01 to 1970-01-01.
inline constexpr uint32_t kTimeProtocolUnixOffset = 2208988800u;

// The current time as Unix seconds (low 32 bits): from the time server, else the computer's.
uint32_t NetTime_Query();

// The same question asked beside the caller, so that a slow or silent server never holds up
// the start: NetTime_Begin starts it on a worker thread (nothing when one is already asked and
// not taken); with no server to ask the answer (the computer's clock) is there at once.
// NetTime_Ready tells whether the answer came; NetTime_Take waits for it (beginning a query
// when none is pending) and returns it, after which a new one may begin.
void NetTime_Begin();
bool NetTime_Ready();
uint32_t NetTime_Take();
// Sets the server (host at most 255 characters; port 0 = look it up); a null host goes back to
// the build-time setting, and with the headless backend to asking no server.
void NetTime_SetServer(const char* host, uint16_t port);

// A connected socket to host (a name, or a dotted-decimal address connected to once) at port,
// or -1. Each failing step writes one line to the standard error stream.
int TimeProtocol_Connect(const char* host, uint16_t port);
// One receive of the four bytes: Unix seconds, or 0 when fewer came, nothing came in time, or
// the answer is not after 1970-01-01 00:00.
uint32_t TimeProtocol_Read(int socket);
void TimeProtocol_Close(int socket);
// The protocol's 32-bit count as Unix time; 0 (a failure) when it is not after 1970. A count
// below 1970 is read as a time after 2036-02-07 (when the count wraps) only once nowUnix, the
// computer's clock, has passed that moment; before, it is a failure, so a broken server's 0
// cannot move the game clock to 2036 for good.
uint32_t TimeProtocol_ToUnix(uint32_t seconds1900, int64_t nowUnix);
