// ANM animation players as display objects use them: up to ten per object, each playing one
// ANM file on the object. Stand-in bodies: graphics/seams_anm.cpp (no file loads, nothing runs).
#pragma once

#include <cstdint>

struct CDisplayObject;
struct GRAPHICDEFPART;

class CAnmPlayer {
 public:
  CAnmPlayer();
  ~CAnmPlayer();
  CAnmPlayer(const CAnmPlayer&) = delete;
  CAnmPlayer& operator=(const CAnmPlayer&) = delete;

  // Loads the named file for owner (with no name only binds the owner). Returns 1 when the
  // animation leaves the object's image unchanged (also when the file failed), else 0.
  int32_t Load(CDisplayObject* owner, const char* name, int32_t colourType, const GRAPHICDEFPART* params);
  // Appends a track; a version-1 file starts playing on it. False when no track can be had.
  bool Start(int32_t mode);
  // Stops every track and lets go of the file and its images; the player stays empty.
  void Release();
  // A new player for owner playing the same file from the same point; null without memory.
  CAnmPlayer* Clone(CDisplayObject* owner);
  // Replaces each image of the player by a copy converted to the colour type.
  bool ReloadImages(int32_t colourType);
  // True for a file of version 1 ("ANM1").
  bool IsVersion1() const;
};

// Steps every running track once (one frame of 17 ms).
void AnmRunList_Frame();
// Frees the run list (graphics shutdown).
void AnmRunList_FreeAll();
