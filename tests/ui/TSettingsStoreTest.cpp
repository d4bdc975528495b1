/*
 * Tests TSettingsStore, a flat key-value settings file read and written through a wxWidgets config
 * object. The SettingsFileTest fixture supplies a temporary folder, UserFile, WriteUserFile,
 * ReadWholeFile and Open. Each test either writes raw text and opens a fresh store to check what
 * is read, or writes through one store and reopens another to see what persisted. Missing or
 * invalid values make Read calls return the caller's default and make TryRead calls return false
 * with their output untouched. Typed accessors add range checks for choices, canvas and window
 * sizes, dialog rectangles and seed-list records.
 */
#include "ui/TSettingsStore.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <wx/confbase.h>
#include <wx/debug.h>
#include <sys/stat.h>

#include "SettingsFileTest.h"
#include "support/TestSupport.h"
#include "ui/TSettingsKeys.h"

namespace {

using testsupport::WriteFile;
using Keys = TSettingsKeys;

class SettingsStoreTest : public SettingsFileTest {
protected:
  // A second file in the same temporary folder, used as the read-only fallback behind the user
  // file.
  std::string SystemFile() const { return dir_.file("system.conf"); }
};

// The writing store goes out of scope before a fresh store is opened, so every value below is read
// from the file itself.
TEST_F(SettingsStoreTest, ValuesSurviveReopeningTheStore) {
  // Leading and trailing spaces, variable-like $ and % tokens, a backslash, quotes, a non-ASCII
  // letter and an embedded newline must all come back unchanged.
  const wxString awkward = wxString::FromUTF8("  $HOME/%TEMP%\\dir \"q\" \xC3\xA9\nline2 ");
  {
    auto store = Open();
    EXPECT_TRUE(store->WriteInt("AnInt", -123456));
    // The most negative int32 is written to check that the full range survives the text form.
    EXPECT_TRUE(store->WriteInt("MinInt", std::numeric_limits<int32_t>::min()));
    EXPECT_TRUE(store->WriteBool("ABool", true));
    EXPECT_TRUE(store->WriteText("AText", awkward));
    EXPECT_TRUE(store->WriteText("Empty", wxString()));
    EXPECT_TRUE(store->WriteFloat("AFloat", -0.3f));
  }
  auto store = Open();
  EXPECT_EQ(store->ReadInt("AnInt", 0), -123456);
  EXPECT_EQ(store->ReadInt("MinInt", 0), std::numeric_limits<int32_t>::min());
  EXPECT_TRUE(store->ReadBool("ABool", false));
  EXPECT_EQ(store->ReadText("AText", "x"), awkward);  // no variable expansion, escapes preserved
  wxString empty = "unchanged";
  // A key holding an empty value counts as present, so TryReadText returns true and empties the
  // string.
  EXPECT_TRUE(store->TryReadText("Empty", empty));
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(store->ReadFloat("AFloat", 0.0f), -0.3f);
}

TEST_F(SettingsStoreTest, FloatIsStoredAsItsBitPattern) {
  // 123.5f has the bit pattern 1123483648, and that integer is what the file holds.
  EXPECT_EQ(TSettingsStore::FloatToBits(123.5f), 1123483648);
  EXPECT_EQ(TSettingsStore::BitsToFloat(1123483648), 123.5f);
  {
    auto store = Open();
    ASSERT_TRUE(store->WriteFloat(TSettingsStore::SeedKey(Keys::kLastSeedHScale, 0), 123.5f));
  }
  EXPECT_NE(ReadWholeFile(UserFile()).find("LastSeedHScale0=1123483648"), std::string::npos);
  // The same key read as an integer gives the raw bit pattern, showing that floats use the integer
  // encoding.
  EXPECT_EQ(Open()->ReadInt("LastSeedHScale0", 0), 1123483648);
  EXPECT_EQ(Open()->ReadFloat("LastSeedHScale0", 0.0f), 123.5f);
}

// For absent keys, Read calls return the given default, and TryRead calls return false and leave
// the variable as it was.
TEST_F(SettingsStoreTest, MissingKeysGiveDefaultsAndLeaveVariablesAlone) {
  auto store = Open();
  EXPECT_EQ(store->ReadInt("Nope", 7), 7);
  EXPECT_TRUE(store->ReadBool("Nope", true));
  EXPECT_EQ(store->ReadText("Nope", "dflt"), "dflt");
  EXPECT_EQ(store->ReadFloat("Nope", 2.5f), 2.5f);
  int32_t i = 5;
  bool b = true;
  float f = 1.5f;
  wxString t = "keep";
  EXPECT_FALSE(store->TryReadInt("Nope", i));
  EXPECT_FALSE(store->TryReadBool("Nope", b));
  EXPECT_FALSE(store->TryReadFloat("Nope", f));
  EXPECT_FALSE(store->TryReadText("Nope", t));
  EXPECT_EQ(i, 5);
  EXPECT_TRUE(b);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(t, "keep");
}

// Accepted forms are decimal with an optional sign and surrounding spaces, within the int32 range.
// Overflow, an empty value, a lone sign, trailing text, fractions, hex and inner spaces are all
// rejected.
TEST_F(SettingsStoreTest, StoredIntegerTextIsParsedStrictly) {
  struct Case {
    const char* stored;
    bool valid;
    int32_t value;
  };
  const Case cases[] = {
      {"42", true, 42},
      {" -17 ", true, -17},
      {"+8", true, 8},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, std::numeric_limits<int32_t>::min()},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"abc", false, 0},
      {"12abc", false, 0},
      {"1.5", false, 0},
      {"0x10", false, 0},
      {"1 2", false, 0},
  };
  std::string file;
  // Each case gets its own key, K0, K1 and so on, all in one file.
  for (size_t i = 0; i < std::size(cases); ++i) file += "K" + std::to_string(i) + "=" + cases[i].stored + "\n";
  WriteUserFile(file);
  auto store = Open();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].stored);
    const wxString key = wxString::Format("K%zu", i);
    int32_t value = -999;
    EXPECT_EQ(store->TryReadInt(key, value), cases[i].valid);
    // A failed TryReadInt leaves the -999 sentinel in place.
    EXPECT_EQ(value, cases[i].valid ? cases[i].value : -999);
    EXPECT_EQ(store->ReadInt(key, -5), cases[i].valid ? cases[i].value : -5);
    bool flag = false;
    // Booleans are parsed as integers, so TryReadBool accepts exactly the texts TryReadInt
    // accepts.
    EXPECT_EQ(store->TryReadBool(key, flag), cases[i].valid);
  }
}

