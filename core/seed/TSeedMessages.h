#pragma once
// The message boxes that report seed pipeline failures. The editor and the command-line tool
// take their texts from here.
#include <string>

#include "core/seed/TSeedResult.h"

// Where a seed being added came from; the load-failure message depends on it.
enum class TSeedSource { kFileDialog, kDrop, kClipboard, kRestore };

struct TSeedMessage {
  std::wstring caption;
  std::wstring text;
};

class TSeedMessages {
public:
  static constexpr const wchar_t* kLoadCaption = L"Error loading seed image";
  static constexpr const wchar_t* kErrorCaption = L"Error";
  static constexpr const wchar_t* kDialogLoadFailed = L"Could not load image file:\n \n%ws";
  static constexpr const wchar_t* kDropLoadFailed = L"Could not load image file:\n%ws";
  static constexpr const wchar_t* kBitmapFailed = L"Could not loading image from bitmap\n";
  static constexpr const wchar_t* kFilterFailed = L"Error filtering image";
  static constexpr const wchar_t* kScaleFailed = L"Error scaling seed image";

  // Message of a failed preparation (equalising or scaling) or of a seed beyond its memory
  // limits (naming the limit); false when the failure is silent.
  static bool ForPrepare(TSeedStatus status, TSeedMessage* message);

  // The one message of a failed add: the source's load-failure text (path in place of %ws),
  // then why: the preparation's message, or the reason a file could not be read. False on
  // success and for a restored seed (restoring reports its failures itself).
  static bool ForAdd(const TSeedResult& result, TSeedSource source, const std::wstring& path, TSeedMessage* message);

  // Why an add failed, as a sentence: the preparation's message, or the reason a file could not
  // be read; empty when there is nothing to say.
  static std::wstring Reason(const TSeedResult& result, TSeedSource source, const std::wstring& path);

  // text with its first "%ws" replaced by path.
  static std::wstring WithPath(const wchar_t* text, const std::wstring& path);
};
