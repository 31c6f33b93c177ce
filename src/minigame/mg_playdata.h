// The mini-games' blocks of the play data: the score and counter records and the item list.
#pragma once

// Registers the mini-games as the owners of the play data's blocks (start-up, before the
// system data and the play data are loaded).
void MgPlayData_Register();