// NaN and both infinities stored as bit patterns read as if the key were missing, while bit
// pattern 1 yields a finite value.
TEST_F(SettingsStoreTest, NonFiniteFloatPatternsReadAsMissing) {
  const int32_t nanBits = TSettingsStore::FloatToBits(std::numeric_limits<float>::quiet_NaN());
  const int32_t infBits = TSettingsStore::FloatToBits(std::numeric_limits<float>::infinity());
  const int32_t negInfBits = TSettingsStore::FloatToBits(-std::numeric_limits<float>::infinity());
  WriteUserFile("Nan=" + std::to_string(nanBits) + "\nInf=" + std::to_string(infBits) +
                "\nNegInf=" + std::to_string(negInfBits) + "\nTiny=1\n");
  auto store = Open();
  for (const char* key : {"Nan", "Inf", "NegInf"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(store->ReadFloat(key, 3.0f), 3.0f);
    float v = 4.0f;
    EXPECT_FALSE(store->TryReadFloat(key, v));
    EXPECT_EQ(v, 4.0f);
  }
  EXPECT_EQ(store->ReadFloat("Tiny", 3.0f), TSettingsStore::BitsToFloat(1));  // a denormal is finite
}

// The same text goes under all four choice keys. Tiling accepts 0 to 2 and falls back to 3. Grid
// auto-show and start selection accept 0 to 2, and straighten auto-show accepts 0 to 1; each of
// these falls back to 0. For example, "2" reads as 2, 2, 0, 2.
TEST_F(SettingsStoreTest, ChoiceSettingsOutsideTheirValuesReadAsDefault) {
  struct Case {
    const char* stored;  // nullptr: key absent
    int32_t tiling, gridAutoShow, straightenAutoShow, startSelection;
  };
  const Case cases[] = {
      {nullptr, 3, 0, 0, 0}, {"0", 0, 0, 0, 0},  {"1", 1, 1, 1, 1},  {"2", 2, 2, 0, 2},
      {"3", 3, 0, 0, 0},     {"4", 3, 0, 0, 0},  {"-1", 3, 0, 0, 0}, {"junk", 3, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    std::string file;
    if (c.stored) {
      for (const char* key : {Keys::kTiling, Keys::kLastPatternGridAutoShow, Keys::kLastStraightenAutoShow,
                              Keys::kLastStartSelection}) {
        file += std::string(key) + "=" + c.stored + "\n";
      }
    }
    WriteUserFile(file);
    auto store = Open();
    EXPECT_EQ(store->ReadTiling(), c.tiling);
    EXPECT_EQ(store->ReadPatternGridAutoShow(), c.gridAutoShow);
    EXPECT_EQ(store->ReadStraightenAutoShow(), c.straightenAutoShow);
    EXPECT_EQ(store->ReadStartSelection(), c.startSelection);
  }
}

// ReadStartCanvasSize accepts sides from 32 to 2048 and ReadLastCanvasSize accepts sides from 32
// to 16384. A side outside the range makes both sides 1024; for example, 2049 x 500 starts at 1024
// x 1024 but is kept as the last size.
TEST_F(SettingsStoreTest, CanvasSizeFallsBackTo1024WhenEitherSideIsUnusable) {
  struct Case {
    const char* width;
    const char* height;
    int32_t startW, startH;  // ReadStartCanvasSize
    int32_t lastW, lastH;    // ReadLastCanvasSize
  };
  const Case cases[] = {
      {nullptr, nullptr, 1024, 1024, 1024, 1024},
      {"640", "480", 640, 480, 640, 480},
      {"2048", "32", 2048, 32, 2048, 32},
      {"2049", "500", 1024, 1024, 2049, 500},
      {"32", "16384", 1024, 1024, 32, 16384},
      {"16385", "100", 1024, 1024, 1024, 1024},
      {"31", "100", 1024, 1024, 1024, 1024},
      {"-5", "100", 1024, 1024, 1024, 1024},
      {"0", "0", 1024, 1024, 1024, 1024},
      {"800", "wide", 800, 1024, 800, 1024},  // an unparsable side reads as its default
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width ? c.width : "-") + "x" + (c.height ? c.height : "-"));
    std::string file;
    if (c.width) file += std::string(Keys::kLastCanvasWidth) + "=" + c.width + "\n";
    if (c.height) file += std::string(Keys::kLastCanvasHeight) + "=" + c.height + "\n";
    WriteUserFile(file);
    auto store = Open();
    int32_t w = 0, h = 0;
    store->ReadStartCanvasSize(w, h);
    EXPECT_EQ(w, c.startW);
    EXPECT_EQ(h, c.startH);
    store->ReadLastCanvasSize(w, h);
    EXPECT_EQ(w, c.lastW);
    EXPECT_EQ(h, c.lastH);
  }
}

