// The folder of the saves, the system data, the play data, the thumbnails and pconfig.dat.
#pragma once

#include <string>

// Ends with a separator. Empty until SaveFolder_Init.
extern std::string SaveFolder;

// Sets SaveFolder: when BaseFolder + "Install.ini" (found through the data-file access) starts
// with "save=", the rest of its first line names the folder: a folder that starts with '/' or
// '\' is taken as it is, any other is taken from the program's folder; '\' and '/' both
// separate. Otherwise, or when the line names nothing, BaseFolder + "save\". The folder is made
// when it is missing so that the first save can be written. Always 1.
int SaveFolder_Init();
