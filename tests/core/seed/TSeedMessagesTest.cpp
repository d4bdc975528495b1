/*
 * Checks the message boxes shown when adding or preparing a seed fails. ForAdd reports whether a
 * box is needed and builds its caption and text: where the seed came from first, then the reason.
 * ForPrepare covers the failures met while filtering, scaling or sizing a seed, and the size texts
 * name the limits.
 */
#include "core/seed/TSeedMessages.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "core/image/TBitmap3.h"

namespace {

// A result with only its status set; every other field keeps its default.
TSeedResult Result(TSeedStatus status) {
  TSeedResult r;
  r.status = status;
  return r;
}

// One box per failed add: what failed, then why.
TEST(TSeedMessages, AnAddFailureIsOneMessageThatSaysWhy) {
  const std::wstring path = L"/no/such/folder/wall.png";
  const std::wstring dialog = L"Could not load image file:\n \n/no/such/folder/wall.png";
  const std::wstring drop = L"Could not load image file:\n/no/such/folder/wall.png";
  const std::wstring bitmap = L"Could not loading image from bitmap\n";
  struct Case {
    TSeedStatus status;
    TSeedSource source;
    const wchar_t* text;  // null: no message
  } cases[] = {
      {TSeedStatus::kOk, TSeedSource::kFileDialog, nullptr},
      {TSeedStatus::kScaleFailed, TSeedSource::kRestore, nullptr},
      {TSeedStatus::kLoadFailed, TSeedSource::kFileDialog, L"\n \nNo such file or directory."},
      {TSeedStatus::kLoadFailed, TSeedSource::kDrop, L"\n \nNo such file or directory."},
      {TSeedStatus::kBadPixels, TSeedSource::kClipboard, L""},
      {TSeedStatus::kOutOfMemory, TSeedSource::kDrop, L"\n \nThere is not enough memory for it."},
      {TSeedStatus::kTooLarge, TSeedSource::kFileDialog, L"\n \nThe image is too large for a seed"},
      {TSeedStatus::kFilterFailed, TSeedSource::kFileDialog, L"\n \nError filtering image"},
      {TSeedStatus::kScaleFailed, TSeedSource::kClipboard, L" \nError scaling seed image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    TSeedResult result = Result(c.status);
    // The unqualified kLoadFailed is a load code, distinct from TSeedStatus::kLoadFailed, and
    // every case gets the same one, so the reason wording follows the status alone.
    result.loadCode = kLoadFailed;
    TSeedMessage m;
    ASSERT_EQ(TSeedMessages::ForAdd(result, c.source, path, &m), c.text != nullptr);
    if (!c.text) continue;
    EXPECT_EQ(m.caption, L"Error loading seed image");
    // File dialog and drop both name the path, the dialog with an extra spaced line; every other
    // source, such as the clipboard, uses the bitmap opening.
    const std::wstring& start = c.source == TSeedSource::kFileDialog ? dialog
                                : c.source == TSeedSource::kDrop     ? drop
                                                                     : bitmap;
    // Only the opening plus the case's reason is compared, so anything after the reason goes
    // unchecked; an empty reason, as for bad pixels, checks the opening alone.
    EXPECT_EQ(m.text.substr(0, start.size() + wcslen(c.text)), start + c.text);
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
