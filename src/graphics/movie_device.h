// The movie players' device resources around a device reset.
#pragma once

// Saves each player's clip position, stops it and lets the movie library drop its device
// resources.
void Movie_PreRestoreAll();
// Lets the library make its device resources again, re-applies volumes, seeks each clip back
// and plays it.
void Movie_RestoreAll();
