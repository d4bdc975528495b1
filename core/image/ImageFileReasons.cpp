#include "core/image/ImageFileReasons.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <FreeImage.h>

#include "core/image/ImageFileFormats.h"
#include "core/image/TBitmap3.h"
#include "core/image/TImageSizeLimit.h"

namespace {

// A file whose contents no offered format claims: when its name is that of a format the file
// library knows but the program does not read, that format is named. (No other format's
// decoder or detector is run on the file.)
std::string UnknownFormatReason(const std::string& path) {
  const FREE_IMAGE_FORMAT byName = FreeImage_GetFIFFromFilename(path.c_str());
  if (byName != FIF_UNKNOWN && !ImageFileTypeOf(byName)) {
    const char* name = FreeImage_GetFormatFromFIF(byName);
    if (name && *name) return std::string("the ") + name + " format is not supported";
  }
  return "not an image file";
}

}  // namespace

std::string ImageLoadReason(const std::string& path, int32_t loadCode) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  if (st.st_size == 0) return "the file is empty";
  switch (loadCode) {
    case kLoadUnknownFormat: return UnknownFormatReason(path);
    case kLoadTooLarge:
      return "the image is larger than " + std::to_string(kImageFileLimit.maxPixels) + " pixels or " +
             std::to_string(kImageFileLimit.maxSide) + " pixels per side";
    case kLoadOutOfMemory: return "out of memory";
    default: return "the image data is damaged or cannot be decoded";
  }
}

std::string ImageSaveReason(const std::string& path, int error) {
  if (error != 0) return std::strerror(error);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
  }
  return "the file could not be written";
}

std::string ReasonSentence(std::string reason) {
  if (reason.empty()) return reason;
  if (reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
  if (reason.back() != '.') reason += '.';
  return reason;
}
