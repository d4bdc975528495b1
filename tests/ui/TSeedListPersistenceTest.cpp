/*
 * Checks how the last-seed list is restored from and saved to the user settings file through
 * TSeedListPersistence. Each test writes raw LastSeed key text with WriteUserFile, opens a store
 * with Open(), and calls Restore into a TSeedPipeline that is bound to the fixture's TSeedSet. It
 * then checks the result's added, failures, notLoaded and untried fields and the text Message
 * builds from them. Save writes the current seeds back and, when given, also the notLoaded
 * entries, so a later ReadSavedSeed sees the whole list in that order.
 */
#include "ui/TSeedListPersistence.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SettingsFileTest.h"
#include "core/image/TBitmap3U8.h"
#include "support/TestSupport.h"
#include "ui/TSavedSeedAdapter.h"
#include "ui/TSettingsStore.h"

namespace {

// Each char becomes one wchar_t, so this only widens ASCII paths correctly; the test paths are
// compared with wide seed names through it.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Float settings are stored as the decimal text of their bit pattern, so hand-written test files
// must go through FloatToBits rather than printing the float.
std::string Bits(float f) { return std::to_string(TSettingsStore::FloatToBits(f)); }

class SeedListPersistenceTest : public SettingsFileTest {
protected:
  // Every test's pipeline starts with a 256 x 256 canvas before any seed is restored or added.
  SeedListPersistenceTest() { pipeline_.SetCanvasSize(256, 256); }

