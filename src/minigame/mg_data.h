// The mini-games' data texts (Shift-JIS definition texts in GameData.dat, a loose file of the
// same name first): whole-file and one-section loading, a section walker with caller-given
// sizes, the keyword table of all mini-game texts, values with their named constants, times,
// and the search for a section by a keyword's value. Every text handed in must be
// NUL-terminated; the buffers handed out are (file size + 4) zero-filled bytes.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kMgKeywordCount = 134;
inline constexpr int kMgConstantCount = 80;
inline constexpr const char* kMgDataArchive = "GameData.dat";

struct MGCONSTANT {
  int32_t value;
  const char* name;  // lower case
};
// Entry 0 "REM" is never matched; 1 to 134 are the keywords; a null entry ends the table.
extern const char* const MgKeywords[kMgKeywordCount + 2];
extern const MGCONSTANT MgConstants[kMgConstantCount];

// The whole file, or null when it cannot be opened or read. size (may be null) receives the
// file size.
char* MgData_LoadFile(const char* name, uint32_t* size = nullptr);
// The body of "[section]" (name compared without regard to case), or null.
char* MgData_LoadSection(const char* name, const char* section);
int32_t MgData_Free(char* buffer);
// From position: the next section's name (at most nameSize - 1 bytes; the rest of a longer
// name is skipped) and its body without comments (at most size - 1 bytes). Returns where the
// copy stopped (the next "[", the end of the text, or where the room ran out); null when no
// section is left.
const char* MgData_NextSection(const char* position, char* name, size_t nameSize, char* body, size_t size);
// 1 to 134, or 0.
int32_t MgData_Keyword(const char* word);
// A number (decimal, "0x" hex, "b" binary, "-" signed) or a named constant. False (out
// unchanged) for anything else.
bool MgData_ParseValue(const char* text, int32_t* out);
// Milliseconds of "a", "a.d", "a:b[.d]" or "a:b:c[.d]" (d whole milliseconds). Always true.
bool MgData_ParseTime(const char* text, int32_t* out);
// Past spaces and tabs only: a value never continues on the next line.
const char* MgData_SkipSpaces(const char* p);
// The first value of a "key = values" line: past its "=" and the spaces after it. Null when the
// line has no "=" or nothing follows it before the line ends.
const char* MgData_LineValue(const char* line);
bool MgData_SectionHas(const char* body, int32_t keyword, int32_t value);
// The name (outSize bytes at most) of the first section of the file whose body has a line of
// keyword with first value value.
bool MgData_FindSection(const char* name, int32_t keyword, int32_t value, char* outName, size_t outSize);
