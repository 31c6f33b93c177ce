// The widget commands (category 0x01: the choice list, button groups, scroll bars, the cursor,
// menu panels and click rectangles). This header holds the state they keep for the rest of the
// engine; the handlers are registered in the command table (script/command_table.h).
#pragma once

#include <cstdint>

// The two choice styles the script describes: the normal one and the one of choices already
// chosen in an earlier play. Each set of eight words: hover image file number, frame image file
// number, normal, hover and decide text colour, show, hover and decide sound file numbers. The
// list takes them when it is made, so a change applies to the next list. Kept in every save;
// zero at engine start.
inline constexpr int kChoiceStyleWords = 8;
struct CHOICESTYLESETTINGS {
  int32_t normal[kChoiceStyleWords];
  int32_t chosen[kChoiceStyleWords];
};
static_assert(sizeof(CHOICESTYLESETTINGS) == 64);
extern CHOICESTYLESETTINGS ChoiceStyleSettings;

// Word indexes of a style set.
enum : int {
  kChoiceStyleHoverImage = 0,
  kChoiceStyleFrameImage = 1,
  kChoiceStyleNormalColour = 2,
  kChoiceStyleHoverColour = 3,
  kChoiceStyleDecideColour = 4,
  kChoiceStyleShowSound = 5,
  kChoiceStyleHoverSound = 6,
  kChoiceStyleDecideSound = 7,
};
