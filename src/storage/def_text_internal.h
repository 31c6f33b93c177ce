// Character classes shared by the definition-text reader's source files.
#pragma once

#include <cstddef>

inline bool DefText_IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
inline bool DefText_IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }
// 2 when p starts a Shift-JIS double-byte character (a lead byte, or a pair whose second byte
// is 0xFF, an external glyph), else 1. A lead byte just before the NUL counts as one byte.
size_t DefText_CharLength(const char* p);
