// Entries put straight into the engine's backlog, for tests that watch what a wait's end, a
// choice or a load does with them. The backlog must exist (Backlog_Reset, or the engine's start).
#pragma once

#include <string>

// A filled message entry showing text, not yet committed (as a message command leaves it).
void BacklogProbe_AddMessage(const std::string& text);
// A jump-back snapshot, not yet committed (as a choice leaves it).
void BacklogProbe_AddSnapshot();
// Whether the newest message entry, or the newest snapshot, is committed (false when none).
bool BacklogProbe_MessageCommitted();
bool BacklogProbe_SnapshotCommitted();
