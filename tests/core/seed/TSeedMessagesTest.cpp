#include "core/seed/TSeedMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TSeedResult Result(TSeedStatus status) {
  TSeedResult r;
  r.status = status;
  return r;
}

TEST(TSeedMessages, AddFailuresShowTheStepMessageThenTheSourceMessage) {
  const std::wstring path = L"/photos/wall.png";
  const std::wstring dialog = L"Could not load image file:\n \n/photos/wall.png";
  const std::wstring drop = L"Could not load image file:\n/photos/wall.png";
  const std::wstring bitmap = L"Could not loading image from bitmap\n";
  struct Case {
    TSeedStatus status;
    TSeedSource source;
    std::vector<TSeedMessage> expected;
  } cases[] = {
      {TSeedStatus::kOk, TSeedSource::kFileDialog, {}},
      {TSeedStatus::kLoadFailed, TSeedSource::kFileDialog, {{L"Error loading seed image", dialog}}},
      {TSeedStatus::kLoadFailed, TSeedSource::kDrop, {{L"Error loading seed image", drop}}},
      {TSeedStatus::kBadPixels, TSeedSource::kClipboard, {{L"Error loading seed image", bitmap}}},
      {TSeedStatus::kOutOfMemory, TSeedSource::kDrop, {{L"Error loading seed image", drop}}},
      {TSeedStatus::kInsertFailed, TSeedSource::kFileDialog, {{L"Error loading seed image", dialog}}},
      {TSeedStatus::kFilterFailed, TSeedSource::kFileDialog,
       {{L"Error", L"Error filtering image"}, {L"Error loading seed image", dialog}}},
      {TSeedStatus::kScaleFailed, TSeedSource::kClipboard,
       {{L"Error", L"Error scaling seed image"}, {L"Error loading seed image", bitmap}}},
      {TSeedStatus::kScaleFailed, TSeedSource::kRestore, {}},  // restoring stops silently
  };
  for (const Case& c : cases) {
    const std::vector<TSeedMessage> got = TSeedMessages::ForAdd(Result(c.status), c.source, path);
    ASSERT_EQ(got.size(), c.expected.size()) << static_cast<int>(c.status) << " " << static_cast<int>(c.source);
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].caption, c.expected[i].caption);
      EXPECT_EQ(got[i].text, c.expected[i].text);
    }
  }
}

TEST(TSeedMessages, EqualisingScalingAndSizeFailuresHaveAPrepareMessage) {
  TSeedMessage m;
  ASSERT_TRUE(TSeedMessages::ForPrepare(TSeedStatus::kFilterFailed, &m));
  EXPECT_EQ(m.text, L"Error filtering image");
  ASSERT_TRUE(TSeedMessages::ForPrepare(TSeedStatus::kScaleFailed, &m));
  EXPECT_EQ(m.text, L"Error scaling seed image");
  EXPECT_EQ(m.caption, L"Error");
  // The size messages name the limits.
  ASSERT_TRUE(TSeedMessages::ForPrepare(TSeedStatus::kTooLarge, &m));
  EXPECT_EQ(m.text,
            L"The image is too large for a seed: the limit is 67108864 pixels (8192 x 8192) and 32768 pixels per side.");
  ASSERT_TRUE(TSeedMessages::ForPrepare(TSeedStatus::kOverBudget, &m));
  EXPECT_EQ(m.text, L"The seeds' images together would need more than the 2048 MB they may use.");
  for (TSeedStatus s : {TSeedStatus::kOk, TSeedStatus::kOutOfMemory, TSeedStatus::kNoSeed})
    EXPECT_FALSE(TSeedMessages::ForPrepare(s, &m)) << static_cast<int>(s);
}

}  // namespace
