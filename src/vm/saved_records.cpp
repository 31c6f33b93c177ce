/*
 * Start state of the records: no music, loops or weather.
 */
#include "vm/saved_records.h"

uint32_t CurrentBgm = 0;
// Pairs left out here would get id 0, not -1.
LOOPINGEFFECT LoopingEffects[kLoopingEffects] = {
    {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1},
    {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}, {0, -1}};

SCREENEFFECTRECORDS ScreenEffectRecords = {};
