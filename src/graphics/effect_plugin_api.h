/* The interface between the engine and a screen-effect plug-in: a shared library named in
 * GAME.ini that the engine loads from its own folder and that draws a scene change in place
 * of a built-in transition. A plug-in includes only this header.
 *
 * A plug-in exports seven functions with C linkage under these plain names:
 *
 *   uint32_t GetDllVersion(void);      must answer EFFECT_API_VERSION
 *   uint32_t GetCaps(void);            the EFFECT_* surface kinds it takes; EFFECT_KEEP_LOADED
 *                                      keeps it loaded between effects
 *   uint32_t SetMode(uint32_t source, uint32_t work, uint32_t output);
 *                                      0 takes the combination; answering the source kind
 *                                      makes the engine try the next output kind, answering
 *                                      the output kind the next source kind, anything else
 *                                      the next work kind
 *   uint32_t AdvInfo(uint32_t request, void* data);
 *                                      request 0 (data null): the requests wanted (bits 1, 2,
 *                                      4, 8); each request then answers the bits still wanted
 *                                      (at most 16 rounds). 1: int32_t[2000] of variable bank
 *                                      1; 2: of bank 2; 4: an EFFECTSCREENINFO; 8: the
 *                                      EFFECTCALLBACK
 *   uint32_t Start(void* source, void* work, uint32_t duration);   0 = started
 *   uint32_t DrawFrame(void* output, uint32_t elapsed);            non-zero = finished
 *   uint32_t End(void);
 *
 * Surfaces by kind: heap kinds (EFFECT_SOURCE_BUFFER, EFFECT_WORK_BUFFER, EFFECT_OUTPUT_BUFFER)
 * are 1280 x 720 pixels of 32 bits (bytes B, G, R, A), rows of 5120 bytes. Every other surface,
 * texture and the device are opaque handles used through the EFFECTDEVICE services (callback
 * request 1; the device output kind hands the same table to DrawFrame). Texture lists are
 * EFFECTTEXLISTs whose textures are such handles.
 */
#ifndef MORVA_EFFECT_PLUGIN_API_H
#define MORVA_EFFECT_PLUGIN_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EFFECT_API_VERSION 0x10001u

/* Surface kinds: the bits of GetCaps and the values handed to SetMode. */
#define EFFECT_SOURCE_BUFFER 0x1u        /* the scene last shown: heap pixels */
#define EFFECT_SOURCE_SURFACE 0x2u       /* a 1280 x 720 surface (lockable) */
#define EFFECT_SOURCE_TEXLIST 0x4u       /* an EFFECTTEXLIST */
#define EFFECT_SOURCE_BACKBUFFER 0x8u    /* the device's back buffer */
#define EFFECT_WORK_BUFFER 0x100u        /* the new scene: heap pixels */
#define EFFECT_WORK_SURFACE 0x200u
#define EFFECT_WORK_TEXLIST 0x400u
#define EFFECT_OUTPUT_BUFFER 0x10000u    /* each frame is drawn into heap pixels */
#define EFFECT_OUTPUT_SURFACE 0x20000u
#define EFFECT_OUTPUT_TEXLIST 0x40000u
#define EFFECT_OUTPUT_DEVICE 0x80000u    /* the plug-in draws itself through EFFECTDEVICE */
#define EFFECT_KEEP_LOADED 0x80000000u

#define EFFECT_GAME_WIDTH 1280
#define EFFECT_GAME_HEIGHT 720
#define EFFECT_BUFFER_PITCH 5120

/* AdvInfo requests. */
#define EFFECT_INFO_BANK1 0x1u
#define EFFECT_INFO_BANK2 0x2u
#define EFFECT_INFO_SCREEN 0x4u
#define EFFECT_INFO_CALLBACK 0x8u

/* Callback requests: callback(request, out) answers 0, or -1 for an unknown request. */
#define EFFECT_CALLBACK_DEVICE 1u        /* out: const EFFECTDEVICE** */
#define EFFECT_CALLBACK_BANK1 2u         /* out: int32_t** */
#define EFFECT_CALLBACK_BANK2 3u         /* out: int32_t** */
#define EFFECT_CALLBACK_SCREEN 4u        /* out: EFFECTSCREENINFO* */
#define EFFECT_CALLBACK_MAPPIXELX 5u     /* out: EFFECTMAPFN* */
#define EFFECT_CALLBACK_MAPPIXELY 6u     /* out: EFFECTMAPFN* */
#define EFFECT_CALLBACK_REPLACELIST 7u   /* out: EFFECTREPLACELISTFN* */

typedef struct EFFECTSCREENINFO {
  int32_t displayWidth, displayHeight; /* the full-screen back buffer */
  int32_t gameWidth, gameHeight;       /* 1280, 720 */
  int32_t offsetX, offsetY;            /* the game area's corner on the display */
} EFFECTSCREENINFO;

typedef struct EFFECTTEXENTRY {
  void* texture;                      /* handle; null until the engine makes the list's textures */
  int32_t screenRect[4];              /* left, top, right, bottom on the 1280 x 720 screen */
  int32_t textureRect[4];             /* where that lands in the texture */
  float leftU, rightU, topV, bottomV; /* what the engine draws of the texture */
} EFFECTTEXENTRY;

typedef struct EFFECTTEXLIST {
  int32_t count;
  int32_t textureSize;                /* square textures of this edge */
  EFFECTTEXENTRY* entries;
} EFFECTTEXLIST;

/* A pre-transformed vertex: screen position, rhw 1, ARGB colour, texture coordinates. */
typedef struct EFFECTVERTEX {
  float x, y, z, rhw;
  uint32_t diffuse, specular;
  float u, v;
} EFFECTVERTEX;

/* The engine's device services. */
typedef struct EFFECTDEVICE {
  uint32_t size; /* sizeof(EFFECTDEVICE) */
  /* Pixels of a surface or of a list's texture (32 bits, B, G, R, A): 0 ok; unlock writes a
   * texture back. The back buffer does not lock. */
  int32_t (*lock)(void* surface, void** bits, int32_t* pitch);
  void (*unlock)(void* surface);
  /* The texture of the next strips (null: none). */
  void (*bindTexture)(void* texture);
  /* The engine's draw-mode word (0x30000: the texture with the vertex alpha, blended). */
  void (*setDrawMode)(uint32_t mode);
  /* A triangle strip of triangles + 2 vertices. */
  void (*drawStrip)(const EFFECTVERTEX* vertices, uint32_t triangles);
  /* A game position to the screen (full-screen scaling and letterbox). */
  void (*mapPoint)(float* x, float* y);
} EFFECTDEVICE;

typedef int32_t (*EFFECTCALLBACK)(uint32_t request, void* out);
typedef float (*EFFECTMAPFN)(int32_t pixel);
/* which 0 source, 1 work, 2 output: the list is copied; its textures are made at the next
 * start. Non-zero when it was taken. */
typedef int32_t (*EFFECTREPLACELISTFN)(int32_t which, const EFFECTTEXLIST* list);

#ifdef __cplusplus
}
#endif

#endif
