/*
 * Turns the procedure's raw parameters into a checked TGimpCall. The run mode and tiling are
 * range-checked, the random seed is reinterpreted as unsigned, the seeds text is split into
 * trimmed non-empty lines, and the options text is passed to its own parser. *call is assigned
 * only after every check passes, so a failure leaves the caller's call untouched.
 */
#include "gimp/exchange/TGimpCall.h"

#include <cctype>

#include "ui/TGenerationTarget.h"

namespace {

// The cast to unsigned char keeps isspace defined for bytes above 127; "  a.png \r" trims to
// "a.png".
std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Using <= lets an empty text pass through the loop once; "a\n\n b " yields ["a", "b"].
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    const std::string line = Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool TGimpCall::FromParameters(int32_t runMode, const char* seedsText, int32_t tiling, int32_t randomSeed,
                               const char* optionsText, TGimpCall* call, std::string* error) {
  TGimpCall parsed;
  if (runMode < static_cast<int32_t>(TGimpRunMode::kInteractive) ||
      runMode > static_cast<int32_t>(TGimpRunMode::kLastValues)) {
    *error = "run-mode: expected 0 (interactive), 1 (non-interactive) or 2 (with last values), got " +
             std::to_string(runMode);
    return false;
  }
  parsed.mode = static_cast<TGimpRunMode>(runMode);
  if (tiling < 0 || tiling > kMaxTilingChoice) {
    *error = "tiling: expected 0 (none), 1 (horizontal), 2 (vertical) or 3 (both), got " + std::to_string(tiling);
    return false;
  }
  parsed.tilingChoice = tiling;
  // The bits are kept as they are: -1 becomes 4294967295.
  parsed.randomSeed = static_cast<uint32_t>(randomSeed);
  parsed.seeds = Lines(seedsText ? seedsText : "");
  if (!TGimpSeedOptions::Parse(optionsText ? optionsText : "", &parsed.options, error)) return false;
  *call = parsed;
  return true;
}

// The mapping from choice to bits is TGenerationTarget's, the same one the editor uses.
uint32_t TGimpCall::TilingFlags() const { return TGenerationTarget::TilingFlags(tilingChoice); }