  TSeedSet seeds_;
  // pipeline_ is built on a reference to seeds_, and members are initialised in declaration order,
  // so seeds_ must stay declared first.
  TSeedPipeline pipeline_{seeds_};
};

// Restore reads names from index 0 upward and stops at the first index whose name key is absent or
// empty. A gap at 1 gives 1, a first name at index 1 gives 0, and an empty name at 1 hides the
// name at 2.
TEST_F(SeedListPersistenceTest, RestoreEndsAtTheFirstMissingOrEmptyName) {
  REQUIRE_TEXTURE(a, "quilt_t5.png");
  REQUIRE_TEXTURE(b, "quilt_t10.png");
  struct Case {
    std::string text;
    int32_t restored;
  } cases[] = {
      {"LastSeedFilename0=" + a + "\nLastSeedFilename2=" + b + "\n", 1},  // later indices are not looked at
      {"LastSeedFilename0=" + a + "\nLastSeedFilename1=" + b + "\n", 2},
      {"LastSeedFilename1=" + a + "\n", 0},
      {"LastSeedFilename0=" + a + "\nLastSeedFilename1=\nLastSeedFilename2=" + b + "\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WriteUserFile(c.text);
    // Clearing the set between cases keeps Count equal to what this case restored.
    pipeline_.RemoveAll();
    const TSeedRestoreResult r = TSeedListPersistence::Restore(*Open(), pipeline_);
    EXPECT_EQ(r.added, c.restored);
    EXPECT_TRUE(r.notLoaded.empty());
    EXPECT_EQ(static_cast<int32_t>(seeds_.Count()), c.restored);
    TSeedMessage m;
    // With no failures and nothing left untried, Message has nothing to report and returns false.
    EXPECT_FALSE(TSeedListPersistence::Message(r, &m));
  }
}

// Six entries carry flip masks 0 to 5. Only a and b decode; the missing file, the named pipe, the
// directory and the damaged image fail. Restore goes on past each failure, so b at index 3 becomes
// the second seed with mask 3.
TEST_F(SeedListPersistenceTest, UnreadableEntriesAreSkippedNamedAndStoredAgain) {
  REQUIRE_TEXTURE(a, "quilt_t5.png");
  REQUIRE_TEXTURE(b, "quilt_t10.png");
  const std::string gone = dir_.file("deleted-since.png");
  const std::string fifo = dir_.file("pipe.png");
  // A path that exists but is a named pipe rather than a regular file.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = dir_.file("folder.png");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string damaged = dir_.file("damaged.png");
  ASSERT_TRUE(testsupport::WriteFile(damaged, "\x89PNG\r\n\x1a\n not really"));
  const std::string* list[] = {&a, &gone, &fifo, &b, &folder, &damaged};
  std::string text;
  for (size_t i = 0; i < 6; ++i) {
    const std::string n = std::to_string(i);
    text += "LastSeedFilename" + n + "=" + *list[i] + "\nLastSeedFlipMask" + n + "=" + n + "\n";
  }
  WriteUserFile(text);

  const TSeedRestoreResult r = TSeedListPersistence::Restore(*Open(), pipeline_);
  EXPECT_EQ(r.added, 2);
  ASSERT_EQ(seeds_.Count(), 2u);
  EXPECT_EQ(seeds_[1].fileName, Wide(b));  // the seed after the unreadable ones came too
  EXPECT_EQ(seeds_[1].flipMask, 3u);
  ASSERT_EQ(r.failures.size(), 4u);
  ASSERT_EQ(r.notLoaded.size(), 4u);
  // All six entries lie within the entries a restore tries, so none is counted as untried.
  EXPECT_EQ(r.untried, 0);
  TSeedMessage m;
  ASSERT_TRUE(TSeedListPersistence::Message(r, &m));
  for (const std::string* name : {&gone, &fifo, &folder, &damaged}) {
    EXPECT_NE(m.text.find(Wide(*name)), std::wstring::npos) << *name;
  }
  // The missing file is reported with the system's error text, not only its name.
  EXPECT_NE(m.text.find(L"No such file or directory"), std::wstring::npos);
  // Seeds that did load are not named in the message.
  EXPECT_EQ(m.text.find(Wide(a)), std::wstring::npos);

  // Storing the list again keeps the entries that were not loaded, with their settings.
  ASSERT_EQ(TSeedListPersistence::Save(*Open(), seeds_, r.notLoaded), 6);
  auto store = Open();
  TSavedSeed read;
  // Loaded seeds are written first in set order, then the notLoaded entries in their original
  // order, so the flip masks read 0, 3, 1, 2, 4, 5.
  const std::string* stored[] = {&a, &b, &gone, &fifo, &folder, &damaged};
  const uint32_t flips[] = {0, 3, 1, 2, 4, 5};
  for (uint32_t i = 0; i < 6; ++i) {
    ASSERT_TRUE(store->ReadSavedSeed(i, read)) << i;
    EXPECT_EQ(read.fileName, wxString::FromUTF8(*stored[i])) << i;
    EXPECT_EQ(read.flipMask, flips[i]) << i;
  }
  // Nothing is stored past the six entries Save wrote.
  EXPECT_FALSE(store->ReadSavedSeed(6, read));
}

// A 300-entry list holds more than a restore tries. Restore loads the first kMaxEntries and counts
// the rest as untried, and it also places those in notLoaded so Save writes all 300 back. For
// example, untried = 300 - kMaxEntries.
TEST_F(SeedListPersistenceTest, ALongListIsTriedOnlyAsFarAsTheLimitAndKeptWhole) {
  REQUIRE_TEXTURE(a, "quilt_t10.png");
  constexpr int32_t kEntries = 300;
  {
    // A list as a save writes it, every key of every entry.
    std::vector<TSavedSeed> list(kEntries);
    for (TSavedSeed& seed : list) seed.fileName = wxString::FromUTF8(a);
    ASSERT_EQ(Open()->WriteSeedList(list), kEntries);
  }
  EXPECT_TRUE(TSeedListPersistence::Available(*Open()));

  const TSeedRestoreResult r = TSeedListPersistence::Restore(*Open(), pipeline_);
  EXPECT_EQ(r.added, TSeedListPersistence::kMaxEntries);
  EXPECT_EQ(r.untried, kEntries - TSeedListPersistence::kMaxEntries);
  EXPECT_EQ(r.notLoaded.size(), static_cast<size_t>(r.untried));
  TSeedMessage m;
  ASSERT_TRUE(TSeedListPersistence::Message(r, &m));
  // The message states how many entries were left untried.
  EXPECT_NE(m.text.find(std::to_wstring(r.untried)), std::wstring::npos);

  ASSERT_EQ(TSeedListPersistence::Save(*Open(), seeds_, r.notLoaded), kEntries);
  TSavedSeed read;
  // The last of the 300 entries is still present after the save.
  EXPECT_TRUE(Open()->ReadSavedSeed(kEntries - 1, read));
}

// Available is true only when one of the first kMaxEntries names is an existing file. An empty
// file and a single missing file both give false, and one existing name after a missing one gives
// true.
TEST_F(SeedListPersistenceTest, LastSeedsAreAvailableWhenAnyTriedEntryExists) {
  REQUIRE_TEXTURE(a, "quilt_t5.png");
  const std::string gone = dir_.file("gone.png");
  const std::string late = "LastSeedFilename" + std::to_string(TSeedListPersistence::kMaxEntries);
  struct Case {
    std::string text;
    bool available;
  } cases[] = {
      {"", false},
      {"LastSeedFilename0=" + gone + "\n", false},
      {"LastSeedFilename0=" + gone + "\nLastSeedFilename1=" + a + "\n", true},
      {"LastSeedFilename0=" + a + "\n", true},
  };
  for (const Case& c : cases) {
    WriteUserFile(c.text);
    EXPECT_EQ(TSeedListPersistence::Available(*Open()), c.available) << c.text;
  }
  // An existing file beyond the entries a restore tries does not count.
  std::string text;
  for (int32_t i = 0; i < TSeedListPersistence::kMaxEntries; ++i)
    text += "LastSeedFilename" + std::to_string(i) + "=" + gone + "\n";
  // kMaxEntries missing files fill the tried range, so the existing file at index kMaxEntries is
  // never looked at.
  WriteUserFile(text + late + "=" + a + "\n");
  EXPECT_FALSE(TSeedListPersistence::Available(*Open()));
}

// Three entries are written: one with every key, one with only its name, and one with out-of-range
// values. Entry 2 has a NaN and a huge scale, corner values far outside the image, a flip mask of
// 99 and a negative repeat.
TEST_F(SeedListPersistenceTest, RestoredSeedsTakeTheirStoredValuesDefaultsOrSafeFallbacks) {
  REQUIRE_TEXTURE(a, "quilt_t10.png");  // 128 x 128
  WriteUserFile(
      // Every key stored.
      "LastSeedFilename0=" + a + "\nLastSeedHScale0=" + Bits(70) + "\nLastSeedVScale0=" + Bits(150) +
      "\nLastSeedScaleLocked0=0\nLastSeedScaleSnap0=0\n"
      "LastSeedQ0X0=10\nLastSeedQ0Y0=0\nLastSeedQ1X0=120\nLastSeedQ1Y0=6\n"
      "LastSeedQ2X0=0\nLastSeedQ2Y0=128\nLastSeedQ3X0=128\nLastSeedQ3Y0=118\n"
      "LastSeedRepeatLeft0=" + Bits(2) + "\nLastSeedRepeatTop0=" + Bits(3) + "\nLastSeedRepeatRight0=" + Bits(34) +
      "\nLastSeedRepeatBottom0=" + Bits(35) + "\nLastSeedYBalance0=0\nLastSeedCCBalance0=1\nLastSeedFlipMask0=5\n"
      // Only the name.
      "LastSeedFilename1=" + a + "\n"
      // Garbage.
      "LastSeedFilename2=" + a + "\nLastSeedHScale2=" + Bits(NAN) + "\nLastSeedVScale2=" + Bits(5000) +
      "\nLastSeedScaleSnap2=0\nLastSeedQ1X2=2000000000\nLastSeedQ2Y2=-77\nLastSeedFlipMask2=99\n"
      "LastSeedRepeatRight2=" + Bits(-50) + "\n");
  // Bad values do not reject a seed; all three are added.
  ASSERT_EQ(TSeedListPersistence::Restore(*Open(), pipeline_).added, 3);

  const TSeed& full = seeds_[0];
  EXPECT_EQ(full.hScale, 70.0f);
  EXPECT_EQ(full.vScale, 150.0f);
  EXPECT_FALSE(full.scaleLocked);
  EXPECT_FALSE(full.scaleSnap);
  const TPoint quad[4] = {{10, 0}, {120, 6}, {0, 128}, {128, 118}};
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(full.quad[i], quad[i]);
  EXPECT_EQ(full.repeatRight, 34.0f);
  EXPECT_EQ(full.repeatBottom, 35.0f);
  EXPECT_FALSE(full.needsGridPattern);
  EXPECT_FALSE(full.yBalance);
  EXPECT_TRUE(full.ccBalance);
  EXPECT_EQ(full.flipMask, 5u);

  // A name-only entry takes the defaults: identity quad, scale locked and snapped, Y balance on,
  // CC balance off, no flips.
  const TSeed& named = seeds_[1];
  EXPECT_TRUE(named.IsIdentityQuad());
  EXPECT_TRUE(named.scaleLocked);
  EXPECT_TRUE(named.scaleSnap);
  EXPECT_TRUE(named.yBalance);
  EXPECT_FALSE(named.ccBalance);
  EXPECT_EQ(named.flipMask, 0u);

  // Garbage gives way to what the analysis finds for the photograph.
  TSeedSettings fresh = TSeedPipeline::DefaultSettings();
  // The garbage entry stored ScaleSnap2=0, so the reference seed is added with snapping off as
  // well.
  fresh.scaleSnap = false;
  ASSERT_TRUE(pipeline_.AddFromFile(Wide(a), true, -1, fresh).Ok());
  // The reference seed is appended after the three restored ones, so it sits at index 3.
  const TSeed& automatic = seeds_[3];
  const TSeed& garbage = seeds_[2];
  EXPECT_EQ(garbage.hScale, automatic.hScale);
  EXPECT_EQ(garbage.vScale, automatic.vScale);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(garbage.quad[i], automatic.quad[i]) << i;
  // A stored flip mask of 99 leaves no bits outside the low three.
  EXPECT_EQ(garbage.flipMask & ~7u, 0u);
  // A negative stored repeat does not give the seed a negative period.
  EXPECT_GE(garbage.PeriodX(), 0.0f);
  // Even after the fallbacks the seed still has a scaled image with pixels.
  ASSERT_TRUE(garbage.scaledImage && garbage.scaledImage->HasPixels());
}

// The set holds file a, a seed built from a pixel buffer, and file b with edited settings. Save
// skips the pixel seed because it has no file, returns 2, and ends the list with an empty name at
// index 2.
TEST_F(SeedListPersistenceTest, SavedSeedsComeBackWithTheirSettings) {
  REQUIRE_TEXTURE(a, "quilt_t5.png");
  REQUIRE_TEXTURE(b, "quilt_t10.png");
  ASSERT_TRUE(pipeline_.AddFromFile(Wide(a), true, -1, TSeedPipeline::DefaultSettings()).Ok());
  const uint8_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // A 2 x 2 image of 3-byte pixels has a row stride of 6 bytes and 12 bytes in all.
  ASSERT_TRUE(pipeline_.AddFromPixels(pixels, 2, 2, 6, true, -1, TSeedPipeline::DefaultSettings()).Ok());
  ASSERT_TRUE(pipeline_.AddFromFile(Wide(b), true, -1, TSeedPipeline::DefaultSettings()).Ok());
  // Starts from seed 2's current settings so that only the listed fields change.
  TSeedSettings edited = seeds_[2];
  edited.scaleSnap = false;
  edited.scaleLocked = false;
  edited.hScale = 81.5f;
  edited.vScale = 133.25f;
  edited.flipMask = kFlipHorizontal | kFlipBoth;
  edited.ccBalance = true;
  edited.quad[1] = {110, 9};
  edited.repeatLeft = 1.5f;
  edited.repeatTop = 2;
  edited.repeatRight = 21.25f;
  edited.repeatBottom = 30;
  ASSERT_TRUE(pipeline_.ApplySettings(2, edited).Ok());

  ASSERT_EQ(TSeedListPersistence::Save(*Open(), seeds_), 2);
  EXPECT_NE(ReadWholeFile(UserFile()).find("LastSeedFilename2=\n"), std::string::npos);

  TSeedSet restoredSet;
  TSeedPipeline restorer(restoredSet);
  restorer.SetCanvasSize(256, 256);
  ASSERT_EQ(TSeedListPersistence::Restore(*Open(), restorer).added, 2);
  // Restored index i maps to original index from[i]; the pixel seed at 1 was not saved.
  const size_t from[] = {0, 2};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const TSeed& was = seeds_[from[i]];
    const TSeed& now = restoredSet[i];
    EXPECT_EQ(now.fileName, was.fileName);
    EXPECT_EQ(now.hScale, was.hScale);
    EXPECT_EQ(now.vScale, was.vScale);
    EXPECT_EQ(now.scaleLocked, was.scaleLocked);
    EXPECT_EQ(now.scaleSnap, was.scaleSnap);
    for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(now.quad[c], was.quad[c]);
    EXPECT_EQ(now.repeatLeft, was.repeatLeft);
    EXPECT_EQ(now.repeatBottom, was.repeatBottom);
    EXPECT_EQ(now.yBalance, was.yBalance);
    EXPECT_EQ(now.ccBalance, was.ccBalance);
    EXPECT_EQ(now.flipMask, was.flipMask);
    // Equal scaled-image sizes show the restored settings produce the same scaling as before.
    EXPECT_EQ(now.scaledImage->width, was.scaledImage->width);
    EXPECT_EQ(now.scaledImage->height, was.scaledImage->height);
  }
}

// Saving an empty set, and a set whose only seed has no file, both return 0 and leave the file
// byte for byte as it was.
TEST_F(SeedListPersistenceTest, NothingIsWrittenWithoutASeedThatHasAFile) {
  WriteUserFile("LastSeedFilename0=/kept/a.png\nLastSeedFilename1=\n");
  const std::string before = ReadWholeFile(UserFile());
  EXPECT_EQ(TSeedListPersistence::Save(*Open(), seeds_), 0);
  const uint8_t pixels[3] = {9, 9, 9};
  ASSERT_TRUE(pipeline_.AddFromPixels(pixels, 1, 1, 3, true, -1, TSeedPipeline::DefaultSettings()).Ok());
  EXPECT_EQ(TSeedListPersistence::Save(*Open(), seeds_), 0);
  EXPECT_EQ(ReadWholeFile(UserFile()), before);
}

TEST_F(SeedListPersistenceTest, NameTooLongToReadBackIsNotSaved) {
  REQUIRE_TEXTURE(a, "quilt_t5.png");
  // Adds 40-character folder names until the path is at least 270 characters, too long for a saved
  // name to be read back.
  std::string folder = dir_.path();
  while (folder.size() < 270) folder += "/" + std::string(40, 'd');
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  const std::string longName = folder + "/seed.png";
  TBitmap3U8 image;
  ASSERT_TRUE(image.Create(40, 40));
  image.SetPixel8(0, 0, 255, 0, 0);
  ASSERT_TRUE(image.SaveA(longName.c_str(), kFormatPng, 0));

  ASSERT_TRUE(pipeline_.AddFromFile(Wide(longName), true, -1, TSeedPipeline::DefaultSettings()).Ok());
  ASSERT_TRUE(pipeline_.AddFromFile(Wide(a), true, -1, TSeedPipeline::DefaultSettings()).Ok());
  // Only the short-named seed is written, and it lands at index 0.
  ASSERT_EQ(TSeedListPersistence::Save(*Open(), seeds_), 1);
  TSavedSeed read;
  auto store = Open();
  ASSERT_TRUE(store->ReadSavedSeed(0, read));
  EXPECT_EQ(read.fileName, wxString::FromUTF8(a));
  EXPECT_FALSE(store->ReadSavedSeed(1, read));
}

// ToSaved followed by ToSettings keeps every stored field, including a non-ASCII file name.
TEST(TSavedSeedAdapter, StoredFieldsSurviveTheRoundTrip) {
  TSeedSettings s;
  s.fileName = L"/p/\u00e9t\u00e9.png";
  s.hScale = 41.25f;
  s.vScale = 239.5f;
  s.scaleLocked = false;
  s.scaleSnap = false;
  const TPoint q[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  std::copy(q, q + 4, s.quad);
  s.repeatLeft = 0.5f;
  s.repeatTop = 1.5f;
  s.repeatRight = 2.5f;
  s.repeatBottom = 3.5f;
  s.yBalance = false;
  s.ccBalance = true;
  s.flipMask = 6;
  const TSeedSettings back = TSavedSeedAdapter::ToSettings(TSavedSeedAdapter::ToSaved(s));
  EXPECT_EQ(back.fileName, s.fileName);
  EXPECT_EQ(back.hScale, s.hScale);
  EXPECT_EQ(back.vScale, s.vScale);
  EXPECT_EQ(back.scaleLocked, s.scaleLocked);
  EXPECT_EQ(back.scaleSnap, s.scaleSnap);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(back.quad[i], s.quad[i]);
  EXPECT_EQ(back.repeatLeft, s.repeatLeft);
  EXPECT_EQ(back.repeatTop, s.repeatTop);
  EXPECT_EQ(back.repeatRight, s.repeatRight);
  EXPECT_EQ(back.repeatBottom, s.repeatBottom);
  EXPECT_EQ(back.yBalance, s.yBalance);
  EXPECT_EQ(back.ccBalance, s.ccBalance);
  EXPECT_EQ(back.flipMask, s.flipMask);
}

}  // namespace
