#pragma once
// Identifiers of the editor panel's controls, timers and reports. Child windows report to the
// panel with their own identifier as the Notify code.

struct TPanelIds {
  static constexpr int kStaticText = 5105;  // every plain label without a handler

  // Right side toggle and links.
  static constexpr int kRightSideToggle = 201;
  static constexpr int kHelpLink = 202;
  static constexpr int kAboutLink = 203;
  static constexpr int kLogo = 204;

  // Seeds.
  static constexpr int kSeedList = 210;
  static constexpr int kSeedEdit = 211;
  static constexpr int kCanvas = 212;
  static constexpr int kAddFromClipboard = 220;
  static constexpr int kFindSeedsOnline = 221;
  static constexpr int kAdd = 222;
  static constexpr int kAddFromFile = 223;
  static constexpr int kDel = 224;
  // A seed's maps (the seed list's context menu): add, remove all, remove one (first + index).
  static constexpr int kAddSeedMaps = 225;
  static constexpr int kRemoveSeedMaps = 226;
  static constexpr int kRemoveSeedMapFirst = 5200;
  static constexpr int kRemoveSeedMapLast = 5299;

  // Seed controls.
  static constexpr int kLight = 230;
  static constexpr int kColor = 231;
  static constexpr int kEqualizeLabel = 232;
  static constexpr int kStraightenEdit = 240;
  static constexpr int kStraightenLabel = 241;
  static constexpr int kPatternEdit = 248;
  static constexpr int kPatternLabel = 249;
  static constexpr int kWidthSlider = 250;
  static constexpr int kWidthLabel = 251;
  static constexpr int kWidthPercent = 252;
  static constexpr int kHeightSlider = 253;
  static constexpr int kHeightLabel = 254;
  static constexpr int kHeightPercent = 255;
  static constexpr int kScaleLock = 256;
  static constexpr int kSnap = 257;
  static constexpr int kPatternInfo = 258;
  static constexpr int kScaleLabel = 259;
  static constexpr int kSymmetryLabel = 260;
  static constexpr int kFlipHorizontal = 261;
  static constexpr int kFlipVertical = 262;
  static constexpr int kFlipBoth = 263;

  // History, zoom, generation.
  static constexpr int kUndo = 270;
  static constexpr int kRedo = 271;
  static constexpr int kZoomIn = 280;
  static constexpr int kZoomOut = 281;
  static constexpr int kZoomOne = 282;
  static constexpr int kZoomFit = 283;
  static constexpr int kFullScreen = 284;
  static constexpr int kGenerate = 290;
  static constexpr int kTiling = 291;
  static constexpr int kTilingLabel = 292;
  static constexpr int kMapChoice = 293;

  // Plug-in dialog buttons.
  static constexpr int kDone = 5100;
  static constexpr int kCancel = 5101;

  // Timers.
  static constexpr int kDropTimer = 1997;
  static constexpr int kSeedApplyTimer = 1998;
  static constexpr int kProgressTimer = 1999;
};
