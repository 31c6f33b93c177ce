// The mini-game manager: at most one of the seven mini-games runs on the board, a 360 x 640
// playfield whose top-left corner lies at screen (14, 40). The frame loop steps it, the input
// handlers forward the pointer, wheel and keys, the renderer draws its board, and the script
// starts, stops and pays through the 0xF1 commands. Main thread only; minigame/minigame.cpp.
#pragma once

#include <cstdint>

// True while a mini-game runs.
bool MiniGame_IsActive();
// One frame of the running mini-game (nothing when none runs).
void MiniGame_Update();
// The pointer at (x, y), game coordinates.
void MiniGame_MouseMove(int32_t x, int32_t y);
// A left press (down 1) or release (0) at (x, y).
void MiniGame_Click(int32_t down, int32_t x, int32_t y);
// Input the running game may take; false when none runs or it did not use it.
bool MiniGame_Wheel(int32_t delta);
bool MiniGame_Key(int32_t key);   // an arrow
bool MiniGame_Decide(int32_t key);  // the decide key (Space passes 0)
// The running mini-game draws its board into its own render target (after the frame began).
void MiniGame_Draw();
// The running mini-game's board is drawn into the frame (between the object bands).
void MiniGame_Present();
// Ends a running mini-game normally, and the dungeon game's loader thread (shutdown).
void MiniGame_Stop();
// Deletes the item list (shutdown, after the play data was written); minigame/mg_item.cpp.
void MgItem_ListDelete();

// ---- the manager's other entry points ---------------------------------------------------
class CMgGame;

inline constexpr int32_t kMiniGameTypes = 7;
inline constexpr int32_t kMiniGameBoardLeft = 14;
inline constexpr int32_t kMiniGameBoardTop = 40;
inline constexpr int32_t kMiniGameBoardRight = 374;
inline constexpr int32_t kMiniGameBoardBottom = 680;

// Puts game into the slot of type 1-7 (null: a game whose Start refuses). A running game of
// that type is ended first. The game must outlive its slot. Returns false for another type.
bool MiniGame_SetGame(int32_t type, CMgGame* game);
// The game in the slot of type, or null for an empty slot or another type.
CMgGame* MiniGame_GetGame(int32_t type);
// Binds the board to the text system's glyphs and installs the board's hit-area answers
// (start-up, once; a start installs the answers again).
void MiniGame_Init();

// Ends a running game, then starts type (1-7) with param and extra; returns the state.
int32_t MiniGame_Start(int32_t type, int32_t param, int32_t extra);
// As MiniGame_Start with reward targets; a running game of type with a non-zero param goes on
// and only takes the new targets.
int32_t MiniGame_StartWithResult(int32_t type, int32_t param, int32_t extra, int32_t rewardSlot, int32_t moneySlot,
                                 int32_t doneVariable, int32_t doneValue);
// Ends a running game (the same as a stop).
void MiniGame_Abort();
// Board focus: item 0 when the board's hit area gains the focus, -1 when it loses it.
void MiniGame_SetFocus(int32_t item);
bool MiniGame_HasFocus();
// The running game's type (0 none) and state (0 none).
int32_t MiniGame_Type();
int32_t MiniGame_State();
// Payments of the games: amount times the owner's reward multiplier into the reward slot, or
// amount as it is into the money slot; both set the done variable. Always true.
bool MiniGame_PayReward(int32_t ownerId, int32_t amount);
bool MiniGame_PayMoney(int32_t ownerId, int32_t amount);
// The arrow-key handler of the games that do not use arrows.
void MgUtil_IgnoreKey(int32_t key);
