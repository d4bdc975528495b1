#include "core/image/ImageFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "core/image/ImageFileFormats.h"
#include "core/image/ImageHeaderProbe.h"
#include "core/image/PngChunkCheck.h"
#include "core/image/TargaHeaderCheck.h"
#include "core/image/LibraryMessages.h"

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

// The path opened for reading when it names a regular file; null otherwise. Opening does not
// wait for a writer (a FIFO would block an ordinary open), and the type is checked on the
// opened file itself.
FILE* OpenRegularFile(const char* path) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  if (!file) close(fd);
  return file;
}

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

// A format the program offers, whose size can be read before decoding.
bool Readable(FREE_IMAGE_FORMAT fif) {
  return ImageFileTypeOf(fif) && FreeImage_FIFSupportsReading(fif) &&
         (FreeImage_FIFSupportsNoPixels(fif) || HasSizeProbe(fif));
}

// The first offered format whose signature the contents carry, tried in the library's own
// order; other formats' detectors never see the file.
FREE_IMAGE_FORMAT FormatFromContents(FreeImageIO* io, TReadHandle* handle) {
  const int count = FreeImage_GetFIFCount();
  for (int i = 0; i < count; ++i) {
    const auto fif = static_cast<FREE_IMAGE_FORMAT>(i);
    if (!ImageFileTypeOf(fif)) continue;
    handle->Rewind();
    if (FreeImage_ValidateFromHandle(fif, io, handle)) return fif;
  }
  return FIF_UNKNOWN;
}

int LoadFlags(FREE_IMAGE_FORMAT fif) {
  if (fif == FIF_JPEG) return JPEG_ACCURATE;
  if (fif == FIF_PNG) return PNG_IGNOREGAMMA;
  return 0;
}

// Size as declared by the header, before any pixel is decoded.
int32_t CheckDeclaredSize(FREE_IMAGE_FORMAT fif, FreeImageIO* io, TReadHandle* handle, int flags,
                          const TImageSizeLimit& limit) {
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
  if (w == 0 || h == 0) return kLoadFailed;
  return limit.Allows(w, h) ? kLoadOk : kLoadTooLarge;
}

}  // namespace

TImageFileFormat FormatCodeOf(FREE_IMAGE_FORMAT fif) {
  const TImageFileType* type = ImageFileTypeOf(fif);
  return type ? type->code : kFormatOther;
}

int32_t ReadImageFile(const char* path, const TImageSizeLimit& limit, TImageFileFormat* formatOut,
                      TFreeImageBitmap* dib) {
  dib->reset();
  if (!path || !*path) return kLoadUnknownFormat;
  RouteLibraryMessages();
  FreeImageIO io{ReadProc, WriteProc, SeekProc, TellProc};
  TReadHandle handle;
  handle.file = OpenRegularFile(path);

  FREE_IMAGE_FORMAT fif = FIF_UNKNOWN;
  if (handle.file) fif = FormatFromContents(&io, &handle);
  // The name decides only for contents no offered format claims.
  if (fif == FIF_UNKNOWN) fif = FreeImage_GetFIFFromFilename(path);
  if (fif == FIF_UNKNOWN || !Readable(fif)) return kLoadUnknownFormat;
  if (formatOut) *formatOut = FormatCodeOf(fif);
  if (!handle.file) return kLoadFailed;

  if (fif == FIF_TARGA && !TargaHeaderPlausible(handle.file)) return kLoadFailed;
  if (fif == FIF_PNG && !PngChunksInsideFile(handle.file)) return kLoadFailed;
  const int flags = LoadFlags(fif);
  const int32_t sizeCheck = CheckDeclaredSize(fif, &io, &handle, flags, limit);
  if (sizeCheck != kLoadOk) return sizeCheck;

  handle.Rewind();
  TFreeImageBitmap loaded(FreeImage_LoadFromHandle(fif, &io, &handle, flags));
  if (!loaded || handle.ranOut || !FreeImage_HasPixels(loaded.get())) return kLoadFailed;
  // The decoder may disagree with its own header.
  if (!limit.Allows(FreeImage_GetWidth(loaded.get()), FreeImage_GetHeight(loaded.get()))) return kLoadTooLarge;

  if (FreeImage_GetImageType(loaded.get()) == FIT_BITMAP && FreeImage_GetBPP(loaded.get()) <= 16) {
    loaded.reset(FreeImage_ConvertTo24Bits(loaded.get()));
    if (!loaded) return kLoadOutOfMemory;
  }
  *dib = std::move(loaded);
  return kLoadOk;
}
