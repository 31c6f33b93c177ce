// Instruction words of the commands most script tests are built from (category, group, number
// and length packed as the script image stores them).
#pragma once

#include <cstdint>

namespace sb {

inline constexpr uint32_t kEnd = 0x01000001;
inline constexpr uint32_t kHalt = 0x01000101;
inline constexpr uint32_t kReturn = 0x01000401;
inline constexpr uint32_t kTimedWait = 0x01000502;
inline constexpr uint32_t kClickWait = 0x01000602;
inline constexpr uint32_t kBind = 0x01000F03;
inline constexpr uint32_t kAssign = 0x02000103;
inline constexpr uint32_t kIncrement = 0x02000702;

}  // namespace sb
