// The result screens' extras: posting the score (the desktop's browser opens the post-intent
// address with the prepared message) and saving a picture of the board as a BMP file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int32_t kMgShareCleaning = 2;
inline constexpr int32_t kMgShareConcert = 3;
inline constexpr int32_t kMgShareSongs = 12;  // titled songs: concert stages 1 to 12

// kind 2 (cleaning) or 3 (concert, song 1 to 12 with a configured title). 1 when the desktop's
// opener started; 0 for another kind, another song or an opener that did not start.
int32_t MgShare_PostResult(int32_t kind, int32_t song, int32_t score);
// The address that MgShare_PostResult opens; "" when it opens nothing.
std::string MgShare_ResultAddress(int32_t kind, int32_t song, int32_t score);
// Text percent-encoded for a query value (every byte but A-Z a-z 0-9 - _ . ~).
std::string MgShare_PercentEncode(const std::string& text);

// kind 2 or 3: the save dialog, then board slots 0 to lastSlot captured into the chosen file;
// the capture's result, 0 when the dialog was cancelled. Any other kind returns kind.
int32_t MgShare_SaveCapture(int32_t kind, int32_t lastSlot);

// The save dialog for the board picture: 1 with the chosen path in out, 0 when cancelled.
// Until one is bound every dialog counts as cancelled.
using MgShareFileChooser = int32_t (*)(uintptr_t owner, char* out, size_t size);
void MgShare_BindFileChooser(MgShareFileChooser chooser);
