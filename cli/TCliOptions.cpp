/*
 * Turns the command-line arguments into a TCliOptions. ParseCliOptions walks the arguments and
 * splits each option into its name and value: --name=value, --name value, -xVALUE or -x value. It
 * looks the name up in kOptionDefs, refuses a repeated option through a bitmask, and hands the
 * value to TParser::Apply, which checks it and sets the field. Other arguments become seeds, and
 * --mask and --map attach to the most recent seed, so argument order matters. Free helpers derive
 * the output format from an extension, name and seed the variations, and check --rect once the
 * canvas size is known.
 */
#include "cli/TCliOptions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "core/image/PlainDecimal.h"
#include "core/seed/TSeed.h"

const char* const kCliVersion = "tessaran-cli 0.1.0";

// The ranges stated here are enforced by the TCliOptions constants and repeated in TParser's error
// messages, so a change must touch all three.
const char* const kCliUsage =
    "Usage: tessaran-cli [options] SEED [SEED...]\n"
    "Generates a new texture image from seed photographs.\n"
    "\n"
    "  -o, --output FILE       output image (required); the format follows the extension:\n"
    "                          .png .jpg/.jpeg .bmp .tga .tif/.tiff (JPEG at quality 100)\n"
    "  -s, --size WxH          canvas size, each side 32..16384 (default 1024x1024)\n"
    "  -t, --tiling MODE       none | horizontal | vertical | both (default both)\n"
    "  -r, --random-seed N     1..4294967295 (default: a fresh one); always printed\n"
    "  -n, --count N           write N variations (1..1000) from one seed preparation:\n"
    "                          OUT-1.ext ... OUT-N.ext, random seeds r, r+1, ... (each printed)\n"
    "      --canvas FILE       start from this image instead of a black canvas; its pixels\n"
    "                          are kept as known content and its size is the canvas size\n"
    "      --rect L,T,R,B      generate only this rectangle of the canvas (right and bottom\n"
    "                          exclusive); default the whole canvas\n"
    "      --scale H[,V]       seed scale in percent (40..240) for every seed, used as given;\n"
    "                          default automatic (snapped to the seed's pattern)\n"
    "      --no-light          turn \"Light\" equalisation off\n"
    "      --color             turn \"Color\" equalisation on\n"
    "      --symmetry LIST     extra seed variants, a comma list of horizontal (mirrored),\n"
    "                          vertical (flipped) and both (rotated by 180 degrees)\n"
    "      --pattern MODE      repeat period of every seed: auto (default; a detected period\n"
    "                          only when it is verified), none, detected (whatever the\n"
    "                          detection found) or WxH in seed pixels, 0 for no period in\n"
    "                          that direction\n"
    "      --mask FILE         exclusion mask for the preceding SEED: black pixels are not\n"
    "                          used; resampled as the seed is\n"
    "      --map ROLE=FILE     a companion map of the preceding SEED (repeatable; each role\n"
    "                          once per seed, every seed with the same roles): a map of the\n"
    "                          seed's size (normal, height, roughness, ...; grey or RGB,\n"
    "                          8-bit, 16-bit or float), generated with the colour's placement\n"
    "                          and written as OUT-ROLE.ext at its own depth (16-bit as PNG,\n"
    "                          float as TIFF); the role \"normal\" holds normal vectors\n"
    "      --coords FILE       also write the source-coordinate map: per pixel the seed index,\n"
    "                          x and y of the seed pixel it came from (16-bit PNG, or float\n"
    "                          TIFF for .tif/.tiff)\n"
    "  -q, --quiet             no progress output\n"
    "      --analyze           generate nothing; print for each SEED one JSON object per line\n"
    "                          with what the seed preparation decided for this canvas size\n"
    "  -h, --help              show this help\n"
    "      --version           show the version\n"
    "\n"
    "Exit status: 0 done, 2 usage error, 3 an input cannot be read, 4 generation failed,\n"
    "5 the output cannot be written, 130 interrupted.\n";

