// The boxes of the running game and of the start-up: the exit confirmation, the error box
// that answers WMU_ERROR, the version dialog, and the texts of the start-up's failures.
// Boxes are modal: while one is open the game is paused and the frame clock stands still.
#pragma once

#include <cstdint>
#include <string>

// Start-up texts (Shift-JIS).
extern const char kTextOtherUser[];     // another user runs the game
extern const char kTextConfigRead[];    // GAME.ini could not be read
extern const char kTextDataCheck[];     // the data files are not this program's
extern const char kTextSystemFiles[];   // the scenario, file-name or text image could not be read
extern const char kTextWindowCreate[];  // the window could not be made or the engine not started
// Caption of the boxes that do not carry the game title.
inline constexpr const char kEngineCaption[] = "MORVA";

// The game's title from GAME.ini (Shift-JIS; empty when it has none).
const char* App_GameTitle();
// A start-up box: no owner, OK.
void App_ShowStartupBox(const char* textSjis, const char* captionSjis);

// Asks whether to quit, over an up-to-date picture with the game paused. True for OK.
bool App_ConfirmExit();
// The error box's text for a code, with the file name (Shift-JIS; null: none) where the text
// names one. At most 259 bytes.
std::string App_ErrorText(uint32_t code, const char* fileName);
// Shows the error box for a code; the game goes on afterwards. Code 0 (the sound thread
// saying it has ended) shows nothing. Returns 0.
int32_t App_ShowError(uint32_t code, const char* fileName);
// The version dialog; in full screen the game switches to a window first and stays there.
// Returns 1.
int32_t App_ShowVersionDialog();
