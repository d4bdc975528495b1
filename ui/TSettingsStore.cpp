/*
 * Persists the program's settings as text through one owned wxConfigBase and turns that text into
 * typed values only after strict checks. Reads are layered: TryReadText fetches the raw text,
 * TryReadInt parses it with ParseInt32, and the bool, float and domain readers build on that. Each
 * of them leaves its output untouched on failure, while the Read... forms start from the default.
 * Writes are split in two: WriteValue and WriteIntValue only stage a value, and Commit flushes the
 * file. Each public write stages all of its values and then commits once. Toolkit log output is
 * muted around every access to the configuration.
 */
#include "ui/TSettingsStore.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/strconv.h>
#include <wx/utils.h>

#include "ui/TSettingsKeys.h"

namespace {

// Strict signed 32-bit decimal: optional surrounding white space and sign, digits only.
bool ParseInt32(const wxString& raw, int32_t& out) {
  // Trim changes the string in place, so the caller's text is copied first.
  wxString text = raw;
  text.Trim(true).Trim(false);
  const size_t n = text.length();
  size_t i = 0;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // An empty text or a lone sign has no digits and is refused.
  if (i == n) return false;
  int64_t value = 0;
  for (; i < n; ++i) {
    // The full code point is compared, so non-ASCII digits and any other character fail the parse.
    const wxUint32 c = text[i].GetValue();
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<int64_t>(c - '0');
    // Stopping once the magnitude passes 2^31 keeps the 64-bit accumulator from overflowing on
    // long digit strings. 2147483648 itself still passes so that "-2147483648" can be read.
    if (value > 2147483648LL) return false;
  }
  if (negative) value = -value;
  // Example: "2147483648" reaches here as 2147483648 and is refused; with a minus sign it becomes
  // INT32_MIN and is kept.
  if (value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<int32_t>(value);
  return true;
}

// Both bounds are inclusive.
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Row 0 serves the pattern grid dialog and row 1 the straighten dialog; the columns are left, top,
// width, height.
const char* const kDialogKeys[2][4] = {
    {TSettingsKeys::kLastPatternGridLeft, TSettingsKeys::kLastPatternGridTop, TSettingsKeys::kLastPatternGridWidth,
     TSettingsKeys::kLastPatternGridHeight},
    {TSettingsKeys::kLastStraightenLeft, TSettingsKeys::kLastStraightenTop, TSettingsKeys::kLastStraightenWidth,
     TSettingsKeys::kLastStraightenHeight},
};

bool TryReadScale(const TSettingsStore& store, const wxString& key, float& value) {
  float v = 0.0f;
  if (!store.TryReadFloat(key, v)) return false;
  // The negated form also refuses NaN, though TryReadFloat already turns non-finite values away.
  if (!(v >= TSettingsStore::kMinStoredScale && v <= TSettingsStore::kMaxStoredScale)) return false;
  value = v;
  return true;
}

bool TryReadRepeat(const TSettingsStore& store, const wxString& key, float& value) {
  float v = 0.0f;
  if (!store.TryReadFloat(key, v)) return false;
  // 16777216 is 2^24; a larger magnitude, or NaN, fails the test.
  if (!(std::fabs(v) <= TSettingsStore::kMaxRepeatCoordinate)) return false;
  value = v;
  return true;
}

// A corner coordinate is a pixel position or the far-edge marker.
bool TryReadCorner(const TSettingsStore& store, const wxString& key, int32_t& value) {
  int32_t v = 0;
  // Only a lower bound is checked: values below kFarEdge are refused, and any larger one is kept.
  if (!store.TryReadInt(key, v) || v < TSeedSettings::kFarEdge) return false;
  value = v;
  return true;
}

// The file parser asserts on an entry without a name; a damaged file must not bring up assertion
// messages, so they are muted while one is read.
class AssertionsMuted {
public:
  // Installing a null handler stops assertion reports; the destructor puts the earlier handler
  // back. Copying is forbidden, so that handler is restored exactly once.
  AssertionsMuted() : previous_(wxSetAssertHandler(nullptr)) {}
  ~AssertionsMuted() { wxSetAssertHandler(previous_); }
  AssertionsMuted(const AssertionsMuted&) = delete;
  AssertionsMuted& operator=(const AssertionsMuted&) = delete;

private:
  wxAssertHandler_t previous_;
};

std::unique_ptr<wxConfigBase> OpenFileConfig(const wxString& userFile, const wxString& systemFile) {
  // Unreadable or malformed lines are reported through the toolkit's log and skipped; the rest of
  // the file is still read.
  wxLogNull quiet;
  // Both guards last until the function returns, so they cover the parsing done while the
  // wxFileConfig is constructed.
  AssertionsMuted mute;
  // The names are used as given (relative ones from the working folder); the toolkit's own folder
  // lookup is not needed.
  long style = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_RELATIVE_PATH;
  // The system-wide file is attached only when a name is given.
  if (!systemFile.empty()) style |= wxCONFIG_USE_GLOBAL_FILE;
  // Always UTF-8: bytes that are not valid UTF-8 are carried through unchanged instead of switching
  // the whole file to another encoding, which could leave it unreadable after the next write.
  const wxMBConvUTF8 utf8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
  // std::nothrow gives null instead of throwing, and the store then reports IsOpen false.
  auto* file = new (std::nothrow) wxFileConfig(wxEmptyString, wxEmptyString, userFile, systemFile, style, utf8);
  // The mask 0077 denies group and others any access to files the configuration creates.
  if (file) file->SetUmask(0077);  // the file lists the user's folders and images
  return std::unique_ptr<wxConfigBase>(file);
}

}  // namespace

// Opens the chosen application's user file with no system-wide file behind it.
TSettingsStore::TSettingsStore(bool standalone) : TSettingsStore(UserFile(AppName(standalone)), wxString()) {}

TSettingsStore::TSettingsStore(const wxString& userFile, const wxString& systemFile)
    : TSettingsStore(OpenFileConfig(userFile, systemFile)) {}

// A null configuration is accepted: every read then fails and every write returns false.
TSettingsStore::TSettingsStore(std::unique_ptr<wxConfigBase> config) : config_(std::move(config)) {
  if (!config_) return;
  // Values are taken literally: a stored "$HOME" stays "$HOME".
  config_->SetExpandEnvVars(false);
  // Without this, reading a missing key with a default could record that default in the file.
  config_->SetRecordDefaults(false);
  // Keys are looked up from the root group.
  config_->SetPath("/");
}

TSettingsStore::~TSettingsStore() {
  // Destroying the configuration may write the file, and any messages from that are kept out of
  // the log.
  wxLogNull quiet;
  config_.reset();
}

const char* TSettingsStore::AppName(bool standalone) {
  return standalone ? TSettingsKeys::kStandaloneApp : TSettingsKeys::kPluginApp;
}

wxString TSettingsStore::UserFile(const wxString& appName) {
  wxString home = wxGetHomeDir();
  // Example: home "/home/u" and app "Tessaran" give "/home/u/.Tessaran"; an empty home gives
  // ".Tessaran", relative to the working folder.
  if (!home.empty() && !wxEndsWithPathSeparator(home)) home += wxFILE_SEP_PATH;
  return home + "." + appName;
}

wxString TSettingsStore::SystemFile(const wxString& appName) { return "/etc/" + appName + ".conf"; }

int32_t TSettingsStore::ReadInt(const wxString& key, int32_t defaultValue) const {
  // Starting from the default works because the Try... calls leave their output untouched when
  // they fail.
  int32_t v = defaultValue;
  TryReadInt(key, v);
  return v;
}

bool TSettingsStore::ReadBool(const wxString& key, bool defaultValue) const {
  bool v = defaultValue;
  TryReadBool(key, v);
  return v;
}

wxString TSettingsStore::ReadText(const wxString& key, const wxString& defaultValue) const {
  wxString v = defaultValue;
  TryReadText(key, v);
  return v;
}

float TSettingsStore::ReadFloat(const wxString& key, float defaultValue) const {
  float v = defaultValue;
  TryReadFloat(key, v);
  return v;
}

int32_t TSettingsStore::ReadIntInRange(const wxString& key, int32_t defaultValue, int32_t lo, int32_t hi) const {
  int32_t v = 0;
  // The default itself is not checked against lo..hi.
  if (!TryReadInt(key, v) || !InRange(v, lo, hi)) return defaultValue;
  return v;
}

bool TSettingsStore::TryReadText(const wxString& key, wxString& value) const {
  if (!config_) return false;
  // Keeps any message the read logs out of the toolkit's log.
  wxLogNull quiet;
  wxString text;
  // Read returns false when the key is absent, and value is then left as it was.
  if (!config_->Read(key, &text)) return false;
  value = text;
  return true;
}

bool TSettingsStore::TryReadInt(const wxString& key, int32_t& value) const {
  wxString text;
  int32_t v = 0;
  if (!TryReadText(key, text) || !ParseInt32(text, v)) return false;
  value = v;
  return true;
}

bool TSettingsStore::TryReadBool(const wxString& key, bool& value) const {
  int32_t v = 0;
  if (!TryReadInt(key, v)) return false;
  // Any nonzero integer reads as true; text such as "true" fails the parse and leaves value
  // unchanged.
  value = v != 0;
  return true;
}

bool TSettingsStore::TryReadFloat(const wxString& key, float& value) const {
  int32_t bits = 0;
  if (!TryReadInt(key, bits)) return false;
  // Example: 1065353216 is the bit pattern of 1.0f. The patterns of infinities and NaNs are
  // refused.
  const float v = BitsToFloat(bits);
  if (!std::isfinite(v)) return false;
  value = v;
  return true;
}

// Stages the value only; nothing reaches the file until Commit.
bool TSettingsStore::WriteValue(const wxString& key, const wxString& text) {
  if (!config_) return false;
  wxLogNull quiet;
  return config_->Write(key, text);
}

bool TSettingsStore::WriteIntValue(const wxString& key, int32_t value) {
  // The long cast matches %ld on platforms where long is wider than 32 bits.
  return WriteValue(key, wxString::Format("%ld", static_cast<long>(value)));
}

bool TSettingsStore::Commit() {
  if (!config_) return false;
  wxLogNull quiet;
  return config_->Flush();
}

bool TSettingsStore::WriteInt(const wxString& key, int32_t value) {
  const bool written = WriteIntValue(key, value);
  // Commit is evaluated first so the flush happens even when the write failed; written && Commit()
  // would skip it.
  return Commit() && written;
}

bool TSettingsStore::WriteBool(const wxString& key, bool value) { return WriteInt(key, value ? 1 : 0); }

bool TSettingsStore::WriteText(const wxString& key, const wxString& value) {
  const bool written = WriteValue(key, value);
  return Commit() && written;
}

bool TSettingsStore::WriteFloat(const wxString& key, float value) { return WriteInt(key, FloatToBits(value)); }

int32_t TSettingsStore::ReadTiling() const { return ReadIntInRange(TSettingsKeys::kTiling, 3, 0, 3); }

int32_t TSettingsStore::ReadPatternGridAutoShow() const {
  return ReadIntInRange(TSettingsKeys::kLastPatternGridAutoShow, 0, 0, 2);
}

int32_t TSettingsStore::ReadStraightenAutoShow() const {
  return ReadIntInRange(TSettingsKeys::kLastStraightenAutoShow, 0, 0, 1);
}

int32_t TSettingsStore::ReadStartSelection() const {
  return ReadIntInRange(TSettingsKeys::kLastStartSelection, 0, 0, 2);
}

void TSettingsStore::ReadStartCanvasSize(int32_t& width, int32_t& height) const {
  width = ReadInt(TSettingsKeys::kLastCanvasWidth, kDefaultCanvasSize);
  height = ReadInt(TSettingsKeys::kLastCanvasHeight, kDefaultCanvasSize);
  // Both sides fall back together, so one bad side never pairs with a stored other side. Example:
  // 4096 x 512 gives 1024 x 1024 here but stays 4096 x 512 in ReadLastCanvasSize.
  if (!InRange(width, kMinCanvasSize, kMaxStartCanvasSize) || !InRange(height, kMinCanvasSize, kMaxStartCanvasSize)) {
    width = kDefaultCanvasSize;
    height = kDefaultCanvasSize;
  }
}

void TSettingsStore::ReadLastCanvasSize(int32_t& width, int32_t& height) const {
  width = ReadInt(TSettingsKeys::kLastCanvasWidth, kDefaultCanvasSize);
  height = ReadInt(TSettingsKeys::kLastCanvasHeight, kDefaultCanvasSize);
  if (!InRange(width, kMinCanvasSize, kMaxCanvasSize) || !InRange(height, kMinCanvasSize, kMaxCanvasSize)) {
    width = kDefaultCanvasSize;
    height = kDefaultCanvasSize;
  }
}

bool TSettingsStore::WriteLastCanvasSize(int32_t width, int32_t height) {
  bool ok = WriteIntValue(TSettingsKeys::kLastCanvasWidth, width);
  // The staged call comes before && ok, so every value is still attempted after a failure.
  ok = WriteIntValue(TSettingsKeys::kLastCanvasHeight, height) && ok;
  return Commit() && ok;
}

bool TSettingsStore::ReadDialogPlacement(TDialogKind dialog, int32_t& x, int32_t& y, int32_t& width,
                                         int32_t& height) const {
  // Any kind other than kStraightenDialog uses the pattern grid row.
  const char* const* keys = kDialogKeys[dialog == kStraightenDialog ? 1 : 0];
  const int32_t l = ReadInt(keys[0], 0);
  const int32_t t = ReadInt(keys[1], 0);
  const int32_t w = ReadInt(keys[2], 0);
  const int32_t h = ReadInt(keys[3], 0);
  // Missing keys read as 0, so a rectangle lacking its width or height is refused here.
  if (!InRange(w, 1, kMaxWindowSize) || !InRange(h, 1, kMaxWindowSize)) return false;
  if (!InRange(l, kMinWindowPos, kMaxWindowPos) || !InRange(t, kMinWindowPos, kMaxWindowPos)) return false;
  x = l;
  y = t;
  width = w;
  height = h;
  return true;
}

bool TSettingsStore::WriteDialogPlacement(TDialogKind dialog, int32_t x, int32_t y, int32_t width, int32_t height) {
  const char* const* keys = kDialogKeys[dialog == kStraightenDialog ? 1 : 0];
  bool ok = WriteIntValue(keys[0], x);
  ok = WriteIntValue(keys[1], y) && ok;
  ok = WriteIntValue(keys[2], width) && ok;
  ok = WriteIntValue(keys[3], height) && ok;
  return Commit() && ok;
}

bool TSettingsStore::ReadWindowPlacement(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const {
  int32_t l = 0, t = 0, w = 0, h = 0;
  if (!TryReadInt(TSettingsKeys::kWindowPosX, l) || !TryReadInt(TSettingsKeys::kWindowPosY, t) ||
      !TryReadInt(TSettingsKeys::kWindowWidth, w) || !TryReadInt(TSettingsKeys::kWindowHeight, h)) {
    return false;
  }
  if (!InRange(l, kMinWindowPos, kMaxWindowPos) || !InRange(t, kMinWindowPos, kMaxWindowPos)) return false;
  // Only the upper limit is enforced here; a width or height that is too small or negative is
  // raised below.
  if (w > kMaxWindowSize || h > kMaxWindowSize) return false;
  x = l;
  y = t;
  // Example: a stored width of -5 or 100 becomes 150, while a height of 900 stays 900.
  width = w < kMinWindowSize ? kMinWindowSize : w;
  height = h < kMinWindowSize ? kMinWindowSize : h;
  return true;
}

bool TSettingsStore::WriteWindowPlacement(int32_t x, int32_t y, int32_t width, int32_t height) {
  bool ok = WriteIntValue(TSettingsKeys::kWindowPosX, x);
  ok = WriteIntValue(TSettingsKeys::kWindowPosY, y) && ok;
  ok = WriteIntValue(TSettingsKeys::kWindowWidth, width) && ok;
  ok = WriteIntValue(TSettingsKeys::kWindowHeight, height) && ok;
  return Commit() && ok;
}

bool TSettingsStore::ReadWindowPlacement(int32_t& x, int32_t& y, int32_t& width, int32_t& height, bool standalone) {
  const TSettingsStore store(standalone);
  return store.ReadWindowPlacement(x, y, width, height);
}

bool TSettingsStore::WriteWindowPlacement(int32_t x, int32_t y, int32_t width, int32_t height, bool standalone) {
  TSettingsStore store(standalone);
  return store.WriteWindowPlacement(x, y, width, height);
}

wxString TSettingsStore::ReadBaseDirectory() const {
  const wxString dir = ReadText(TSettingsKeys::kBaseDirectory, wxString());
  // A longer text gives empty rather than being cut short.
  return dir.length() > kMaxBaseDirectoryLength ? wxString() : dir;
}

wxString TSettingsStore::ReadBaseDirectory(bool standalone) {
  const wxString app = AppName(standalone);
  // With wxFileConfig, a key present in the user file hides the same key in the system-wide file.
  const TSettingsStore store(UserFile(app), SystemFile(app));
  return store.ReadBaseDirectory();
}

bool TSettingsStore::ReadSavedSeed(uint32_t index, TSavedSeed& seed) const {
  // Resetting first means fields whose keys are missing or invalid keep TSavedSeed's defaults
  // rather than values from an earlier call.
  seed = TSavedSeed();
  wxString name;
  if (!TryReadText(SeedKey(TSettingsKeys::kLastSeedFilename, index), name)) return false;
  if (name.empty() || name.length() > TSavedSeed::kMaxFileNameLength) return false;
  seed.fileName = name;

  // From here on the results are ignored: a failed read just keeps the field's default, and the
  // seed still counts as present.
  TryReadScale(*this, SeedKey(TSettingsKeys::kLastSeedHScale, index), seed.hScale);
  TryReadScale(*this, SeedKey(TSettingsKeys::kLastSeedVScale, index), seed.vScale);
  TryReadBool(SeedKey(TSettingsKeys::kLastSeedScaleLocked, index), seed.scaleLocked);
  TryReadBool(SeedKey(TSettingsKeys::kLastSeedScaleSnap, index), seed.scaleSnap);
  for (uint32_t corner = 0; corner < 4; ++corner) {
    TryReadCorner(*this, CornerKey(TSettingsKeys::kLastSeedQX, corner, index), seed.quad[corner].x);
    TryReadCorner(*this, CornerKey(TSettingsKeys::kLastSeedQY, corner, index), seed.quad[corner].y);
  }
  TryReadRepeat(*this, SeedKey(TSettingsKeys::kLastSeedRepeatLeft, index), seed.repeatLeft);
  TryReadRepeat(*this, SeedKey(TSettingsKeys::kLastSeedRepeatTop, index), seed.repeatTop);
  TryReadRepeat(*this, SeedKey(TSettingsKeys::kLastSeedRepeatRight, index), seed.repeatRight);
  TryReadRepeat(*this, SeedKey(TSettingsKeys::kLastSeedRepeatBottom, index), seed.repeatBottom);
  TryReadBool(SeedKey(TSettingsKeys::kLastSeedYBalance, index), seed.yBalance);
  TryReadBool(SeedKey(TSettingsKeys::kLastSeedCCBalance, index), seed.ccBalance);
  int32_t flips = 0;
  // A flip mask outside 0..kFlipMaskBits, inclusive, keeps the default.
  if (TryReadInt(SeedKey(TSettingsKeys::kLastSeedFlipMask, index), flips) &&
      InRange(flips, 0, static_cast<int32_t>(kFlipMaskBits))) {
    seed.flipMask = static_cast<uint32_t>(flips);
  }
  return true;
}

// Stages every field without committing, so several seeds can share one flush.
bool TSettingsStore::WriteSeedValues(uint32_t index, const TSavedSeed& seed) {
  bool ok = WriteValue(SeedKey(TSettingsKeys::kLastSeedFilename, index), seed.fileName);
  ok = WriteIntValue(SeedKey(TSettingsKeys::kLastSeedHScale, index), FloatToBits(seed.hScale)) && ok;
  ok = WriteIntValue(SeedKey(TSettingsKeys::kLastSeedVScale, index), FloatToBits(seed.vScale)) && ok;
  ok = WriteIntValue(SeedKey(TSettingsKeys::kLastSeedScaleLocked, index), seed.scaleLocked ? 1 : 0) && ok;
  ok = WriteIntValue(SeedKey(TSettingsKeys::kLastSeedScaleSnap, index), seed.scaleSnap ? 1 : 0) && ok;
  for (uint32_t corner = 0; corner < 4; ++corner) {
    // Corner coordinates are written as plain integers, not as float bits.
    ok = WriteIntValue(CornerKey(TSettingsKeys::kLastSeedQX, corner, index), seed.quad[corner].x) && ok;
    ok = WriteIntValue(CornerKey(TSettingsKeys::kLastSeedQY, corner, index), seed.quad[corner].y) && ok;
  }
  ok = WriteIntValue(SeedKey(TSettingsKeys::kLastSeedRepeatLeft, index), FloatToBits(seed.repeatLeft)) && ok;
  ok = WriteIntValue(SeedKey(TSettingsKeys::kLastSeedRepeatTop, index), FloatToBits(seed.repeatTop)) && ok;
  ok = WriteIntValue(SeedKey(TSettingsKeys::kLastSeedRepeatRight, index), FloatToBits(seed.repeatRight)) && ok;
  ok = WriteIntValue(SeedKey(TSettingsKeys::kLastSeedRepeatBottom, index), FloatToBits(seed.repeatBottom)) && ok;
  ok = WriteIntValue(SeedKey(TSettingsKeys::kLastSeedYBalance, index), seed.yBalance ? 1 : 0) && ok;
  ok = WriteIntValue(SeedKey(TSettingsKeys::kLastSeedCCBalance, index), seed.ccBalance ? 1 : 0) && ok;
  ok = WriteIntValue(SeedKey(TSettingsKeys::kLastSeedFlipMask, index), static_cast<int32_t>(seed.flipMask)) && ok;
  return ok;
}

bool TSettingsStore::WriteSavedSeed(uint32_t index, const TSavedSeed& seed) {
  const bool written = WriteSeedValues(index, seed);
  return Commit() && written;
}

int32_t TSettingsStore::WriteSeedList(const std::vector<TSavedSeed>& seeds) {
  uint32_t count = 0;
  bool ok = true;
  for (const TSavedSeed& seed : seeds) {
    // Seeds without a file cannot be restored; an empty name, or one longer than a seed record
    // holds, would also end the list early when read back.
    if (seed.fileName.empty() || seed.fileName.length() > TSavedSeed::kMaxFileNameLength ||
        seed.fileName.Find('*') != wxNOT_FOUND)
      continue;
    // The index is count, not the position in seeds, so skipped seeds leave no gap. Example: names
    // a, empty, b are stored at 0 and 1, with the empty terminator at 2.
    ok = WriteSeedValues(count, seed) && ok;
    ++count;
  }
  // Returning before any write leaves the stored list as it was.
  if (count == 0) return 0;
  // Entries past the terminator stay in the file but are unreachable, because reading stops at the
  // empty name.
  ok = WriteValue(SeedKey(TSettingsKeys::kLastSeedFilename, count), wxString()) && ok;
  // The flush runs even when a staged write failed.
  ok = Commit() && ok;
  // -1 when any staged write or the flush failed, even though some seeds may already have been
  // stored.
  return ok ? static_cast<int32_t>(count) : -1;
}

int32_t TSettingsStore::FloatToBits(float value) {
  int32_t bits = 0;
  // memcpy copies the bits without breaking aliasing rules. Example: -1.0f becomes -1082130432, so
  // negative floats are stored as negative integers.
  static_assert(sizeof bits == sizeof value, "float must be 32-bit");
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float TSettingsStore::BitsToFloat(int32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

wxString TSettingsStore::SeedKey(const char* pattern, uint32_t index) {
  char key[64];
  // The 64-byte buffer holds the longest pattern with a ten-digit index.
  std::snprintf(key, sizeof key, pattern, static_cast<unsigned>(index));
  return wxString::FromAscii(key);
}

wxString TSettingsStore::CornerKey(const char* pattern, uint32_t corner, uint32_t index) {
  char key[64];
  std::snprintf(key, sizeof key, pattern, static_cast<unsigned>(corner), static_cast<unsigned>(index));
  return wxString::FromAscii(key);
}