namespace {

// ParseCliOptions keeps one bit per value (1u << id) in a uint32_t, so this list must stay below
// 32 entries.
enum class TOpt {
  kOutput, kSize, kTiling, kRandomSeed, kCanvas, kRect, kScale, kNoLight, kColor, kSymmetry, kMask, kQuiet,
  kAnalyze, kPattern, kHelp, kVersion, kCount, kMap, kCoords
};

struct TOptDef {
  const char* longName;
  char shortName;  // 0: none
  bool takesValue;
  TOpt id;
};

// Each long name and each non-zero short letter must be unique, because FindLong and FindShort
// return the first match.
const TOptDef kOptionDefs[] = {
    {"output", 'o', true, TOpt::kOutput},     {"size", 's', true, TOpt::kSize},
    {"tiling", 't', true, TOpt::kTiling},     {"random-seed", 'r', true, TOpt::kRandomSeed},
    {"canvas", 0, true, TOpt::kCanvas},       {"rect", 0, true, TOpt::kRect},
    {"scale", 0, true, TOpt::kScale},         {"no-light", 0, false, TOpt::kNoLight},
    {"color", 0, false, TOpt::kColor},        {"symmetry", 0, true, TOpt::kSymmetry},
    {"mask", 0, true, TOpt::kMask},           {"quiet", 'q', false, TOpt::kQuiet},
    {"analyze", 0, false, TOpt::kAnalyze},    {"help", 'h', false, TOpt::kHelp},
    {"version", 0, false, TOpt::kVersion},    {"pattern", 0, true, TOpt::kPattern},
    {"count", 'n', true, TOpt::kCount},
    {"map", 0, true, TOpt::kMap},             {"coords", 0, true, TOpt::kCoords},
};

// A role names output files: letters, digits, '-' and '_' only.
bool ValidRole(const std::string& role) {
  // An empty role or one longer than 64 characters is refused before the characters are checked.
  if (role.empty() || role.size() > 64) return false;
  // The unsigned char cast keeps bytes above 127 from reaching isalnum as negative values.
  for (char c : role)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Returns at least one part and keeps empty ones, so "" gives {""}, "a,,b" gives {"a","","b"} and
// "a," gives {"a",""}. The callers then reject an empty part as a malformed value.
std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

// Decimal digits only (an optional leading minus for signed values), no blanks, in range.
bool ParseInt(const std::string& text, int64_t lo, int64_t hi, int64_t* value) {
  // "+5", " 5", "" and a lone "-" all fail. "-0" gives 0, and "-12" gives -12 when lo allows it.
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  // Capping the input at 12 digits keeps v at or below 999999999999, far inside int64_t, so the
  // loop cannot overflow before the range check.
  if (i >= text.size() || text.size() - i > 12) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  if (negative) v = -v;
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool ParseScale(const std::string& text, float* value) {
  double v = 0;
  if (!ParsePlainDecimal(text, &v)) return false;
  // Both ends are inclusive (40 and 240 pass). The double is narrowed to float only after it is
  // checked.
  if (v < TCliOptions::kMinScale || v > TCliOptions::kMaxScale) return false;
  *value = static_cast<float>(v);
  return true;
}

// Holds references to the caller's options and error string. Each handler either writes its fields
// and returns true, or returns false through Fail with the error set.
class TParser {
public:
  TParser(TCliOptions* options, std::string* error) : o_(*options), error_(*error) {}

  // shown is the option as the user spelled it ("-o" or "--output"), so messages echo that
  // spelling. value is empty for options that take none.
  bool Apply(const TOptDef& def, const std::string& shown, const std::string& value) {
    switch (def.id) {
      case TOpt::kOutput:
        // An empty value can still arrive, as in "--output=" or an empty next argument.
        if (value.empty()) return Fail(shown, "needs a file name");
        // OutputFormatFromPath writes outputFormat only on success, so a refused name leaves the
        // format untouched.
        if (!OutputFormatFromPath(value, &o_.outputFormat))
          return Fail(shown, "'" + value + "' has no known image extension (.png .jpg .jpeg .bmp .tga .tif .tiff)");
        o_.outputPath = value;
        return true;
      case TOpt::kSize: return Size(shown, value);
      case TOpt::kTiling: return Tiling(shown, value);
      case TOpt::kRandomSeed: {
        int64_t v = 0;
        // 0 is excluded because randomSeed 0 means a fresh seed is drawn.
        if (!ParseInt(value, 1, 4294967295LL, &v)) return Fail(shown, "expected 1..4294967295, got '" + value + "'");
        o_.randomSeed = static_cast<uint32_t>(v);
        return true;
      }
      case TOpt::kCount: {
        int64_t v = 0;
        if (!ParseInt(value, 1, TCliOptions::kMaxCount, &v)) return Fail(shown, "expected 1..1000, got '" + value + "'");
        o_.count = static_cast<uint32_t>(v);
        return true;
      }
      case TOpt::kCanvas:
        if (value.empty()) return Fail(shown, "needs a file name");
        o_.canvasPath = value;
        return true;
      case TOpt::kRect: return Rect(shown, value);
      case TOpt::kScale: return Scale(shown, value);
      case TOpt::kNoLight: o_.light = false; return true;
      case TOpt::kColor: o_.color = true; return true;
      case TOpt::kSymmetry: return Symmetry(shown, value);
      case TOpt::kMask:
        // The mask belongs to the last seed seen so far: in "a.png --mask m.png b.png" it masks
        // a.png. A second mask for the same seed is refused.
        if (o_.seeds.empty()) return Fail(shown, "must follow the SEED it belongs to");
        if (!o_.seeds.back().maskPath.empty())
          return Fail(shown, "SEED '" + o_.seeds.back().path + "' already has a mask");
        if (value.empty()) return Fail(shown, "needs a file name");
        o_.seeds.back().maskPath = value;
        return true;
      case TOpt::kMap: return Map(shown, value);
      case TOpt::kCoords: {
        // The initial format is only a placeholder. PNG selects 16-bit output and TIFF selects
        // float, and every other known extension is refused.
        TImageFileFormat format = kFormatPng;
        if (value.empty()) return Fail(shown, "needs a file name");
        if (!OutputFormatFromPath(value, &format) || (format != kFormatPng && format != kFormatTiff))
          return Fail(shown, "'" + value + "' must end in .png (16-bit) or .tif/.tiff (float)");
        o_.coordsPath = value;
        o_.coordsFloat = format == kFormatTiff;
        return true;
      }
      case TOpt::kPattern:
        if (!TPatternPolicy::Parse(value, &o_.pattern))
          return Fail(shown, "expected auto, none, detected or WxH (seed pixels, 0 for no period), got '" + value +
                                 "'");
        return true;
      case TOpt::kQuiet: o_.quiet = true; return true;
      case TOpt::kAnalyze: o_.analyze = true; return true;
      case TOpt::kHelp: o_.help = true; return true;
      case TOpt::kVersion: o_.version = true; return true;
    }
    return false;
  }

  bool Fail(const std::string& shown, const std::string& what) {
    error_ = shown + ": " + what;
    return false;
  }

private:
  bool Size(const std::string& shown, const std::string& value) {
    // The search is done on a lowercased copy, which has the same length, so the index also fits
    // the original. For "640X480", x is 3, w is 640 and h is 480. "x480" fails because ParseInt
    // rejects the empty width.
    const size_t x = Lower(value).find('x');
    int64_t w = 0, h = 0;
    if (x == std::string::npos || !ParseInt(value.substr(0, x), TCliOptions::kMinSide, TCliOptions::kMaxSide, &w) ||
        !ParseInt(value.substr(x + 1), TCliOptions::kMinSide, TCliOptions::kMaxSide, &h))
      return Fail(shown, "expected WxH with each side 32..16384, got '" + value + "'");
    o_.width = static_cast<int32_t>(w);
    o_.height = static_cast<int32_t>(h);
    o_.sizeGiven = true;
    return true;
  }

  bool Tiling(const std::string& shown, const std::string& value) {
    const std::string v = Lower(value);
    // "none" clears all tiling bits.
    if (v == "none") o_.tiling = 0;
    else if (v == "horizontal") o_.tiling = kTilingHorizontal;
    else if (v == "vertical") o_.tiling = kTilingVertical;
    else if (v == "both") o_.tiling = kTilingBoth;
    else return Fail(shown, "expected none, horizontal, vertical or both, got '" + value + "'");
    return true;
  }

  bool Rect(const std::string& shown, const std::string& value) {
    const std::vector<std::string> parts = SplitCommas(value);
    int64_t v[4] = {0, 0, 0, 0};
    bool ok = parts.size() == 4;
    // Each coordinate must lie in ±2147483647, and a missing part such as "1,2,,4" fails on the
    // empty string.
    for (size_t i = 0; ok && i < 4; ++i) ok = ParseInt(parts[i], -2147483647LL, 2147483647LL, &v[i]);
    if (!ok) return Fail(shown, "expected L,T,R,B (four integers), got '" + value + "'");
    // Right and bottom are exclusive, so "10,10,10,20" is empty and refused. Bounds against the
    // canvas are checked later by ResolveCliRect, because the canvas size may come from --canvas.
    if (v[2] <= v[0] || v[3] <= v[1]) return Fail(shown, "the rectangle '" + value + "' is empty");
    o_.rect = {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]), static_cast<int32_t>(v[2]),
               static_cast<int32_t>(v[3])};
    o_.rectGiven = true;
    return true;
  }

  bool Map(const std::string& shown, const std::string& value) {
    if (o_.seeds.empty()) return Fail(shown, "must follow the SEED it belongs to");
    const size_t eq = value.find('=');
    // The split is at the first '=', so the path may itself contain '='. "normal=" is refused
    // here, and "=x.png" is refused by ValidRole as an empty role.
    if (eq == std::string::npos || eq + 1 >= value.size())
      return Fail(shown, "expected ROLE=FILE, got '" + value + "'");
    const std::string role = value.substr(0, eq), path = value.substr(eq + 1);
    if (!ValidRole(role))
      return Fail(shown, "the role '" + role + "' of '" + path + "' may hold only letters, digits, '-' and '_'");
    TCliSeedArg& seed = o_.seeds.back();
    // Roles must be distinct within one seed, so a second "normal" for the same seed fails and
    // names the file that gave the first one.
    for (const TCliMapArg& map : seed.maps)
      if (map.role == role)
        return Fail(shown, "'" + path + "' repeats the role '" + role + "' of SEED '" + seed.path + "' (given by '" +
                               map.path + "')");
    seed.maps.push_back({role, path});
    return true;
  }

  bool Scale(const std::string& shown, const std::string& value) {
    const std::vector<std::string> parts = SplitCommas(value);
    float h = 0, v = 0;
    // parts[0] always exists. "120" sets both scales to 120, "120,80" sets H to 120 and V to 80,
    // and three parts are refused.
    if (parts.size() > 2 || !ParseScale(parts[0], &h) || (parts.size() == 2 && !ParseScale(parts[1], &v)))
      return Fail(shown, "expected H or H,V in percent, each 40..240, got '" + value + "'");
    o_.hScale = h;
    o_.vScale = parts.size() == 2 ? v : h;
    o_.scaleGiven = true;
    return true;
  }

  bool Symmetry(const std::string& shown, const std::string& value) {
    uint32_t mask = 0;
    // The bits are ORed, so repeats are harmless: "horizontal,horizontal" equals "horizontal". An
    // empty value splits to {""} and fails.
    for (const std::string& part : SplitCommas(Lower(value))) {
      if (part == "horizontal") mask |= kFlipHorizontal;
      else if (part == "vertical") mask |= kFlipVertical;
      else if (part == "both") mask |= kFlipBoth;
      else return Fail(shown, "expected a comma list of horizontal, vertical, both, got '" + value + "'");
    }
    o_.flipMask = mask;
    return true;
  }

  TCliOptions& o_;
  std::string& error_;
};

const TOptDef* FindLong(const std::string& name) {
  // The match is exact and case-sensitive, against the name without its leading "--".
  for (const TOptDef& s : kOptionDefs)
    if (name == s.longName) return &s;
  return nullptr;
}

const TOptDef* FindShort(char c) {
  for (const TOptDef& s : kOptionDefs)
    if (s.shortName == c) return &s;
  return nullptr;
}

}  // namespace

