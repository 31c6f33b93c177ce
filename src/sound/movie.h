// Full-screen movie playback. Stand-in bodies: sound/seams_sound.cpp.
#pragma once

// True when no full-screen movie plays (none, or it has finished).
bool Movie_IsFullScreenDone();
// Releases the full-screen movie player, when one exists.
void Movie_StopFullScreen();
