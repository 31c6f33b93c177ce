// Text boxes out of memory: the save block that every saved game state carries (the boxes of
// glyph layer 0, byte-exact in save files) and the backlog snapshot of one box's page of text
// with its ruby. Integers are 32-bit little-endian.
//
// Save block: u32 n, then n box records: a 100-byte head (shown, id, font type, style, columns,
// rows, width, height, 4 text colours, 4 outline colours, f32 half pitch x, pitch y, x, y, font
// size, cursor, ruby size, ruby offset, ruby-on byte, 3 zero bytes), the code buffer (one byte
// per cell) and 20 bytes per cell (u32 1 when the cell holds a glyph, then its 4 text colours;
// all 0 without a glyph). Size: 4 + 100 n + 21 x the stored cells.
//
// Snapshot: box id, shown, 28 (offset of the text), text length t, cursor, offset R of the ruby
// section (cells + 28, 0 without ruby glyphs), columns; the t text bytes at 28; at R the ruby
// count r, ruby size, font type, ruby offset and r records of 24 bytes (u16 code, 2 zero bytes,
// i32 position in hundredths of a half cell along the text as one line, 4 text colours).
#pragma once

#include <cstdint>
#include <vector>

inline constexpr uint32_t kTextSaveHead = 100;
inline constexpr uint32_t kTextSaveCell = 20;
inline constexpr uint32_t kSnapshotHead = 28;
inline constexpr uint32_t kSnapshotRubyHead = 16;
inline constexpr uint32_t kSnapshotRubyRecord = 24;

// Without a buffer: the bytes the block needs. With one: writes the block when capacity holds
// it and returns the number of records; -1 (nothing written) when it does not fit.
int64_t TextBoxes_Serialize(uint8_t* buffer, uint32_t capacity);
// Recreates the stored boxes at glyph layer 0 (after every box was unregistered). Each record is
// checked against the block's size and against the grid of the box it re-creates: a truncated
// record ends the restore, a mismatched one is skipped; the boxes before stay. Returns the boxes
// restored.
int32_t TextBoxes_Restore(const uint8_t* block, uint32_t size);

// The snapshot of the box with that id: its whole code buffer, or the part from the page mark
// to the cursor. Empty when no box has that id.
std::vector<uint8_t> CTextBox_Snapshot(int32_t boxId, bool fromPageMark);
