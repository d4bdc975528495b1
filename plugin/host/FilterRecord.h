#pragma once
// The records the host passes to PluginMain: FilterRecord for the filter selectors and AboutRecord
// for the about box, with the host services they reach.
//
// Pixel data is interleaved: each pixel holds its colour samples in document order, then the
// transparency sample when planes exceeds the mode's colour channels. 16-bit modes store
// native-endian uint16_t samples, which need not be aligned (rows may start at any byte).
// inRowBytes and outRowBytes are the distances between rows in bytes; inData and outData point at
// the pixel (inRect.left, inRect.top) and (outRect.left, outRect.top).
#include <cstdint>

#include "plugin/host/BasicSuite.h"
#include "plugin/host/HostGeometry.h"

extern "C" {

// A block of memory the host allocates and disposes of.
struct HandleOpaque;
using Handle = HandleOpaque*;

struct HandleProcs {
  Handle (*newProc)(int32_t size);
  void (*disposeProc)(Handle handle);
};

struct PlatformData {
  // X11 window id of the host's main window; 0 when the host has none to offer.
  uint64_t hostWindow;
};

struct FilterRecord {
  // The plug-in's parameter block between calls; disposed of through handleProcs.
  Handle parameters;
  Point16 imageSize;
  int16_t planes;
  // The area to filter: the bounds of the selection, or the whole layer.
  Rect16 filterRect;
  int32_t bufferSpace;

  // Areas and planes the plug-in asks for; an empty inRect and outRect end the continue calls.
  Rect16 inRect;
  int16_t inLoPlane;
  int16_t inHiPlane;
  Rect16 outRect;
  int16_t outLoPlane;
  int16_t outHiPlane;
  Rect16 maskRect;

  // The host's answer to the request.
  const void* inData;
  int32_t inRowBytes;
  void* outData;
  int32_t outRowBytes;

  int16_t imageMode;
  PlatformData* platformData;
  HandleProcs* handleProcs;
  BasicSuite* sSPBasic;
};

struct AboutRecord {
  PlatformData* platformData;
  BasicSuite* sSPBasic;
};

// The entry point: selector, FilterRecord* or AboutRecord*, the plug-in's data word, the result.
using PluginMainProc = void (*)(int16_t selector, void* record, intptr_t* data, int16_t* result);

}  // extern "C"
