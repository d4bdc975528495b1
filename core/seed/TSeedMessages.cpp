/*
 * Builds the caption and text of the messages for seed failures. The text is a load line chosen by
 * the seed's source, with the path filled in, followed by a reason. The reason comes from the
 * preparation status, from the image loader's code for the file, or is a sentence about memory.
 */
#include "core/seed/TSeedMessages.h"

#include <cwchar>

#include "core/image/ImageFileReasons.h"
#include "core/image/WidePath.h"
#include "core/seed/TSeedBudget.h"

namespace {

// The system's reasons come in the encoding of the locale (translated, perhaps); ours are ASCII.
std::wstring LocaleToWide(const std::string& text) {
  std::mbstate_t state{};
  const char* source = text.c_str();
  // With a null destination mbsrtowcs only measures. A result of -1 means the text is not valid in
  // the locale's encoding, and then each byte is widened as it stands.
  const size_t length = std::mbsrtowcs(nullptr, &source, 0, &state);
  if (length == static_cast<size_t>(-1)) return std::wstring(text.begin(), text.end());
  std::wstring wide(length, L'\0');
  // The state and source pointer are reset so the converting pass starts from the beginning, just
  // like the measuring pass.
  state = std::mbstate_t{};
  source = text.c_str();
  std::mbsrtowcs(&wide[0], &source, length, &state);
  return wide;
}

}  // namespace

bool TSeedMessages::ForPrepare(TSeedStatus status, TSeedMessage* message) {
  switch (status) {
    case TSeedStatus::kFilterFailed:
      *message = {kErrorCaption, kFilterFailed};
      return true;
    case TSeedStatus::kScaleFailed:
      *message = {kErrorCaption, kScaleFailed};
      return true;
    case TSeedStatus::kTooLarge:
      *message = {kErrorCaption, L"The image is too large for a seed: the limit is " + TSeedBudget::SeedLimitText() + L"."};
      return true;
    case TSeedStatus::kOverBudget:
      *message = {kErrorCaption, L"The seeds' images together would need more than the " +
                                     TSeedBudget::SetLimitText() + L" they may use."};
      return true;
    default:
      return false;
  }
}

std::wstring TSeedMessages::Reason(const TSeedResult& result, TSeedSource source, const std::wstring& path) {
  TSeedMessage step;
  if (ForPrepare(result.status, &step)) return step.text;
  // Clipboard failures get no loader reason, and a path that cannot be turned into UTF-8 gives no
  // reason at all.
  if (result.status == TSeedStatus::kLoadFailed && source != TSeedSource::kClipboard) {
    std::string utf8;
    if (WideToUtf8(path.c_str(), &utf8)) return LocaleToWide(ReasonSentence(ImageLoadReason(utf8, result.loadCode)));
    return std::wstring();
  }
  if (result.status == TSeedStatus::kOutOfMemory || result.status == TSeedStatus::kInsertFailed)
    return L"There is not enough memory for it.";
  return std::wstring();
}

bool TSeedMessages::ForAdd(const TSeedResult& result, TSeedSource source, const std::wstring& path,
                           TSeedMessage* message) {
  if (result.Ok() || source == TSeedSource::kRestore) return false;
  std::wstring text;
  switch (source) {
    case TSeedSource::kFileDialog: text = WithPath(kDialogLoadFailed, path); break;
    case TSeedSource::kDrop: text = WithPath(kDropLoadFailed, path); break;
    default: text = kBitmapFailed; break;
  }
  const std::wstring reason = Reason(result, source, path);
  // The clipboard's text ends in a line break of its own.
  if (!reason.empty()) text += (text.back() == L'\n' ? L" \n" : L"\n \n") + reason;
  *message = {kLoadCaption, text};
  return true;
}

std::wstring TSeedMessages::WithPath(const wchar_t* text, const std::wstring& path) {
  std::wstring out(text);
  const size_t at = out.find(L"%ws");
  // 3 is the length of "%ws". Only the first occurrence is replaced, and a text without one comes
  // back unchanged.
  if (at != std::wstring::npos) out.replace(at, 3, path);
  return out;
}
