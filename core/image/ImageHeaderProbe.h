#pragma once
// Declared image size of the offered file formats whose library reader cannot stop after the
// header (GIF).
#include <FreeImage.h>

#include <cstdint>
#include <cstdio>

enum class TProbeResult {
  kNoProbe,     // the format has no probe here
  kOk,          // width and height hold the declared size
  kUnreadable,  // the header is cut short or malformed
};

// Whether ProbeDeclaredSize knows the format.
bool HasSizeProbe(FREE_IMAGE_FORMAT fif);

// Reads the header of file from its start; the read position afterwards is undefined.
TProbeResult ProbeDeclaredSize(FREE_IMAGE_FORMAT fif, FILE* file, uint32_t* width, uint32_t* height);
