#pragma once
// One call of the procedure with its parameters checked: how it runs, the seed files, the tiling,
// the random seed and the seed options.
#include <cstdint>
#include <string>
#include <vector>

#include "gimp/exchange/TGimpSeedOptions.h"

// The host's run modes, with its values.
enum class TGimpRunMode : int32_t {
  kInteractive = 0,     // the editor dialog
  kNonInteractive = 1,  // a script: the parameters as given, no window
  kLastValues = 2,      // the last seeds and settings again, with a fresh random seed
};

struct TGimpCall {
  // The tiling parameter: 0 none, 1 horizontal, 2 vertical, 3 both (as the editor's tiling choice).
  static constexpr int32_t kMaxTilingChoice = 3;

  TGimpRunMode mode = TGimpRunMode::kInteractive;
  std::vector<std::string> seeds;  // empty: the seeds of the last use
  int32_t tilingChoice = 3;
  uint32_t randomSeed = 0;  // 0: a fresh one
  TGimpSeedOptions options;

  // From the procedure's parameters. seedsText holds one path per line (blank lines and blanks
  // around a path are ignored; null reads as empty). The random seed's 32 bits are taken as they
  // are, so every value a script may pass is a seed. False with *error for a bad run mode, tiling
  // or options text.
  static bool FromParameters(int32_t runMode, const char* seedsText, int32_t tiling, int32_t randomSeed,
                             const char* optionsText, TGimpCall* call, std::string* error);

  // Tiling bits of the generation (kTiling*).
  uint32_t TilingFlags() const;
};
