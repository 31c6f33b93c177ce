// The game record: GAME.ini beside the program (or inside archive.dat) gives the title of the
// window and of message boxes, an icon name that nothing uses, and the screen-effect modules
// the engine loads.
#pragma once

#include "storage/def_reader.h"

extern GAMEINFO GameInfo;

// Reads BaseFolder + "GAME.ini" into info (cleared first). 1, or 0 when the file cannot be
// opened or read or a line of it fails to parse; start-up then reports it and goes on with
// whatever the record holds.
int GameIni_Load(GAMEINFO* info);
// Nothing is held; 1.
int GameIni_Release();
