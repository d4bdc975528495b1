#pragma once
// A map that belongs to a seed (normal, height, roughness, ...): the same pixels as the seed's
// photograph, prepared as its colour is (straightened, scaled) but never equalised.
#include <memory>
#include <string>

#include "core/image/MapImageFile.h"
#include "core/image/TBitmap3Float.h"

struct TSeedCompanion {
  std::string role;       // free text naming what the map holds; "normal" holds normal vectors
  std::wstring fileName;
  TMapFormat format;      // how the file held its samples
  // The file's samples at the size of the seed's sourceImage: fractions of full scale for
  // integer files, the values themselves for float files.
  std::unique_ptr<TBitmap3Float> sourceImage;
  // sourceImage straightened and scaled to the seed's scaledImage.
  std::unique_ptr<TBitmap3Float> scaledImage;

  bool IsNormalMap() const { return role == "normal"; }
};
