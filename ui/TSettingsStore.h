#pragma once
// Per-user settings of one application, kept between runs.
//
// The store wraps one wxConfigBase that it owns. The ordinary store is a wxFileConfig over the user's
// file ("~/.TessaranApp" for the standalone program, "~/.Tessaran" for the plug-in); the base
// directory is read with the system-wide file ("/etc/TessaranApp.conf", "/etc/Tessaran.conf") behind
// it. Every write reaches the file at once. Two stores open on the same file do not see each other's
// writes, so while a store is open, write through it rather than through a short-lived one.
//
// Stored values are outside input: a missing, unparsable or out-of-range value reads as the default
// (read with default) or leaves the variable unchanged (Try... reads), and an unreadable or corrupt
// file behaves like an empty one. Integers are signed 32-bit decimal texts, booleans 0 and 1, floats
// the integer holding their 32-bit pattern.
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "core/seed/TSeedSanitizer.h"
#include "ui/TSavedSeed.h"

class wxConfigBase;

class TSettingsStore {
public:
  static constexpr int32_t kDefaultCanvasSize = 1024;
  static constexpr int32_t kMinCanvasSize = 32;
  static constexpr int32_t kMaxCanvasSize = 16384;
  // A larger stored canvas is not restored at start-up.
  static constexpr int32_t kMaxStartCanvasSize = 2048;
  // Smallest main window width and height restored.
  static constexpr int32_t kMinWindowSize = 150;
  // Window coordinates and sizes the window system can take.
  static constexpr int32_t kMinWindowPos = -32768;
  static constexpr int32_t kMaxWindowPos = 32767;
  static constexpr int32_t kMaxWindowSize = 32767;
  // The base directory must leave room for its terminator in a 260-unit buffer.
  static constexpr size_t kMaxBaseDirectoryLength = 259;
  // Restored seed scales, in percent. Snapping may leave a scale outside 40 to 240, so the accepted
  // range is wider; anything beyond it is not a scale the program produced.
  static constexpr float kMinStoredScale = TSeedSanitizer::kMinRestoredScale;
  static constexpr float kMaxStoredScale = TSeedSanitizer::kMaxRestoredScale;
  // Largest magnitude of a restored repeat-cell coordinate (pixels; floats stop being exact here).
  static constexpr float kMaxRepeatCoordinate = 16777216.0f;

  enum TDialogKind { kPatternGridDialog, kStraightenDialog };

  // The user's store of the standalone program (true) or the plug-in (false).
  explicit TSettingsStore(bool standalone);
  // A store over an explicit user file; a non-empty systemFile is read (never written) behind it.
  TSettingsStore(const wxString& userFile, const wxString& systemFile);
  // A store over a configuration object made by the caller; the store takes it over.
  explicit TSettingsStore(std::unique_ptr<wxConfigBase> config);
  ~TSettingsStore();
  TSettingsStore(const TSettingsStore&) = delete;
  TSettingsStore& operator=(const TSettingsStore&) = delete;

  // False when the configuration object could not be created; reads then give defaults and writes fail.
  bool IsOpen() const { return config_ != nullptr; }

  static const char* AppName(bool standalone);
  static wxString UserFile(const wxString& appName);
  static wxString SystemFile(const wxString& appName);

  // Read with default.
  int32_t ReadInt(const wxString& key, int32_t defaultValue) const;
  bool ReadBool(const wxString& key, bool defaultValue) const;
  wxString ReadText(const wxString& key, const wxString& defaultValue) const;
  float ReadFloat(const wxString& key, float defaultValue) const;
  // The default also replaces a value outside lo..hi.
  int32_t ReadIntInRange(const wxString& key, int32_t defaultValue, int32_t lo, int32_t hi) const;

  // Read without default: true when the key exists and holds a valid value; otherwise false and the
  // variable is left unchanged. A float must be finite.
  bool TryReadInt(const wxString& key, int32_t& value) const;
  bool TryReadBool(const wxString& key, bool& value) const;
  bool TryReadText(const wxString& key, wxString& value) const;
  bool TryReadFloat(const wxString& key, float& value) const;

  // Writes; true when the value reached the file.
  bool WriteInt(const wxString& key, int32_t value);
  bool WriteBool(const wxString& key, bool value);
  bool WriteText(const wxString& key, const wxString& value);
  bool WriteFloat(const wxString& key, float value);

  // Settings with a fixed set of values.
  int32_t ReadTiling() const;               // 0 None, 1 Horizontal, 2 Vertical, 3 Both; default 3
  int32_t ReadPatternGridAutoShow() const;  // 0, 1 or 2; default 0
  int32_t ReadStraightenAutoShow() const;   // 0 or 1; default 0
  int32_t ReadStartSelection() const;       // 0, 1 or 2; default 0

  // Canvas size for a canvas created at start-up: 1024 x 1024 unless both lie within 32..2048.
  void ReadStartCanvasSize(int32_t& width, int32_t& height) const;
  // Canvas size last chosen: 1024 x 1024 unless both lie within 32..16384.
  void ReadLastCanvasSize(int32_t& width, int32_t& height) const;
  bool WriteLastCanvasSize(int32_t width, int32_t height);

  // Placement of the pattern grid or straighten dialog: true when a usable rectangle is stored
  // (width and height positive); the outputs are changed only then.
  bool ReadDialogPlacement(TDialogKind dialog, int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
  bool WriteDialogPlacement(TDialogKind dialog, int32_t x, int32_t y, int32_t width, int32_t height);

  // Main window placement: true only when all four keys hold usable values; width and height are
  // raised to at least 150. The outputs are changed only on success.
  bool ReadWindowPlacement(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
  bool WriteWindowPlacement(int32_t x, int32_t y, int32_t width, int32_t height);
  // The same through a short-lived store of the application.
  static bool ReadWindowPlacement(int32_t& x, int32_t& y, int32_t& width, int32_t& height, bool standalone);
  static bool WriteWindowPlacement(int32_t x, int32_t y, int32_t width, int32_t height, bool standalone);

  // Installation folder, empty when absent or too long for its buffers. Never written by the program.
  wxString ReadBaseDirectory() const;
  // Through a short-lived store with the system-wide file behind the user's.
  static wxString ReadBaseDirectory(bool standalone);

  // Saved seed at an index. The seed is first reset to the defaults of TSavedSeed; false when the
  // list ends there (no name, an empty name, or a name too long for a seed record). Each other key
  // that exists with a valid value replaces its default.
  bool ReadSavedSeed(uint32_t index, TSavedSeed& seed) const;
  bool WriteSavedSeed(uint32_t index, const TSavedSeed& seed);
  // Stores the seeds that have a file (skipping names that are empty, contain '*' or are longer than a
  // seed record holds) at indices 0, 1, ... and an empty name after the last; stores nothing when no
  // seed has a file. Returns the number of seeds stored, or -1 when a write failed.
  int32_t WriteSeedList(const std::vector<TSavedSeed>& seeds);

  // Float storage: the integer holding the float's 32-bit pattern, and back.
  static int32_t FloatToBits(float value);
  static float BitsToFloat(int32_t bits);

  // Key from an indexed name pattern of TSettingsKeys.
  static wxString SeedKey(const char* pattern, uint32_t index);
  static wxString CornerKey(const char* pattern, uint32_t corner, uint32_t index);

private:
  bool WriteValue(const wxString& key, const wxString& text);
  bool WriteIntValue(const wxString& key, int32_t value);
  bool WriteSeedValues(uint32_t index, const TSavedSeed& seed);
  bool Commit();

  std::unique_ptr<wxConfigBase> config_;
};