// The extension is the text after the last dot, and it counts only when that dot comes after the
// last '/'. So "a.b/out" fails, "out." fails on its empty extension, and "out.PNG" gives PNG.
bool OutputFormatFromPath(const std::string& path, TImageFileFormat* format) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string ext = Lower(path.substr(dot + 1));
  if (ext == "png") *format = kFormatPng;
  else if (ext == "jpg" || ext == "jpeg") *format = kFormatJpeg;
  else if (ext == "bmp") *format = kFormatBmp;
  else if (ext == "tga") *format = kFormatTarga;
  else if (ext == "tif" || ext == "tiff") *format = kFormatTiff;
  else return false;
  return true;
}

// Example: "dir/img.png" with index 2 and count 3 gives "dir/img-2.png". "out" gives "out-2", and
// "a.b/out" gives "a.b/out-2" because a dot before the last slash is ignored.
std::string VariationPath(const std::string& output, uint32_t index, uint32_t count) {
  if (count <= 1) return output;
  const size_t slash = output.rfind('/');
  size_t dot = output.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) dot = output.size();
  return output.substr(0, dot) + "-" + std::to_string(index) + output.substr(dot);
}

uint32_t VariationSeed(uint32_t first, uint32_t index) {
  // The sum is taken modulo 2^32-1 and 0 is mapped to 2^32-1, so the seeds cycle through
  // 1..2^32-1. Examples: first 4294967294 with index 1 gives 0, which becomes 4294967295; first
  // 4294967295 with index 1 gives 1.
  const uint64_t seed = (static_cast<uint64_t>(first) + index) % 0xFFFFFFFFull;  // 1..2^32-1 in turn
  return seed == 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(seed);
}

