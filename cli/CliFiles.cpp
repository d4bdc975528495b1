/*
 * Text encoding, path display and output-file helpers for the command-line tool. Utf8SequenceAt is
 * the one UTF-8 decoder here. Utf8ToWide maps each byte it rejects to U+DC00 plus the byte, and
 * PrintablePath hex-escapes such bytes instead. Before a save, CheckOutputWritable and
 * InputNamedByOutput test the target path. WriteAndFlush reports a stream failure with a reason,
 * and SaveOutputImage picks the PNG writer or the generic one by format. No function keeps state
 * between calls.
 */
#include "cli/CliFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/image/ImageFile.h"
#include "core/image/TBitmap3.h"
#include "core/image/TBitmap3U8.h"
#include "core/image/TImageSizeLimit.h"

size_t Utf8SequenceAt(const std::string& text, size_t i, uint32_t* codePoint) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  uint32_t cp = 0;
  size_t extra = 0;
  // The lead byte sets how many continuation bytes follow: 110xxxxx takes 1, 1110xxxx takes 2 and
  // 11110xxx takes 3. A continuation byte or 0xF8..0xFF in lead position returns 0.
  if (c < 0x80) cp = c;
  else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, extra = 1;
  else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, extra = 2;
  else if ((c & 0xF8) == 0xF0) cp = c & 0x07, extra = 3;
  else return 0;
  // The sequence must end inside text. With size 3, i = 1 and extra = 2, the last byte would sit
  // at index 3, so 3 >= 3 returns 0.
  if (i + extra >= text.size()) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    const unsigned char d = static_cast<unsigned char>(text[i + k]);
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Rejects overlong forms by the smallest value each length may carry (C0 80 decodes to 0, below
  // 0x80), values past U+10FFFF and UTF-16 surrogates.
  static const uint32_t kMinOf[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMinOf[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *codePoint = cp;
  return extra + 1;
}

bool Utf8ToWide(const std::string& text, std::wstring* out) {
  out->clear();
  // The wide result never has more units than text has bytes, so one reservation is enough.
  out->reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t length = Utf8SequenceAt(text, i, &cp);
    if (length == 0) {
      // A byte of no valid sequence travels as a lone surrogate; WideToUtf8 gives it back.
      out->push_back(static_cast<wchar_t>(0xDC00 + static_cast<unsigned char>(text[i])));
      ++i;
      continue;
    }
    out->push_back(static_cast<wchar_t>(cp));
    i += length;
  }
  return true;
}

std::string PrintablePath(const std::string& path) {
  static const char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(path.size());
  for (size_t i = 0; i < path.size();) {
    uint32_t cp = 0;
    const size_t length = Utf8SequenceAt(path, i, &cp);
    // The escaped cases are undecodable bytes, C0 controls, DEL and the C1 range U+0080..U+009F. A
    // valid C1 sequence has each of its bytes escaped, so U+0085 prints as \xc2\x85.
    if (length == 0 || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      const size_t n = length == 0 ? 1 : length;
      for (size_t k = 0; k < n; ++k) {
        const unsigned char b = static_cast<unsigned char>(path[i + k]);
        shown += "\\x";
        shown += kHex[b >> 4];
        shown += kHex[b & 15];
      }
      i += n;
      continue;
    }
    // A literal backslash is doubled so that a real \xNN in the name cannot be confused with an
    // escape.
    if (cp == '\\') shown += '\\';
    shown.append(path, i, length);
    i += length;
  }
  return shown;
}

bool CheckOutputWritable(const std::string& path, std::string* reason) {
  struct stat st;
  // An existing path must be a regular, writable file. A missing one (ENOENT) passes, and any
  // other stat error fails with its message.
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      *reason = std::strerror(EISDIR);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      *reason = "not a regular file";
      return false;
    }
    if (access(path.c_str(), W_OK) != 0) {
      *reason = std::strerror(errno);
      return false;
    }
  } else if (errno != ENOENT) {
    *reason = std::strerror(errno);
    return false;
  }
  // The save writes a new file beside the target and renames it: the folder must take one.
  const size_t slash = path.rfind('/');
  // The folder is the text before the last slash: "a.png" gives ".", "/a.png" gives "/" and
  // "out/a.png" gives "out".
  const std::string dir = slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : path.substr(0, slash));
  std::string probe = dir + "/.tessaran-cli-XXXXXX";
  std::vector<char> name(probe.begin(), probe.end());
  name.push_back('\0');
  // mkstemp creates and opens a uniquely named file, which proves the folder accepts new files.
  // The probe is closed and deleted at once.
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  close(fd);
  unlink(name.data());
  return true;
}

std::string InputNamedByOutput(const std::string& output, const std::vector<std::string>& inputs) {
  struct stat out;
  // Matching compares device and inode numbers, and stat follows symbolic links, so a link or a
  // second hard link to an input is found.
  if (stat(output.c_str(), &out) != 0) return {};  // nothing there yet: no input either
  for (const std::string& input : inputs) {
    struct stat in;
    if (stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino) return input;
  }
  return {};
}

bool WriteAndFlush(std::FILE* stream, const std::string& text, std::string* reason) {
  // errno is cleared first so that a stale value is never reported. If the failure sets no errno,
  // the reason is "write error".
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  const bool flushed = std::fflush(stream) == 0;
  // ferror also catches an error left on the stream by an earlier write.
  if (written && flushed && !std::ferror(stream)) return true;
  const int error = errno;
  *reason = error != 0 ? std::strerror(error) : "write error";
  return false;
}

bool SaveOutputImage(const TBitmap3U8& image, const std::string& path, TImageFileFormat format, TSaveWatch* watch) {
  // PNG goes through SavePngRect. Every other format is converted to RGB24 and saved at quality
  // 100.
  if (format == kFormatPng) return SavePngRect(image, image.Bounds(), path.c_str(), watch);
  return SaveRgb24(MakeRgb24(image, image.Bounds()), path.c_str(), format, 100, watch);
}
