/*
 * Turns the options text into a TGimpSeedOptions. Parse splits the text on ';' into pairs, splits
 * each pair on its first '=' into a lower-cased key and a trimmed value, and hands the value to
 * that key's parser. Each parser writes its fields, and the key's Given flag is then set so a
 * loader can tell a given value from a default. The result reaches the caller only once every pair
 * has been accepted.
 */
#include "gimp/exchange/TGimpSeedOptions.h"

#include <cctype>
#include <vector>

#include "core/image/PlainDecimal.h"
#include "core/seed/TSeed.h"

namespace {

std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Always returns at least one part. Separators that sit together or at either end give empty
// parts, so "" gives {""} and "a,,b" gives {"a","","b"}.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(Trim(text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

bool ParseSwitch(const std::string& value, bool* on) {
  const std::string v = Lower(value);
  if (v == "on" || v == "1" || v == "true" || v == "yes") {
    *on = true;
    return true;
  }
  if (v == "off" || v == "0" || v == "false" || v == "no") {
    *on = false;
    return true;
  }
  return false;
}

bool ParseScale(const std::string& text, float* value) {
  double v = 0;
  if (!ParsePlainDecimal(text, &v) || v < TGimpSeedOptions::kMinScale || v > TGimpSeedOptions::kMaxScale) return false;
  *value = static_cast<float>(v);
  return true;
}

// "none" counts only on its own, so "none,horizontal" fails. An empty value also fails, because
// its one empty part matches no name. A name given twice just sets the same bits again.
bool ParseSymmetry(const std::string& value, uint32_t* mask) {
  const std::string v = Lower(value);
  if (v == "none") {
    *mask = 0;
    return true;
  }
  uint32_t bits = 0;
  for (const std::string& part : Split(v, ',')) {
    if (part == "horizontal") bits |= kFlipHorizontal;
    else if (part == "vertical") bits |= kFlipVertical;
    else if (part == "both") bits |= kFlipBoth;
    else return false;
  }
  *mask = bits;
  return true;
}

bool Fail(std::string* error, const std::string& pair, const std::string& what) {
  *error = "options: '" + pair + "': " + what;
  return false;
}

}  // namespace

bool TGimpSeedOptions::Parse(const std::string& text, TGimpSeedOptions* options, std::string* error) {
  TGimpSeedOptions parsed;
  // Empty pairs are skipped, so empty text, a trailing ';' or ";;" are accepted and leave every
  // Given flag false.
  for (const std::string& pair : Split(text, ';')) {
    if (pair.empty()) continue;
    // Only the first '=' splits the pair: "pattern=a=b" gives the value "a=b", which the pattern
    // parser then judges.
    const size_t eq = pair.find('=');
    if (eq == std::string::npos) return Fail(error, pair, "expected key=value");
    const std::string key = Lower(Trim(pair.substr(0, eq)));
    const std::string value = Trim(pair.substr(eq + 1));
    bool* given = nullptr;
    if (key == "scale") {
      const std::vector<std::string> parts = Split(value, ',');
      float h = 0, v = 0;
      // More than two parts fail before parts[0] is read, and Split never returns an empty list,
      // so parts[0] always exists. "scale=80" gives 80,80 and "scale=80,120" gives 80,120.
      if (parts.size() > 2 || !ParseScale(parts[0], &h) || (parts.size() == 2 && !ParseScale(parts[1], &v)))
        return Fail(error, pair, "expected H or H,V in percent, each 40..240");
      parsed.hScale = h;
      parsed.vScale = parts.size() == 2 ? v : h;
      given = &parsed.scaleGiven;
    } else if (key == "light") {
      if (!ParseSwitch(value, &parsed.light)) return Fail(error, pair, "expected on or off");
      given = &parsed.lightGiven;
    } else if (key == "color") {
      if (!ParseSwitch(value, &parsed.color)) return Fail(error, pair, "expected on or off");
      given = &parsed.colorGiven;
    } else if (key == "symmetry") {
      if (!ParseSymmetry(value, &parsed.flipMask))
        return Fail(error, pair, "expected none or a comma list of horizontal, vertical, both");
      given = &parsed.symmetryGiven;
    } else if (key == "pattern") {
      // The value is lower-cased here because TPatternPolicy::Parse gets it as it is, while the
      // switch and symmetry parsers lower-case their own input.
      if (!TPatternPolicy::Parse(Lower(value), &parsed.pattern))
        return Fail(error, pair, "expected auto, none, detected or WxH (seed pixels, 0 for no period)");
      given = &parsed.patternGiven;
    } else {
      return Fail(error, pair, "unknown key (known: scale, light, color, symmetry, pattern)");
    }
    // A second value would silently win over the first.
    if (*given) return Fail(error, pair, "the key is given more than once");
    *given = true;
  }
  *options = parsed;
  return true;
}
