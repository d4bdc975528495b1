#include "cli/TCliSeedLoader.h"

#include <new>

#include "cli/CliFiles.h"
#include "core/image/ImageFileReasons.h"
#include "core/image/WidePath.h"
#include "core/seed/TSeedMessages.h"

namespace {

std::string PrepareReason(TSeedStatus status) {
  TSeedMessage message;
  std::string text;
  if (TSeedMessages::ForPrepare(status, &message) && WideToUtf8(message.text.c_str(), &text)) return text;
  return status == TSeedStatus::kOutOfMemory || status == TSeedStatus::kInsertFailed ? "out of memory"
                                                                                      : "the seed cannot be prepared";
}

}  // namespace

TCliSeedLoader::TCliSeedLoader(TSeedPipeline& pipeline) : pipeline_(pipeline) {}

TSeedSettings TCliSeedLoader::SettingsFor(const TCliOptions& options) {
  TSeedSettings settings = TSeedPipeline::DefaultSettings();
  settings.yBalance = options.light;
  settings.ccBalance = options.color;
  settings.flipMask = options.flipMask;
  return settings;
}

bool TCliSeedLoader::Fail(TCliSeedFailure* failure, const std::string& file, const std::string& reason) {
  failure->file = file;
  failure->reason = reason;
  return false;
}

bool TCliSeedLoader::Add(const TCliSeedArg& arg, const TCliOptions& options, TCliSeedFailure* failure) {
  std::wstring wide;
  Utf8ToWide(arg.path, &wide);

  // Read the mask first: a bad mask file should not cost a seed analysis.
  TBitmap3U8 maskImage;
  if (!arg.maskPath.empty()) {
    const int32_t code = maskImage.LoadA(arg.maskPath.c_str());
    if (code != kLoadOk || !maskImage.HasPixels())
      return Fail(failure, arg.maskPath, ImageLoadReason(arg.maskPath, code != kLoadOk ? code : kLoadFailed));
  }

  TSeedAddition addition;
  addition.settings = SettingsFor(options);
  // A scale given on the command line is used as it is, not snapped to the pattern.
  addition.scaleGiven = options.scaleGiven;
  addition.hScale = options.hScale;
  addition.vScale = options.vScale;
  addition.maskPicture = arg.maskPath.empty() ? nullptr : &maskImage;
  // Nobody can be asked about a period the detection is unsure of.
  addition.decidePattern = true;
  addition.pattern = options.pattern;
  const TSeedResult added = pipeline_.AddFromFile(wide, -1, addition);
  if (!added.Ok()) {
    if (added.status == TSeedStatus::kLoadFailed)
      return Fail(failure, arg.path, ImageLoadReason(arg.path, added.loadCode));
    return Fail(failure, arg.path, PrepareReason(added.status));
  }
  lastSkewAngle_ = added.skewAngle;
  lastPatternUsed_ = added.patternUsed;
  lastPatternReason_ = added.patternReason;
  return true;
}
