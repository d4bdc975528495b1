/*
 * Converts a null-terminated wide string to UTF-8 one unit at a time. Where wchar_t has 16 bits it
 * joins UTF-16 surrogate pairs; where it has 32 it passes escaped raw bytes through. Any rejected
 * unit leaves the output empty.
 */
#include "core/image/WidePath.h"

#include <cstdint>

namespace {

void AppendUtf8(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

bool WideToUtf8(const wchar_t* text, std::string* out) {
  out->clear();
  if (!text) return false;
  for (const wchar_t* p = text; *p; ++p) {
    uint32_t cp = static_cast<uint32_t>(*p);
    if (sizeof(wchar_t) == 2) cp &= 0xFFFF;
    // Reading p[1] stays inside the string because *p is not the terminator, and a terminator
    // there fails the low-surrogate test. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600.
    if (IsHighSurrogate(cp) && sizeof(wchar_t) == 2 && IsLowSurrogate(static_cast<uint32_t>(p[1]) & 0xFFFF)) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + ((static_cast<uint32_t>(p[1]) & 0xFFFF) - 0xDC00);
      ++p;
    } else if (sizeof(wchar_t) == 4 && cp >= 0xDC80 && cp <= 0xDCFF) {
      // For example, U+DCE9 becomes the single byte 0xE9 and bypasses UTF-8 encoding.
      out->push_back(static_cast<char>(cp - 0xDC00));  // a raw byte of a name (see the CLI's reader)
      continue;
    } else if (IsHighSurrogate(cp) || IsLowSurrogate(cp) || cp > 0x10FFFF) {
      out->clear();
      return false;
    }
    AppendUtf8(cp, out);
  }
  return true;
}
