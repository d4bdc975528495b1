#include "core/image/ImageFileReader.h"

#include <cstdio>

#include "core/image/ImageHeaderProbe.h"

namespace {

// File handle of one decode. ranOut records that the decoder asked for bytes beyond the end.
struct TReadHandle {
  FILE* file = nullptr;
  bool ranOut = false;

  ~TReadHandle() {
    if (file) std::fclose(file);
  }
  void Rewind() {
    std::clearerr(file);
    std::fseek(file, 0, SEEK_SET);
    ranOut = false;
  }
};

unsigned DLL_CALLCONV ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle) {
  auto* h = static_cast<TReadHandle*>(handle);
  const size_t want = static_cast<size_t>(size) * count;
  if (want == 0) return 0;
  const size_t got = std::fread(buffer, 1, want, h->file);
  // Readers that fill a byte buffer (element size 1) may ask for more than is left; a whole
  // structure read short, or any read that finds nothing left, means the file is cut short.
  if (got < want && (size > 1 || got == 0)) h->ranOut = true;
  return static_cast<unsigned>(got / size);
}

unsigned DLL_CALLCONV WriteProc(void*, unsigned, unsigned, fi_handle) { return 0; }

int DLL_CALLCONV SeekProc(fi_handle handle, long offset, int origin) {
  return std::fseek(static_cast<TReadHandle*>(handle)->file, offset, origin);
}

long DLL_CALLCONV TellProc(fi_handle handle) { return std::ftell(static_cast<TReadHandle*>(handle)->file); }

// Readers that cannot stop after the header and have no probe here are refused: a few bytes
// of header can make them allocate gigabytes or never finish.
bool HasSizeGuard(FREE_IMAGE_FORMAT fif) { return FreeImage_FIFSupportsNoPixels(fif) || HasSizeProbe(fif); }

int LoadFlags(FREE_IMAGE_FORMAT fif) {
  if (fif == FIF_JPEG) return JPEG_ACCURATE;
  if (fif == FIF_PNG) return PNG_IGNOREGAMMA;
  return 0;
}

// Size as declared by the header, before any pixel is decoded.
int32_t CheckDeclaredSize(FREE_IMAGE_FORMAT fif, FreeImageIO* io, TReadHandle* handle, int flags) {
  handle->Rewind();
  uint64_t w = 0, h = 0;
  if (FreeImage_FIFSupportsNoPixels(fif)) {
    TFreeImageBitmap header(FreeImage_LoadFromHandle(fif, io, handle, flags | FIF_LOAD_NOPIXELS));
    if (!header) return kLoadFailed;
    w = FreeImage_GetWidth(header.get());
    h = FreeImage_GetHeight(header.get());
  } else {
    uint32_t pw = 0, ph = 0;
    if (ProbeDeclaredSize(fif, handle->file, &pw, &ph) != TProbeResult::kOk) return kLoadFailed;
    w = pw;
    h = ph;
  }
  return ImageFileSizeAcceptable(w, h) ? kLoadOk : kLoadOutOfMemory;
}

}  // namespace

bool ImageFileSizeAcceptable(uint64_t width, uint64_t height) {
  if (width == 0 || height == 0 || width > kMaxImageFileSide || height > kMaxImageFileSide) return false;
  return width * height <= kMaxImageFilePixels;
}

TImageFileFormat FormatCodeOf(FREE_IMAGE_FORMAT fif) {
  switch (fif) {
    case FIF_JPEG:
      return kFormatJpeg;
    case FIF_PNG:
      return kFormatPng;
    case FIF_BMP:
      return kFormatBmp;
    case FIF_TIFF:
      return kFormatTiff;
    case FIF_TARGA:
      return kFormatTarga;
    case FIF_GIF:
      return kFormatGif;
    default:
      return kFormatOther;
  }
}

int32_t ReadImageFile(const char* path, TImageFileFormat* formatOut, TFreeImageBitmap* dib) {
  dib->reset();
  if (!path || !*path) return kLoadUnknownFormat;
  FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
  TReadHandle handle;
  handle.file = std::fopen(path, "rb");

  FREE_IMAGE_FORMAT fif = FIF_UNKNOWN;
  if (handle.file) fif = FreeImage_GetFileTypeFromHandle(&io, &handle, 0);
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(path);
  if (fif == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(fif) || !HasSizeGuard(fif)) return kLoadUnknownFormat;
  if (formatOut) *formatOut = FormatCodeOf(fif);
  if (!handle.file) return kLoadFailed;

  const int flags = LoadFlags(fif);
  const int32_t sizeCheck = CheckDeclaredSize(fif, &io, &handle, flags);
  if (sizeCheck != kLoadOk) return sizeCheck;

  handle.Rewind();
  TFreeImageBitmap loaded(FreeImage_LoadFromHandle(fif, &io, &handle, flags));
  if (!loaded || handle.ranOut || !FreeImage_HasPixels(loaded.get())) return kLoadFailed;
  // The decoder may disagree with its own header.
  if (!ImageFileSizeAcceptable(FreeImage_GetWidth(loaded.get()), FreeImage_GetHeight(loaded.get()))) {
    return kLoadOutOfMemory;
  }

  if (FreeImage_GetImageType(loaded.get()) == FIT_BITMAP && FreeImage_GetBPP(loaded.get()) <= 16) {
    loaded.reset(FreeImage_ConvertTo24Bits(loaded.get()));
    if (!loaded) return kLoadOutOfMemory;
  }
  *dib = std::move(loaded);
  return kLoadOk;
}
