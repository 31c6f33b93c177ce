// A TCP client with time-outs, for the engine's network time query (IPv4, as that query
// has always been). Sockets are plain handles: >= 0 valid, -1 none.
#pragma once

#include <cstdint>
#include <string>

// Connects to host (a name, or a dotted address which is then used as it is) at port.
// A name's addresses are tried in the order the resolver gives them until one connects;
// the whole attempt gives up after timeoutMs (name lookup aside; 0 or less: no limit of our
// own, the system's). Returns -1 on failure.
int PlatNet_Connect(const std::string& host, uint16_t port, int timeoutMs);
// One receive of at most size bytes, waiting at most timeoutMs for data (0 or less: until
// something comes): the count, 0 when the peer closed the connection, -1 on an error or when
// nothing came in time.
int PlatNet_Receive(int sock, void* buffer, int size, int timeoutMs);
void PlatNet_Close(int sock);
// The port of a service in the system's services table, or fallback when it has none.
uint16_t PlatNet_ServicePort(const std::string& service, const std::string& protocol, uint16_t fallback);
// What the last failing call of this thread says: "<step>: <reason>", the step being
// "socket", "connect" or "read", or the host name when it could not be resolved.
std::string PlatNet_LastError();
