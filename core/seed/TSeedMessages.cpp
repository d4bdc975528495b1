#include "core/seed/TSeedMessages.h"

#include "core/seed/TSeedBudget.h"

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

std::vector<TSeedMessage> TSeedMessages::ForAdd(const TSeedResult& result, TSeedSource source,
                                                const std::wstring& path) {
  std::vector<TSeedMessage> messages;
  if (result.Ok() || source == TSeedSource::kRestore) return messages;
  TSeedMessage step;
  if (ForPrepare(result.status, &step)) messages.push_back(step);
  switch (source) {
    case TSeedSource::kFileDialog:
      messages.push_back({kLoadCaption, WithPath(kDialogLoadFailed, path)});
      break;
    case TSeedSource::kDrop:
      messages.push_back({kLoadCaption, WithPath(kDropLoadFailed, path)});
      break;
    case TSeedSource::kClipboard:
      messages.push_back({kLoadCaption, kBitmapFailed});
      break;
    case TSeedSource::kRestore:
      break;
  }
  return messages;
}

std::wstring TSeedMessages::WithPath(const wchar_t* text, const std::wstring& path) {
  std::wstring out(text);
  const size_t at = out.find(L"%ws");
  if (at != std::wstring::npos) out.replace(at, 3, path);
  return out;
}
