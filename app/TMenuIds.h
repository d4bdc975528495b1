#pragma once
// Identifiers of the main window's menu items. The File, Edit, View and Seed items keep their
// numbers; the toolkit reserves 4999..5999 for its stock items (open, exit, help, about, OK),
// which carry stock labels, pictures and default handlers, so the Help items and Exit live at
// 6000 and above instead. No settings or other program depend on these numbers.
struct TMenuIds {
  static constexpr int kNewCanvas = 1000;
  static constexpr int kLoadCanvas = 1100;
  static constexpr int kLoadCanvasFromClipboard = 1200;
  static constexpr int kGenerate = 1250;
  static constexpr int kGenerateCurrentSeed = 1251;
  static constexpr int kSaveCanvas = 1300;
  static constexpr int kSaveCanvasAs = 1400;
  static constexpr int kCopyCanvas = 1500;
  static constexpr int kExit = 1900;
  static constexpr int kUndo = 2000;
  static constexpr int kRedo = 2100;
  static constexpr int kZoomOne = 3000;
  static constexpr int kZoomIn = 3100;
  static constexpr int kZoomOut = 3200;
  static constexpr int kZoomFit = 3300;
  static constexpr int kFullScreen = 3400;
  static constexpr int kAddSeedFromFile = 4000;
  static constexpr int kAddSeedFromClipboard = 4100;
  static constexpr int kFindSeedsOnline = 4200;
  static constexpr int kUseLastSeeds = 4300;
  static constexpr int kDeleteSeed = 4400;
  static constexpr int kDeleteAllSeeds = 4500;
  static constexpr int kAddSeedMaps = 4600;
  static constexpr int kRemoveSeedMaps = 4700;
  static constexpr int kQuickHelp = 6000;
  static constexpr int kHelp = 6009;
  static constexpr int kAbout = 6014;
  static constexpr int kOnlineSupport = 6100;
  static constexpr int kCheckForUpdates = 6200;
  static constexpr int kHome = 6400;

  // The range the one update handler covers; the Help items start at kQuickHelp.
  static constexpr int kFirst = kNewCanvas;
  static constexpr int kLast = kHome;
  static constexpr int kFirstHelp = kQuickHelp;
};
