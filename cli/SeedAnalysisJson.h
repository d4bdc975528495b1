#pragma once
// One line of --analyze output: what the seed preparation decided for a seed, as a JSON object.
#include <string>

struct TSeed;

// file is the name as given on the command line (UTF-8). Fields: file, sourceSize [w, h],
// skewAngle (degrees), quad [[x, y] x4: top-left, top-right, bottom-left, bottom-right, source
// pixels], straightSize [w, h], repeatCell [left, top, right, bottom] (straightened pixels),
// periods [x, y] (scaled pixels, as the engine gets them; 0 without a pattern),
// needsGridPattern, pattern (the period used: "none", "detected" or "given"), patternReason,
// hScale, vScale (percent), scaledSize [w, h], light {on, explained (share of the large-scale
// brightness a smooth lighting field explains), spread (its brightest over its darkest, minus
// 1), follows (how the texture's contrast follows the field: about 1 for lighting), removed
// (share of the field taken out)}, companions [{role, file, channels (1 grey, 3 RGB), bits (8,
// 16, 32 for float), scaledSize}]. No line break at the end.
std::string SeedAnalysisJson(const std::string& file, const TSeed& seed, float skewAngle, const std::string& patternUsed,
                             const std::string& patternReason);

// text as a JSON string literal, quotes included.
std::string JsonString(const std::string& text);
