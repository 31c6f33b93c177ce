// The program's folder. Every data path is formed from it: BaseFolder + "graph\\" + name.
#pragma once

#include <string>

// Folder of the executable, ending with a path separator; set once at start-up (or by a test).
extern std::string BaseFolder;
