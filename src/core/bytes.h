// Little-endian field helpers for stored records: every record is read and written field by
// field through these, so the bytes on disk never depend on the host's struct layout.
#pragma once

#include <cstdint>
#include <cstring>

inline uint16_t Storage_GetLe16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Storage_GetLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t Storage_GetLeI32(const uint8_t* p) { return static_cast<int32_t>(Storage_GetLe32(p)); }
inline float Storage_GetLeF32(const uint8_t* p) {
  uint32_t u = Storage_GetLe32(p);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

inline void Storage_PutLe16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Storage_PutLe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void Storage_PutLeI32(uint8_t* p, int32_t v) { Storage_PutLe32(p, static_cast<uint32_t>(v)); }
inline void Storage_PutLeF32(uint8_t* p, float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  Storage_PutLe32(p, u);
}
