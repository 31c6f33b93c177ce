// The table of graphic definitions: the records compiled into graphic.bin, followed by the
// ones read on demand from graph\<name>.def texts. Lookups compare labels without regard to
// case (ASCII letters only; double-byte characters compare byte for byte).
//
// One lock guards the table, the file access of a ".def" text included, so two threads asking
// for the same missing name read its text once. A found record is copied out under the lock,
// because a concurrent addition may move the array.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/def_reader.h"

// Layout of graphic.bin: 12 bytes nobody reads, the record count, then the records.
inline constexpr size_t kGraphicBinHeaderBytes = 16;
inline constexpr size_t kGraphicBinCountOffset = 12;
// The table grows in steps of this many records.
inline constexpr uint32_t kGraphicDefTableStep = 1024;

// Empty table (count and capacity 0, no array) and its lock. Safe to call again after
// GraphicDefs_Free.
void GraphicDefs_Init();
// Replaces the table by the records of a graphic.bin image. The count is cut to the records
// the image really holds; every record is made safe to use (texts terminated within their
// fields, counts cut to their tables). False when the array cannot be allocated (the table is
// then empty).
bool GraphicDefs_LoadTable(const uint8_t* image, size_t size);
// GraphicDefs_Init, then graphic.bin from the program's folder or "archive.dat" when it opens
// and reads; a missing or unreadable file leaves the table empty.
void GraphicDefs_LoadFile();
// Capacity plus one step; false when the larger array cannot be allocated (table unchanged).
bool GraphicDefs_Grow();
// Reads a definition text into a new record labelled with label (cut to 31 bytes), growing the
// table when it is full. True, with a copy in out when given; false when the text does not
// parse or the table cannot grow (nothing added).
bool GraphicDefs_Append(const char* label, const char* text, GRAPHICDEF* out = nullptr);
// The first record whose label equals name without regard to case, else the definition read
// from BaseFolder + "graph\" + name + ".def" (added to the table). False when neither exists,
// or for a null name or output.
bool GraphicDefs_Find(const char* name, GRAPHICDEF* out);
// Frees the array; count and capacity 0.
void GraphicDefs_Free();

uint32_t GraphicDefs_Count();
uint32_t GraphicDefs_Capacity();

// Name comparison of definition labels and part names: ASCII letters without regard to case,
// double-byte Shift-JIS characters byte for byte.
bool Gfx_NamesEqualNoCase(const char* a, const char* b);
// Cuts every text of the record to its field and every count to its table, so that a record
// from outside data can be used like one the reader produced.
void GraphicDef_MakeSafe(GRAPHICDEF* def);
