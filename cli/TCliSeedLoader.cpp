#include "cli/TCliSeedLoader.h"

#include <new>

#include "cli/CliFiles.h"
#include "core/image/WidePath.h"
#include "core/seed/TSeedMessages.h"

namespace {

constexpr uint8_t kMaskThreshold = 128;

std::string PrepareReason(TSeedStatus status) {
  TSeedMessage message;
  std::string text;
  if (TSeedMessages::ForPrepare(status, &message) && WideToUtf8(message.text.c_str(), &text)) return text;
  return status == TSeedStatus::kOutOfMemory || status == TSeedStatus::kInsertFailed ? "out of memory"
                                                                                      : "the seed cannot be prepared";
}

}  // namespace

TCliSeedLoader::TCliSeedLoader(TSeedSet& seeds, int32_t canvasWidth, int32_t canvasHeight)
    : seeds_(seeds), pipeline_(seeds) {
  pipeline_.SetCanvasSize(static_cast<uint32_t>(canvasWidth), static_cast<uint32_t>(canvasHeight));
}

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
  if (!Utf8ToWide(arg.path, &wide)) return Fail(failure, arg.path, "the file name is not valid UTF-8");

  // Read the mask first: a bad mask file should not cost a seed analysis.
  TBitmap3U8 maskImage;
  if (!arg.maskPath.empty()) {
    const int32_t code = maskImage.LoadA(arg.maskPath.c_str());
    if (code != kLoadOk || !maskImage.HasPixels())
      return Fail(failure, arg.maskPath, InputReadReason(arg.maskPath, code != kLoadOk ? code : kLoadFailed));
  }

  const TSeedResult added = pipeline_.AddFromFile(wide, true, -1, SettingsFor(options));
  if (!added.Ok()) {
    if (added.status == TSeedStatus::kLoadFailed)
      return Fail(failure, arg.path, InputReadReason(arg.path, added.loadCode));
    return Fail(failure, arg.path, PrepareReason(added.status));
  }
  const int32_t index = added.index;
  lastSkewAngle_ = added.skewAngle;

  if (options.scaleGiven) {
    // A scale given on the command line is used as it is, not snapped to the pattern.
    TSeedSettings edited = seeds_[static_cast<size_t>(index)];
    edited.hScale = options.hScale;
    edited.vScale = options.vScale;
    edited.scaleLocked = options.hScale == options.vScale;
    edited.scaleSnap = false;
    const TSeedResult applied = pipeline_.ApplySettings(index, edited);
    if (!applied.Ok()) {
      pipeline_.Remove(index);
      return Fail(failure, arg.path, PrepareReason(applied.status));
    }
  }

  if (!arg.maskPath.empty()) {
    TSeed& seed = seeds_[static_cast<size_t>(index)];
    std::unique_ptr<TBitmap1U8> mask;
    if (!MaskFromImage(seed, maskImage, &mask)) {
      pipeline_.Remove(index);
      return Fail(failure, arg.maskPath, "out of memory");
    }
    seed.mask = std::move(mask);
    const TSeedStatus prepared = pipeline_.Prepare(seed);
    if (prepared != TSeedStatus::kOk) {
      pipeline_.Remove(index);
      return Fail(failure, arg.maskPath, PrepareReason(prepared));
    }
  }
  return true;
}

bool TCliSeedLoader::MaskFromImage(const TSeed& seed, const TBitmap3U8& maskImage,
                                   std::unique_ptr<TBitmap1U8>* mask) {
  mask->reset();
  if (!seed.sourceImage || !seed.straightImage) return false;
  const TBitmap3U8& source = *seed.sourceImage;
  const TBitmap3U8& straight = *seed.straightImage;

  const TBitmap3U8* current = &maskImage;
  TBitmap3U8 sized;
  if (maskImage.width != source.width || maskImage.height != source.height) {
    if (!sized.ResizeTo(source.width, source.height, maskImage)) return false;
    current = &sized;
  }
  TBitmap3U8 warped;
  if (!seed.IsIdentityQuad()) {
    if (!warped.Create(straight.width, straight.height, 255)) return false;
    warped.WarpNearest(seed.quad[0], seed.quad[1], seed.quad[2], seed.quad[3], *current);
    current = &warped;
  }

  std::unique_ptr<TBitmap1U8> grey(new (std::nothrow) TBitmap1U8);
  if (!grey || !grey->Create(current->width, current->height, 255)) return false;
  RgbToGrey(*grey, *current);
  grey->ThresholdRect(grey->Bounds(), kMaskThreshold);
  if (!grey->IsUniform(grey->Bounds(), 255)) *mask = std::move(grey);
  return true;
}
