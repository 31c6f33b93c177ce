/*
 * Answers version queries with a fixed constant, never asking the running system.
 */
#include "platform/sysinfo.h"

PLATSYSVERSION PlatSys_Version() { return PLATSYSVERSION{6, 2}; }
