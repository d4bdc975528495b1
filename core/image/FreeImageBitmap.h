#pragma once
// Owning handle of an image of the file library.
#include <FreeImage.h>

#include <memory>

struct TFreeImageUnload {
  void operator()(FIBITMAP* dib) const { FreeImage_Unload(dib); }
};

using TFreeImageBitmap = std::unique_ptr<FIBITMAP, TFreeImageUnload>;
