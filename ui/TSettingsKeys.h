/*
 * Gathers the settings' key names as compile-time strings so that each one is spelled in a single
 * place. TSettingsStore passes the plain names to its reads and writes, and it fills the indexed
 * patterns through SeedKey and CornerKey. Renaming a string here makes any value stored under the
 * old name unreachable.
 */
#pragma once
// Names of the persistent settings. Indexed names are printf patterns: "%u" is the seed index; in the
// corner names the first "%u" is the corner (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right),
// the second the seed index.

struct TSettingsKeys {
  // Application names; each deliverable keeps its own settings.
  static constexpr const char* kStandaloneApp = "TessaranApp";
  // AppName picks one of these two; UserFile and SystemFile build the file names from it.
  static constexpr const char* kPluginApp = "Tessaran";

  // Read together by ReadWindowPlacement, which fails unless all four parse.
  static constexpr const char* kWindowPosX = "WindowPosX";
  static constexpr const char* kWindowPosY = "WindowPosY";
  static constexpr const char* kWindowWidth = "WindowWidth";
  static constexpr const char* kWindowHeight = "WindowHeight";

  // Only ever read, with the system-wide file behind the user's.
  static constexpr const char* kBaseDirectory = "BaseDirectory";

  // Read by both ReadStartCanvasSize and ReadLastCanvasSize, under different upper limits.
  static constexpr const char* kLastCanvasWidth = "LastCanvasWidth";
  static constexpr const char* kLastCanvasHeight = "LastCanvasHeight";
  static constexpr const char* kLastCanvasLoadFolder = "LastCanvasLoadFolder";
  static constexpr const char* kLastCanvasSaveFolder = "LastCanvasSaveFolder";
  static constexpr const char* kLastSeedFolder = "LastSeedFolder";

  static constexpr const char* kTiling = "Tiling";
  static constexpr const char* kRightSideGrowable = "RightSideGrowable";
  static constexpr const char* kLastPatternGridAutoShow = "LastPatternGridAutoShow";
  static constexpr const char* kLastStraightenAutoShow = "LastStraightenAutoShow";
  static constexpr const char* kLastStartSelection = "LastStartSelection";

  // kDialogKeys lists these in left, top, width, height order, and the reads and writes index that
  // order.
  static constexpr const char* kLastPatternGridLeft = "LastPatternGridLeft";
  static constexpr const char* kLastPatternGridTop = "LastPatternGridTop";
  static constexpr const char* kLastPatternGridWidth = "LastPatternGridWidth";
  static constexpr const char* kLastPatternGridHeight = "LastPatternGridHeight";
  static constexpr const char* kLastStraightenLeft = "LastStraightenLeft";
  static constexpr const char* kLastStraightenTop = "LastStraightenTop";
  static constexpr const char* kLastStraightenWidth = "LastStraightenWidth";
  static constexpr const char* kLastStraightenHeight = "LastStraightenHeight";

  // Per-seed names.
  static constexpr const char* kLastSeedFilename = "LastSeedFilename%u";
  // Scales and repeat coordinates are stored as the integer holding their float bits.
  static constexpr const char* kLastSeedHScale = "LastSeedHScale%u";
  static constexpr const char* kLastSeedVScale = "LastSeedVScale%u";
  static constexpr const char* kLastSeedScaleLocked = "LastSeedScaleLocked%u";
  static constexpr const char* kLastSeedScaleSnap = "LastSeedScaleSnap%u";
  // Two %u fields: CornerKey fills in the corner first, so corner 2 of seed 0 is "LastSeedQ2X0".
  static constexpr const char* kLastSeedQX = "LastSeedQ%uX%u";
  static constexpr const char* kLastSeedQY = "LastSeedQ%uY%u";
  static constexpr const char* kLastSeedRepeatLeft = "LastSeedRepeatLeft%u";
  static constexpr const char* kLastSeedRepeatTop = "LastSeedRepeatTop%u";
  static constexpr const char* kLastSeedRepeatRight = "LastSeedRepeatRight%u";
  static constexpr const char* kLastSeedRepeatBottom = "LastSeedRepeatBottom%u";
  static constexpr const char* kLastSeedYBalance = "LastSeedYBalance%u";
  static constexpr const char* kLastSeedCCBalance = "LastSeedCCBalance%u";
  // Read back only when it lies within 0..kFlipMaskBits; otherwise the default stays.
  static constexpr const char* kLastSeedFlipMask = "LastSeedFlipMask%u";
};