bool ParseCliOptions(const std::vector<std::string>& args, TCliOptions* options, std::string* error) {
  *options = TCliOptions();
  error->clear();
  TParser parser(options, error);
  bool optionsEnded = false;
  uint32_t given = 0;  // bit per TOpt
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An argument that is shorter than two characters or lacks a leading '-' is a seed, so "-"
    // alone is a seed. After "--", every argument is a seed, even "-x".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      options->seeds.push_back({arg, "", {}});
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const TOptDef* def = nullptr;
    std::string shown, value;
    bool hasValue = false;
    // The long form shows only the part before '=', so "--size=64x64" is reported as "--size". A
    // flag written with "=value" is refused.
    if (arg[1] == '-') {
      const size_t eq = arg.find('=');
      shown = arg.substr(0, eq);
      def = FindLong(shown.substr(2));
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
        hasValue = true;
      }
      if (def && hasValue && !def->takesValue) return parser.Fail(shown, "takes no value");
    } else {
      // The short form treats the rest of the argument as the value: "-s64x64" gives "64x64".
      // Grouped flags such as "-qh" are refused because -q takes no value.
      shown = arg.substr(0, 2);
      def = FindShort(arg[1]);
      if (arg.size() > 2) {
        if (def && !def->takesValue) return parser.Fail(shown, "takes no value (options are given one at a time)");
        value = arg.substr(2);
        hasValue = true;
      }
    }
    if (!def) return parser.Fail(shown, "unknown option");
    // Each option once (a mask belongs to its seed and checks that itself): a second value
    // would silently win over the first.
    if (def->id != TOpt::kMask && def->id != TOpt::kMap) {
      const uint32_t bit = 1u << static_cast<uint32_t>(def->id);
      if (given & bit) return parser.Fail(shown, "is given more than once");
      given |= bit;
    }
    if (def->takesValue && !hasValue) {
      if (i + 1 >= args.size()) return parser.Fail(shown, "needs a value");
      // The next argument is taken as the value even when it starts with '-', so "-o -x.png" sets
      // the output to "-x.png".
      value = args[++i];
    }
    if (!parser.Apply(*def, shown, value)) return false;
    // --help and --version end the parse at once, so later arguments go unchecked and neither a
    // seed nor --output is required.
    if (options->help || options->version) return true;
  }
  if (options->seeds.empty()) return parser.Fail("SEED", "at least one seed image is needed");
  // --analyze writes nothing, so only that mode may leave out --output.
  if (!options->analyze && options->outputPath.empty()) return parser.Fail("--output", "is required");
  return true;
}

bool ResolveCliRect(const TCliOptions& options, int32_t canvasWidth, int32_t canvasHeight, TRect* rect,
                    std::string* error) {
  if (!options.rectGiven) {
    *rect = {0, 0, canvasWidth, canvasHeight};
    return true;
  }
  const TRect& r = options.rect;
  // Example: on a 1024x1024 canvas, "0,0,1025,10" fails because right exceeds the width, while
  // "0,0,1024,10" passes.
  if (r.left < 0 || r.top < 0 || r.right > canvasWidth || r.bottom > canvasHeight || r.IsEmpty()) {
    *error = "--rect: " + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + " does not lie inside the " + std::to_string(canvasWidth) + "x" +
             std::to_string(canvasHeight) + " canvas";
    return false;
  }
  *rect = r;
  return true;
}
