// The mini-games this program ships, put into the manager's slots at start-up.
#pragma once

// Fills every empty slot with its game (a slot a test or a caller filled first is kept). The
// games live until the process ends.
void App_InstallMiniGames();
