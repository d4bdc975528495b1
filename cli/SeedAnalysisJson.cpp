/*
 * Builds one compact JSON object that describes an analysed seed. It holds the file name, image
 * sizes, skew, quad, repeat cell, periods, pattern choice, scales, light balance and companions.
 * Strings pass through JsonString, floats through Number and integer pairs through Pair, and an
 * absent image becomes null. Keys are appended in a fixed order by concatenation, with no
 * whitespace.
 */
#include "cli/SeedAnalysisJson.h"

#include "cli/CliFiles.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/image/WidePath.h"
#include "core/seed/TSeed.h"

namespace {

// Shortest text that reads back as the same float; null for values JSON cannot hold.
std::string Number(float v) {
  // NaN and infinities have no JSON literal, so they are written as null.
  if (!std::isfinite(v)) return "null";
  char text[32];
  // to_chars with no format argument gives the shortest text that reads back as the same float,
  // and 32 characters hold any float.
  const auto r = std::to_chars(text, text + sizeof text, v);
  return std::string(text, r.ptr);
}

std::string Pair(int32_t a, int32_t b) { return "[" + std::to_string(a) + "," + std::to_string(b) + "]"; }

std::string SizeOf(const TBitmap3* image) {
  return image ? Pair(image->GetWidth(), image->GetHeight()) : std::string("null");
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const unsigned char c = static_cast<unsigned char>(ch);
    uint32_t cp = 0;
    // A byte of 0x80 or above starts a multi-byte sequence, which is copied unchanged when it is
    // valid.
    if (c >= 0x80) {
      const size_t length = Utf8SequenceAt(text, i, &cp);
      if (length == 0) {
        // A byte that is not UTF-8, as the lone surrogate the file name reader uses for it.
        char esc[8];
        std::snprintf(esc, sizeof esc, "\\udc%02x", c);
        out += esc;
      } else {
        out.append(text, i, length);
        // Moves i to the sequence's last byte, and the loop's ++i steps past it.
        i += length - 1;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          out += esc;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string SeedAnalysisJson(const std::string& file, const TSeed& seed, float skewAngle, const std::string& patternUsed,
                             const std::string& patternReason) {
  float periodX = 0, periodY = 0;
  seed.ScaledPeriods(&periodX, &periodY);
  std::string quad = "[";
  // The four quad corners are written in index order as [x,y] pairs.
  for (int32_t i = 0; i < 4; ++i) quad += (i ? "," : "") + Pair(seed.quad[i].x, seed.quad[i].y);
  quad += "]";
  std::string json = "{\"file\":" + JsonString(file);
  json += ",\"sourceSize\":" + SizeOf(seed.sourceImage.get());
  json += ",\"skewAngle\":" + Number(skewAngle);
  json += ",\"quad\":" + quad;
  json += ",\"straightSize\":" + SizeOf(seed.straightImage.get());
  json += ",\"repeatCell\":[" + Number(seed.repeatLeft) + "," + Number(seed.repeatTop) + "," +
          Number(seed.repeatRight) + "," + Number(seed.repeatBottom) + "]";
  json += ",\"periods\":[" + Number(periodX) + "," + Number(periodY) + "]";
  json += std::string(",\"needsGridPattern\":") + (seed.needsGridPattern ? "true" : "false");
  json += ",\"pattern\":" + JsonString(patternUsed);
  json += ",\"patternReason\":" + JsonString(patternReason);
  json += ",\"hScale\":" + Number(seed.hScale);
  json += ",\"vScale\":" + Number(seed.vScale);
  json += ",\"scaledSize\":" + SizeOf(seed.scaledImage.get());
  // The light object's "on" comes from yBalance, and "removed" is written from light.strength.
  json += std::string(",\"light\":{\"on\":") + (seed.yBalance ? "true" : "false");
  json += ",\"explained\":" + Number(seed.light.explained);
  json += ",\"spread\":" + Number(seed.light.spread);
  json += ",\"follows\":" + Number(seed.light.follows);
  json += ",\"removed\":" + Number(seed.light.strength) + "}";
  json += ",\"companions\":[";
  for (size_t i = 0; i < seed.companions.size(); ++i) {
    const TSeedCompanion& companion = seed.companions[i];
    std::string name;
    // If a companion name cannot be converted to UTF-8, its "file" is the empty string.
    if (!WideToUtf8(companion.fileName.c_str(), &name)) name.clear();
    json += std::string(i ? "," : "") + "{\"role\":" + JsonString(companion.role) + ",\"file\":" + JsonString(name) +
            ",\"channels\":" + std::to_string(companion.format.channels) +
            ",\"bits\":" + std::to_string(companion.format.bits) +
            ",\"scaledSize\":" + SizeOf(companion.scaledImage.get()) + "}";
  }
  return json + "]}";
}
