/*
 * Adds one command-line seed to the seed pipeline. The optional mask and the companion maps are
 * read first, so a bad file fails before the seed analysis runs. Then the seed is added from its
 * file with settings built from the options, and each map's size is checked against the seed's
 * source image. Any failure after the seed was added removes it again. Failures are reported
 * through Fail, which fills the file and reason and returns false. On success, the skew angle and
 * pattern results are kept for the analysis output.
 */
#include "cli/TCliSeedLoader.h"

#include <new>

#include "cli/CliFiles.h"
#include "core/image/ImageFileReasons.h"
#include "core/seed/CompanionPreparation.h"
#include "core/seed/TSeedBudget.h"
#include "core/image/WidePath.h"
#include "core/seed/TSeedMessages.h"

namespace {

// Uses the pipeline's message text for the status when there is one and it converts to UTF-8.
// Otherwise out-of-memory and insert failures read "out of memory", and every other status gets a
// generic text.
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
    // An image that loads without pixels is reported with the reason for kLoadFailed.
    if (code != kLoadOk || !maskImage.HasPixels())
      return Fail(failure, arg.maskPath, ImageLoadReason(arg.maskPath, code != kLoadOk ? code : kLoadFailed));
  }

  // Then the companion maps, also before the analysis.
  std::vector<TSeedCompanion> companions;
  for (const TCliMapArg& map : arg.maps) {
    TSeedCompanion companion;
    companion.role = map.role;
    Utf8ToWide(map.path, &companion.fileName);
    companion.sourceImage.reset(new (std::nothrow) TBitmap3Float);
    if (!companion.sourceImage) return Fail(failure, map.path, "out of memory");
    // Each map keeps its float samples and its recorded format; the first unreadable map ends the
    // Add.
    const int32_t code =
        LoadMapImage(map.path.c_str(), TSeedBudget::kSeedLimit, companion.sourceImage.get(), &companion.format);
    if (code != kLoadOk) return Fail(failure, map.path, ImageLoadReason(map.path, code));
    companions.push_back(std::move(companion));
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
  // Only a load failure has a file-reading reason from loadCode; every other status goes through
  // PrepareReason.
  if (!added.Ok()) {
    if (added.status == TSeedStatus::kLoadFailed)
      return Fail(failure, arg.path, ImageLoadReason(arg.path, added.loadCode));
    return Fail(failure, arg.path, PrepareReason(added.status));
  }
  if (!companions.empty()) {
    TSeed& seed = pipeline_.Seeds()[static_cast<size_t>(added.index)];
    const int32_t w = seed.sourceImage->width, h = seed.sourceImage->height;
    for (size_t i = 0; i < companions.size(); ++i) {
      const TBitmap3Float& image = *companions[i].sourceImage;
      if (image.width != w || image.height != h) {
        // The seed is removed before failing so that it does not stay without its maps. The usage
        // flag is set because the files are readable but do not fit together, for example a
        // 512x512 map given for a 1024x768 seed.
        pipeline_.Remove(added.index);
        failure->usage = true;
        return Fail(failure, arg.maps[i].path,
                    "its size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                        " differs from the size " + std::to_string(w) + "x" + std::to_string(h) + " of the seed '" +
                        arg.path + "'");
      }
    }
    // The maps move into the seed only after all of their sizes match the seed.
    seed.companions = std::move(companions);
    if (!PrepareCompanions(seed)) {
      pipeline_.Remove(added.index);
      return Fail(failure, arg.path, "out of memory");
    }
  }
  // These are updated only on success, so a failed Add leaves the previous seed's values in place.
  lastSkewAngle_ = added.skewAngle;
  lastPatternUsed_ = added.patternUsed;
  lastPatternReason_ = added.patternReason;
  return true;
}
