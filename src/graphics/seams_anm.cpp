// Stand-ins for the ANM players until they exist: no file loads, nothing runs.
#include "graphics/anm.h"

#include <new>

CAnmPlayer::CAnmPlayer() = default;
CAnmPlayer::~CAnmPlayer() = default;
int32_t CAnmPlayer::Load(CDisplayObject*, const char*, int32_t, const GRAPHICDEFPART*) { return 1; }
bool CAnmPlayer::Start(int32_t) { return true; }
void CAnmPlayer::Release() {}
CAnmPlayer* CAnmPlayer::Clone(CDisplayObject*) { return new (std::nothrow) CAnmPlayer(); }
bool CAnmPlayer::ReloadImages(int32_t) { return true; }
bool CAnmPlayer::IsVersion1() const { return false; }

void AnmRunList_Frame() {}
void AnmRunList_FreeAll() {}
