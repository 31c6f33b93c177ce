// Shared libraries loaded at run time (the movie library, screen-effect plug-ins).
#pragma once

struct PLATLIB;

// Loads the library fileName from folder (a path as file.h takes it; empty or null for the
// current folder). fileName must be a bare name: one with a separator, "." or ".." is
// refused, so a name read from a data file cannot reach outside the folder. The name is
// found without regard to case; a name ending in ".dll" that is not there is tried with
// ".so" instead. Only that one file is ever opened: no search path is consulted, and it must be
// a regular file whose real path (links resolved) lies inside the folder, so a link in the
// folder that points elsewhere is refused. Null when the file is missing, refused or is not a
// loadable library.
PLATLIB* PlatLib_Load(const char* folder, const char* fileName);
// The address of an exported symbol, or null.
void* PlatLib_GetExport(PLATLIB* lib, const char* name);
void PlatLib_Unload(PLATLIB* lib);
// The loader's text for the last failed load or export lookup of this thread ("" when none).
const char* PlatLib_LastError();
