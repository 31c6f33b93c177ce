// Entries put straight into the engine's backlog, for tests that watch what a wait's end, a
// choice or a load does with them. The backlog must exist (Backlog_Reset, or the engine's start).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A snapshot block (text/text_save.h) of a box of columns half cells holding text.
std::vector<uint8_t> BacklogProbe_Snapshot(const std::string& text, int32_t columns = 60);

// A filled message entry showing text, not yet committed (as a message command leaves it).
void BacklogProbe_AddMessage(const std::string& text);
// A jump-back snapshot, not yet committed (as a choice leaves it).
void BacklogProbe_AddSnapshot();
// Whether the newest message entry, or the newest snapshot, is committed (false when none).
bool BacklogProbe_MessageCommitted();
bool BacklogProbe_SnapshotCommitted();
