// Stand-ins until movies exist: no player holds device resources.
#include "sound/movie_device.h"

void Movie_PreRestoreAll() {}
void Movie_RestoreAll() {}
