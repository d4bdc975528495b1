#pragma once
// Command line of the generator: what to read, what to make and where to write it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/engine/TGenerationRequest.h"
#include "core/image/ImageTypes.h"
#include "core/image/TBitmap3.h"
#include "core/seed/TPatternPolicy.h"

// A companion map of a seed: its role and file.
struct TCliMapArg {
  std::string role;
  std::string path;
};

// One seed argument and the exclusion mask and companion maps that followed it.
struct TCliSeedArg {
  std::string path;
  std::string maskPath;  // empty: no mask
  std::vector<TCliMapArg> maps;
};

struct TCliOptions {
  static constexpr int32_t kMinSide = 32;
  static constexpr int32_t kMaxSide = 16384;
  static constexpr float kMinScale = 40.0f;
  static constexpr float kMaxScale = 240.0f;
  static constexpr uint32_t kMaxCount = 1000;

  std::vector<TCliSeedArg> seeds;
  std::string outputPath;
  TImageFileFormat outputFormat = kFormatPng;
  int32_t width = 1024, height = 1024;
  bool sizeGiven = false;
  uint32_t tiling = kTilingBoth;  // kTiling* bits
  uint32_t randomSeed = 0;  // 0: draw one
  std::string canvasPath;
  TRect rect;  // empty: the whole canvas
  bool rectGiven = false;
  float hScale = 0, vScale = 0;
  bool scaleGiven = false;
  bool light = true;
  bool color = false;
  uint32_t flipMask = 0;
  TPatternChoice pattern;  // auto unless --pattern says otherwise
  uint32_t count = 1;  // variations; more than one: OUT-1.ext ... OUT-N.ext
  std::string coordsPath;  // empty: no coordinate map
  bool coordsFloat = false;  // TIFF of floats rather than 16-bit PNG
  bool quiet = false;
  bool analyze = false;
  bool help = false;
  bool version = false;
};

// Parses the arguments after the program name. False with *error naming the bad option (the
// caller prints it and the usage) on any mistake. --help and --version succeed at once.
bool ParseCliOptions(const std::vector<std::string>& args, TCliOptions* options, std::string* error);

// The file of variation index (1..count) of output: output itself for a single one, otherwise
// the name with "-index" before its extension (out.png: out-1.png, out-2.png, ...).
std::string VariationPath(const std::string& output, uint32_t index, uint32_t count);

// Random seed of variation index (0-based) after the first one's: first + index, skipping 0 (which
// asks for a fresh seed) where it wraps.
uint32_t VariationSeed(uint32_t first, uint32_t index);

// Writer format for a file name's extension (.png .jpg .jpeg .bmp .tga .tif .tiff, any case).
bool OutputFormatFromPath(const std::string& path, TImageFileFormat* format);

// The rectangle to generate on a canvas of the given size: the whole canvas without --rect. False
// with *error when the given rectangle is empty or leaves the canvas.
bool ResolveCliRect(const TCliOptions& options, int32_t canvasWidth, int32_t canvasHeight, TRect* rect,
                    std::string* error);

extern const char* const kCliUsage;
extern const char* const kCliVersion;