// Both ends of the last-canvas range, 32 and 16384, survive a write and a read.
TEST_F(SettingsStoreTest, CanvasSizeRoundTrip) {
  ASSERT_TRUE(Open()->WriteLastCanvasSize(32, 16384));
  int32_t w = 0, h = 0;
  Open()->ReadLastCanvasSize(w, h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 16384);
}

// All four keys must parse. A huge width or a position of INT_MIN makes the whole placement
// unusable, and the outputs then stay at zero. A small or negative size is still accepted but
// raised, so 100 x -3 reads back as 150 x 150.
TEST_F(SettingsStoreTest, WindowPlacementNeedsAllFourUsableKeys) {
  struct Case {
    const char* file;
    bool stored;
    int32_t x, y, w, h;
  };
  const Case cases[] = {
      {"WindowPosX=10\nWindowPosY=-20\nWindowWidth=800\nWindowHeight=600\n", true, 10, -20, 800, 600},
      {"WindowPosX=10\nWindowPosY=20\nWindowWidth=100\nWindowHeight=-3\n", true, 10, 20, 150, 150},
      {"WindowPosX=10\nWindowPosY=20\nWindowWidth=800\n", false, 0, 0, 0, 0},
      {"WindowPosX=10\nWindowPosY=20\nWindowWidth=800\nWindowHeight=tall\n", false, 0, 0, 0, 0},
      {"WindowPosX=10\nWindowPosY=20\nWindowWidth=2000000000\nWindowHeight=600\n", false, 0, 0, 0, 0},
      {"WindowPosX=-2147483648\nWindowPosY=20\nWindowWidth=800\nWindowHeight=600\n", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteUserFile(c.file);
    int32_t x = 0, y = 0, w = 0, h = 0;
    EXPECT_EQ(Open()->ReadWindowPlacement(x, y, w, h), c.stored);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

TEST_F(SettingsStoreTest, DialogPlacementsAreKeptPerDialog) {
  auto store = Open();
  int32_t x = -1, y = -1, w = -1, h = -1;
  // Nothing has been stored yet, so the read fails.
  EXPECT_FALSE(store->ReadDialogPlacement(TSettingsStore::kPatternGridDialog, x, y, w, h));
  ASSERT_TRUE(store->WriteDialogPlacement(TSettingsStore::kPatternGridDialog, 5, 6, 700, 500));
  // A rectangle stored for one dialog is not seen by another, and the failed read leaves x
  // untouched.
  EXPECT_FALSE(Open()->ReadDialogPlacement(TSettingsStore::kStraightenDialog, x, y, w, h));
  EXPECT_EQ(x, -1);
  ASSERT_TRUE(Open()->ReadDialogPlacement(TSettingsStore::kPatternGridDialog, x, y, w, h));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  EXPECT_EQ(w, 700);
  EXPECT_EQ(h, 500);
  const std::string text = ReadWholeFile(UserFile());
  // Each dialog's keys carry a dialog-specific prefix such as LastPatternGrid.
  EXPECT_NE(text.find("LastPatternGridLeft=5"), std::string::npos);
  EXPECT_NE(text.find("LastPatternGridHeight=500"), std::string::npos);
}

// A zero or negative width, a huge height and a huge negative left edge each reject the whole
// rectangle.
TEST_F(SettingsStoreTest, DialogPlacementWithoutAPositiveSizeIsNotUsed) {
  const char* files[] = {
      "LastStraightenLeft=5\nLastStraightenTop=6\nLastStraightenWidth=0\nLastStraightenHeight=400\n",
      "LastStraightenLeft=5\nLastStraightenTop=6\nLastStraightenWidth=-300\nLastStraightenHeight=400\n",
      "LastStraightenLeft=5\nLastStraightenTop=6\nLastStraightenWidth=300\nLastStraightenHeight=99999999\n",
      "LastStraightenLeft=-99999999\nLastStraightenTop=6\nLastStraightenWidth=300\nLastStraightenHeight=400\n",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    WriteUserFile(file);
    int32_t x = 1, y = 2, w = 3, h = 4;
    EXPECT_FALSE(Open()->ReadDialogPlacement(TSettingsStore::kStraightenDialog, x, y, w, h));
    // The outputs start as 1, 2, 3 and 4, so a sum of 10 shows that none was written.
    EXPECT_EQ(x + y + w + h, 10);
  }
  // Position keys missing: the rectangle starts at 0, 0.
  WriteUserFile("LastStraightenWidth=300\nLastStraightenHeight=400\n");
  int32_t x = 1, y = 2, w = 3, h = 4;
  ASSERT_TRUE(Open()->ReadDialogPlacement(TSettingsStore::kStraightenDialog, x, y, w, h));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// ReadBaseDirectory takes the user file's value when present and otherwise the system file's. With
// neither it reads as empty, and a store built with an empty system path has no fallback at all.
TEST_F(SettingsStoreTest, BaseDirectoryFallsBackToTheSystemFile) {
  const wxString user = wxString::FromUTF8(UserFile());
  const wxString system = wxString::FromUTF8(SystemFile());
  EXPECT_EQ(TSettingsStore(user, system).ReadBaseDirectory(), "");

  ASSERT_TRUE(WriteFile(SystemFile(), "BaseDirectory=/opt/tessaran\n"));
  EXPECT_EQ(TSettingsStore(user, system).ReadBaseDirectory(), "/opt/tessaran");
  EXPECT_EQ(TSettingsStore(user, wxString()).ReadBaseDirectory(), "");  // the panel's store has no fallback

  WriteUserFile("BaseDirectory=/home/me/tessaran\n");
  EXPECT_EQ(TSettingsStore(user, system).ReadBaseDirectory(), "/home/me/tessaran");

  // Writing through a store with a system file behind it never changes the system file.
  ASSERT_TRUE(TSettingsStore(user, system).WriteInt("Tiling", 1));
  // The system file's bytes are exactly as they were written above.
  EXPECT_EQ(ReadWholeFile(SystemFile()), "BaseDirectory=/opt/tessaran\n");
}

// The path fits is exactly kMaxBaseDirectoryLength characters long and is read back; one character
// more reads as empty.
TEST_F(SettingsStoreTest, BaseDirectoryTooLongForItsBuffersReadsAsEmpty) {
  const wxString user = wxString::FromUTF8(UserFile());
  const std::string fits = "/" + std::string(TSettingsStore::kMaxBaseDirectoryLength - 1, 'd');
  WriteUserFile("BaseDirectory=" + fits + "\n");
  EXPECT_EQ(TSettingsStore(user, wxString()).ReadBaseDirectory(), wxString(fits));
  WriteUserFile("BaseDirectory=" + fits + "d\n");
  EXPECT_EQ(TSettingsStore(user, wxString()).ReadBaseDirectory(), "");
}

// Fills every field that ExpectSameSeed compares, so a round trip shows any field that is lost.
TSavedSeed MakeSeed(const char* name, float scale) {
  TSavedSeed seed;
  seed.fileName = name;
  seed.hScale = scale;
  seed.vScale = scale + 1.25f;
  seed.scaleLocked = false;
  seed.scaleSnap = false;
  seed.quad[0] = {3, 4};
  seed.quad[1] = {500, 2};
  seed.quad[2] = {1, 377};
  seed.quad[3] = {498, 380};
  seed.repeatLeft = 1.5f;
  seed.repeatTop = -0.25f;
  seed.repeatRight = 65.125f;
  seed.repeatBottom = 40.0f;
  seed.yBalance = false;
  seed.ccBalance = true;
  seed.flipMask = 5;
  return seed;
}

void ExpectSameSeed(const TSavedSeed& a, const TSavedSeed& b) {
  EXPECT_EQ(a.fileName, b.fileName);
  EXPECT_EQ(a.hScale, b.hScale);
  EXPECT_EQ(a.vScale, b.vScale);
  EXPECT_EQ(a.scaleLocked, b.scaleLocked);
  EXPECT_EQ(a.scaleSnap, b.scaleSnap);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(a.quad[i], b.quad[i]) << "corner " << i;
  EXPECT_EQ(a.repeatLeft, b.repeatLeft);
  EXPECT_EQ(a.repeatTop, b.repeatTop);
  EXPECT_EQ(a.repeatRight, b.repeatRight);
  EXPECT_EQ(a.repeatBottom, b.repeatBottom);
  EXPECT_EQ(a.yBalance, b.yBalance);
  EXPECT_EQ(a.ccBalance, b.ccBalance);
  EXPECT_EQ(a.flipMask, b.flipMask);
}

// The name *MemoryBitmap* marks a seed with no file. It is left out, the other three are written
// at indices 0 to 2, and index 3 gets an empty name to end the list.
TEST_F(SettingsStoreTest, SeedListSkipsSeedsWithoutAFileAndEndsWithAnEmptyName) {
  const std::vector<TSavedSeed> seeds = {MakeSeed("/img/a.png", 60.5f), MakeSeed("*MemoryBitmap*", 70.0f),
                                         MakeSeed("/img/b c.jpg", 123.5f), MakeSeed("/img/d.tif", 239.75f)};
  ASSERT_EQ(Open()->WriteSeedList(seeds), 3);

  const std::string text = ReadWholeFile(UserFile());
  EXPECT_NE(text.find("LastSeedFilename3=\n"), std::string::npos);
  // Corner keys put the corner number after Q and the seed index last, so this is corner 1's X for
  // seed 0.
  EXPECT_NE(text.find("LastSeedQ1X0=500\n"), std::string::npos);  // corner first, seed second
  // Written index 1 holds the third input seed, whose hScale of 123.5 is stored as 1123483648.
  EXPECT_NE(text.find("LastSeedHScale1=1123483648\n"), std::string::npos);
  EXPECT_EQ(text.find("MemoryBitmap"), std::string::npos);

  auto store = Open();
  TSavedSeed read;
  const size_t expected[] = {0, 2, 3};
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(store->ReadSavedSeed(i, read));
    ExpectSameSeed(read, seeds[expected[i]]);
  }
  EXPECT_FALSE(store->ReadSavedSeed(3, read));
}

// A list with no file-backed seeds, and an empty list, both return 0 without touching the file, so
// the earlier list stays restorable.
TEST_F(SettingsStoreTest, SeedListOfOnlyClipboardSeedsKeepsThePreviousList) {
  ASSERT_EQ(Open()->WriteSeedList({MakeSeed("/img/a.png", 80.0f), MakeSeed("/img/b.png", 90.0f)}), 2);
  const std::string before = ReadWholeFile(UserFile());
  EXPECT_EQ(Open()->WriteSeedList({MakeSeed("*MemoryBitmap*", 50.0f)}), 0);
  EXPECT_EQ(Open()->WriteSeedList({}), 0);
  EXPECT_EQ(ReadWholeFile(UserFile()), before);
}

// After a longer list, a one-seed list writes an empty name at index 1, so the old third entry is
// no longer reached.
TEST_F(SettingsStoreTest, ShorterSeedListIsCutByItsEmptyName) {
  auto store = Open();
  ASSERT_EQ(store->WriteSeedList({MakeSeed("/a", 80.0f), MakeSeed("/b", 80.0f), MakeSeed("/c", 80.0f)}), 3);
  ASSERT_EQ(store->WriteSeedList({MakeSeed("/z", 80.0f)}), 1);
  TSavedSeed read;
  auto reopened = Open();
  ASSERT_TRUE(reopened->ReadSavedSeed(0, read));
  EXPECT_EQ(read.fileName, "/z");
  EXPECT_FALSE(reopened->ReadSavedSeed(1, read));
}

// Reading replaces every field of the stale record, and any key not in the file takes the default
// value.
TEST_F(SettingsStoreTest, SavedSeedWithOnlyANameGetsTheDefaults) {
  WriteUserFile("LastSeedFilename0=/img/only-name.png\n");
  TSavedSeed read = MakeSeed("/stale", 55.0f);
  ASSERT_TRUE(Open()->ReadSavedSeed(0, read));
  TSavedSeed expected;
  expected.fileName = "/img/only-name.png";
  ExpectSameSeed(read, expected);
  // The defaults include an hScale of 100 and corners of -1, -1.
  EXPECT_EQ(expected.hScale, 100.0f);
  EXPECT_EQ(expected.quad[3], (TPoint{-1, -1}));
}

// Each unusable value keeps its default: NaN, an out-of-range scale, non-numeric text, a negative
// corner, an overflowing corner, an infinite repeat and a huge repeat. A corner of -1 is accepted
// because it equals the default.
TEST_F(SettingsStoreTest, UnusableSavedSeedValuesKeepTheirDefaults) {
  const int32_t nan = TSettingsStore::FloatToBits(std::numeric_limits<float>::quiet_NaN());
  const int32_t inf = TSettingsStore::FloatToBits(std::numeric_limits<float>::infinity());
  WriteUserFile("LastSeedFilename0=/img/x.png\n"
                "LastSeedHScale0=" + std::to_string(nan) + "\n"
                "LastSeedVScale0=" + std::to_string(TSettingsStore::FloatToBits(1e6f)) + "\n"
                "LastSeedScaleLocked0=maybe\n"
                "LastSeedQ0X0=-7\n"
                "LastSeedQ1Y0=99999999999\n"
                "LastSeedQ3X0=-1\n"
                "LastSeedRepeatLeft0=" + std::to_string(inf) + "\n"
                "LastSeedRepeatTop0=" + std::to_string(TSettingsStore::FloatToBits(1e30f)) + "\n"
                "LastSeedRepeatRight0=" + std::to_string(TSettingsStore::FloatToBits(12.5f)) + "\n"
                "LastSeedCCBalance0=2\n"
                "LastSeedFlipMask0=9\n");
  TSavedSeed read;
  ASSERT_TRUE(Open()->ReadSavedSeed(0, read));
  const TSavedSeed defaults;
  EXPECT_EQ(read.hScale, defaults.hScale);
  EXPECT_EQ(read.vScale, defaults.vScale);
  EXPECT_EQ(read.scaleLocked, defaults.scaleLocked);
  EXPECT_EQ(read.quad[0], defaults.quad[0]);
  EXPECT_EQ(read.quad[1], defaults.quad[1]);
  EXPECT_EQ(read.quad[3].x, -1);
  // Repeat offsets that are not usable read as 0, while the usable 12.5 on the right is kept.
  EXPECT_EQ(read.repeatLeft, 0.0f);
  EXPECT_EQ(read.repeatTop, 0.0f);
  EXPECT_EQ(read.repeatRight, 12.5f);
  EXPECT_TRUE(read.ccBalance);  // any non-zero integer is true
  // A flip mask of 9 is rejected outright and falls back to 0.
  EXPECT_EQ(read.flipMask, 0u);
}

// 38.5 and 251 are kept, and the stored minimum kMinStoredScale reads as 10. 9.5, 961, 0 and -50
// all read as the default 100.
TEST_F(SettingsStoreTest, StoredScalesOutsideTheUsualRangeAreKeptWithinLimits) {
  struct Case {
    float stored;
    float read;
  };
  const Case cases[] = {{38.5f, 38.5f}, {251.0f, 251.0f},   {TSettingsStore::kMinStoredScale, 10.0f},
                        {9.5f, 100.0f}, {961.0f, 100.0f},   {0.0f, 100.0f},
                        {-50.0f, 100.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    WriteUserFile("LastSeedFilename0=/s.png\nLastSeedHScale0=" + std::to_string(TSettingsStore::FloatToBits(c.stored)) +
                  "\n");
    TSavedSeed read;
    ASSERT_TRUE(Open()->ReadSavedSeed(0, read));
    EXPECT_EQ(read.hScale, c.read);
  }
}

// A name of exactly kMaxFileNameLength characters is read back. One character longer makes
// ReadSavedSeed fail and leaves fileName empty.
TEST_F(SettingsStoreTest, SeedNameTooLongForTheRecordEndsTheList) {
  const std::string fits = "/" + std::string(TSavedSeed::kMaxFileNameLength - 1, 'n');
  WriteUserFile("LastSeedFilename0=" + fits + "\nLastSeedFilename1=" + fits + "n\nLastSeedFilename2=/ok.png\n");
  auto store = Open();
  TSavedSeed read;
  ASSERT_TRUE(store->ReadSavedSeed(0, read));
  EXPECT_EQ(read.fileName.length(), TSavedSeed::kMaxFileNameLength);
  EXPECT_FALSE(store->ReadSavedSeed(1, read));
  EXPECT_TRUE(read.fileName.empty());
}

TEST_F(SettingsStoreTest, DamagedFileIsReadAsFarAsItParsesAndStaysWritable) {
  const std::string damaged[] = {
      // invalid UTF-8, a broken group header, an entry without a name, a huge line
      "\x80\x81 binary\n[unterminated\n=novalue\n" + std::string(100000, 'x') + "\nTiling=1\n",
      // a UTF-16 byte order mark in front of UTF-8 text
      "\xff\xfe\nTiling=1\n",
      // a NUL byte
      std::string("Tiling=1\n\0\0\n", 12),
  };
  // Damage must not raise toolkit assertions (a message box in the program).
  static int assertions = 0;
  // The counter is static so that the captureless lambda can reach it, which means it has to be
  // reset here.
  assertions = 0;
  // Counts toolkit assertions instead of showing them; the previous handler is put back after the
  // loop.
  const wxAssertHandler_t previous = wxSetAssertHandler(
      [](const wxString&, int, const wxString&, const wxString&, const wxString&) { ++assertions; });
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text.substr(0, 20));
    WriteUserFile(text);
    {
      auto store = Open();
      EXPECT_EQ(store->ReadTiling(), 1);
      // A damaged file can still be written, and reopening it shows both the new value and the old
      // Tiling value.
      EXPECT_TRUE(store->WriteInt(Keys::kLastStartSelection, 2));
    }
    auto reopened = Open();
    EXPECT_EQ(reopened->ReadStartSelection(), 2);
    EXPECT_EQ(reopened->ReadTiling(), 1);
  }
  wxSetAssertHandler(previous);
  EXPECT_EQ(assertions, 0);
}

// Keys after a group header are ignored, so Tiling comes from the top level and start selection
// falls back to 0.
TEST_F(SettingsStoreTest, OnlyEntriesOutsideGroupsAreSettings) {
  WriteUserFile("Tiling=2\n[Group]\nTiling=0\nLastStartSelection=1\n");
  auto store = Open();
  EXPECT_EQ(store->ReadTiling(), 2);
  EXPECT_EQ(store->ReadStartSelection(), 0);
}

TEST_F(SettingsStoreTest, UnwritableLocationReportsFailure) {
  // A directory where the file should be: reading gives defaults, writing fails, nothing crashes.
  const std::string blocked = dir_.file("blocked");
  ASSERT_EQ(mkdir(blocked.c_str(), 0700), 0);
  TSettingsStore store(wxString::FromUTF8(blocked), wxString());
  EXPECT_EQ(store.ReadTiling(), 3);
  EXPECT_FALSE(store.WriteInt(Keys::kTiling, 1));
  // A failed seed-list write returns -1, which is distinct from 0 meaning nothing needed writing.
  EXPECT_EQ(store.WriteSeedList({MakeSeed("/a.png", 100.0f)}), -1);
  EXPECT_FALSE(store.WriteWindowPlacement(1, 2, 300, 400));
}

// With no config object the store is not open: reads give defaults or false, and writes fail.
TEST_F(SettingsStoreTest, StoreWithoutConfigurationGivesDefaultsAndRefusesWrites) {
  TSettingsStore store(std::unique_ptr<wxConfigBase>{});
  EXPECT_FALSE(store.IsOpen());
  EXPECT_EQ(store.ReadTiling(), 3);
  TSavedSeed read;
  EXPECT_FALSE(store.ReadSavedSeed(0, read));
  EXPECT_FALSE(store.WriteBool(Keys::kRightSideGrowable, true));
}

TEST_F(SettingsStoreTest, FileIsPrivateToTheUser) {
  ASSERT_TRUE(Open()->WriteText(Keys::kLastSeedFolder, "/home/me/pictures"));
  struct stat info {};
  ASSERT_EQ(stat(UserFile().c_str(), &info), 0);
  // The user file has no group or other permission bits after a write.
  EXPECT_EQ(info.st_mode & 0077, 0u);
}

// Points HOME at a temporary folder for the application-named stores.
class ScopedHome {
public:
  // Remembers whether HOME was set and its value, so that the destructor can restore it or unset
  // it again.
  explicit ScopedHome(const std::string& home) {
    const char* old = std::getenv("HOME");
    hadOld_ = old != nullptr;
    if (old) old_ = old;
    setenv("HOME", home.c_str(), 1);
  }
  ~ScopedHome() {
    if (hadOld_) {
      setenv("HOME", old_.c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }

private:
  bool hadOld_ = false;
  std::string old_;
};

// AppName(true) and AppName(false) give different user files in HOME. The standalone name also
// gives its own system file under /etc.
TEST_F(SettingsStoreTest, StandaloneProgramAndPluginKeepSeparateFiles) {
  ScopedHome home(dir_.path());
  EXPECT_EQ(TSettingsStore::UserFile(TSettingsStore::AppName(true)), wxString::FromUTF8(dir_.file(".TessaranApp")));
  EXPECT_EQ(TSettingsStore::UserFile(TSettingsStore::AppName(false)), wxString::FromUTF8(dir_.file(".Tessaran")));
  EXPECT_EQ(TSettingsStore::SystemFile(TSettingsStore::AppName(true)), "/etc/TessaranApp.conf");

  // The static placement calls take the application choice as their last argument.
  ASSERT_TRUE(TSettingsStore::WriteWindowPlacement(11, 12, 900, 700, true));
  {
    TSettingsStore plugin(false);
    ASSERT_TRUE(plugin.WriteInt(Keys::kTiling, 0));
  }
  int32_t x = 0, y = 0, w = 0, h = 0;
  // The placement was written through the standalone store, so the plugin store has none.
  EXPECT_FALSE(TSettingsStore::ReadWindowPlacement(x, y, w, h, false));
  ASSERT_TRUE(TSettingsStore::ReadWindowPlacement(x, y, w, h, true));
  EXPECT_EQ(x, 11);
  EXPECT_EQ(w, 900);
  // The Tiling write through the plugin store is seen only by the plugin store, and the standalone
  // store still reads its default of 3.
  EXPECT_EQ(TSettingsStore(true).ReadTiling(), 3);
  EXPECT_EQ(TSettingsStore(false).ReadTiling(), 0);
  EXPECT_NE(ReadWholeFile(dir_.file(".TessaranApp")).find("WindowHeight=700"), std::string::npos);
}

}  // namespace
