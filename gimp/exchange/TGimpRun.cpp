/*
 * Runs one procedure call. Run checks the target, allocates and reads the area, builds the canvas,
 * and then hands off to Edit for interactive calls or to Generate for the others. Both paths end
 * by writing the changed pixels back through the host. Generate drives a generation session
 * without any window: it loads the seeds from the call or from the store, starts the session,
 * polls until it is done while reporting progress, writes the result, and saves the seeds and
 * tiling as the last use. Each failure comes back as a TGimpOutcome carrying a status and a
 * message.
 */
#include "gimp/exchange/TGimpRun.h"

#include <time.h>

#include <wx/string.h>

#include "core/generation/GenerationResultText.h"
#include "core/generation/HostAreaLimits.h"
#include "core/generation/TGenerationSession.h"
#include "gimp/exchange/TGimpSeedLoader.h"
#include "ui/TGenerationTarget.h"
#include "ui/TSeedListPersistence.h"
#include "ui/TSettingsKeys.h"
#include "ui/TSettingsStore.h"
#include "ui/hosted/TPluginUi.h"

namespace {

// 50 ms between polls gives at most 20 progress updates a second.
constexpr long kPollNanoseconds = 50 * 1000 * 1000;

TGimpOutcome Failed(TGimpStatus status, const std::string& message) {
  TGimpOutcome outcome;
  outcome.status = status;
  outcome.message = message;
  return outcome;
}

// Failures default to an execution error; only the missing drawable is a calling error.
TGimpOutcome Failed(const std::string& message) { return Failed(TGimpStatus::kExecutionError, message); }

std::string StartFailure(TStartResult result) {
  switch (result) {
    case TStartResult::kNoSeed: return "no usable seed image";
    case TStartResult::kOutOfMemory: return "out of memory";
    case TStartResult::kThreadFailed: return "the generation could not be started";
    default: return "the generation could not be started";
  }
}

}  // namespace

TGimpRun::TGimpRun(TGimpHost& host, TPluginUi* ui, TSettingsStore* store) : host_(host), ui_(ui), store_(store) {}

TGimpOutcome TGimpRun::Run(const TGimpCall& call) {
  const TGimpTarget target = host_.Target();
  switch (target.kind) {
    case TGimpTarget::TKind::kOk: break;
    case TGimpTarget::TKind::kIndexed: return Failed(kIndexedText);
    case TGimpTarget::TKind::kGroup: return Failed(kGroupText);
    case TGimpTarget::TKind::kOutside: return Failed(kOutsideText);
    case TGimpTarget::TKind::kNotADrawable: return Failed(TGimpStatus::kCallingError, kNoDrawableText);
  }
  // The size limit is checked before any buffer is allocated.
  if (target.width < kMinHostAreaSide || target.height < kMinHostAreaSide) return Failed(kHostAreaTooSmallText);

  TGimpArea area;
  if (!area.Init(target.width, target.height, target.alpha)) return Failed(kMemoryText);
  if (!host_.ReadArea(area)) return Failed(kReadText);
  TCanvasImage canvas;
  if (!area.BuildCanvas(canvas)) return Failed(kMemoryText);
  // Interactive calls ignore the call's seeds, tiling and options; the editor decides them.
  if (call.mode == TGimpRunMode::kInteractive) return Edit(area, canvas);
  return Generate(call, area, canvas);
}

TGimpOutcome TGimpRun::Edit(TGimpArea& area, TCanvasImage& canvas) {
  if (!ui_) return Failed(kNoDisplayText);
  const int32_t end = ui_->RunEditor(canvas);
  if (end == TPluginUi::kUnavailable) return Failed(kNoDisplayText);
  // Any ending other than done counts as a cancel, with no message.
  if (end != TPluginUi::kDone) return Failed(TGimpStatus::kCancel, "");
  // Writing back needs a canvas of the area's size with a mask; anything else is reported with the
  // memory text.
  if (canvas.Width() != area.Width() || canvas.Height() != area.Height() || !canvas.mask) return Failed(kMemoryText);
  if (!host_.WriteArea(area, canvas)) return Failed(kWriteText);
  return TGimpOutcome();
}

TGimpOutcome TGimpRun::Generate(const TGimpCall& call, TGimpArea& area, TCanvasImage& canvas) {
  // Without a store the seeds could not be restored or saved as the last use, so the call fails.
  if (!store_) return Failed(kNoLastSeedsText);
  TGenerationSession session;
  session.Pipeline().SetCanvasSize(static_cast<uint32_t>(area.Width()), static_cast<uint32_t>(area.Height()));
  host_.ProgressStart("Tessaran");
  // The last values are the stored seeds with their settings as they were, and the stored tiling.
  const bool last = call.mode == TGimpRunMode::kLastValues;
  // For last values the call's options are replaced by defaults, so the stored settings apply
  // unchanged.
  TGimpSeedLoader loader(session.Pipeline(), last ? TGimpSeedOptions() : call.options);
  // Stored seeds that cannot be read now stay stored for a later call.
  std::vector<TSavedSeed> notLoaded;
  // An empty seed list behaves like last values and falls back to the stored seeds.
  if (last || call.seeds.empty()) {
    TSeedRestoreResult restored = loader.AddStored(*store_);
    if (restored.added == 0) return Failed(kNoLastSeedsText);
    notLoaded = std::move(restored.notLoaded);
  } else {
    for (const std::string& path : call.seeds) {
      std::string error;
      // The first file that fails stops the call with the loader's message for that file.
      if (!loader.AddFile(path, &error)) return Failed(error);
    }
  }

  TGenerationStart start;
  start.rect = TRect{0, 0, area.Width(), area.Height()};
  // The stored tiling is used for last values, and the value used is saved again below.
  const int32_t tilingChoice = last ? store_->ReadTiling() : call.tilingChoice;
  start.tiling = TGenerationTarget::TilingFlags(tilingChoice);
  // Zero asks the session for a fresh random seed.
  start.randomSeed = last ? 0 : call.randomSeed;
  const TStartResult started = session.Start(canvas, start);
  if (started != TStartResult::kStarted) return Failed("Tessaran: " + StartFailure(started));
  while (session.IsJobRunning()) {
    // Progress is a percentage and is reported only while generating: 45 becomes 0.45.
    if (session.IsGenerating()) host_.Progress(session.Progress() / 100.0);
    timespec pause{0, kPollNanoseconds};
    nanosleep(&pause, nullptr);
  }
  const TGenerationResult result = session.Finish();
  if (result != TGenerationResult::kOk) {
    const wchar_t* text = GenerationResultText(result);
    return Failed(text ? wxString(text).utf8_string() : std::string("Tessaran: the generation failed"));
  }
  host_.Progress(1.0);
  if (!host_.WriteArea(area, canvas)) return Failed(kWriteText);

  // This use's seeds and tiling are the last use's for the next call and for the dialog.
  TSeedListPersistence::Save(*store_, session.Seeds(), notLoaded);
  store_->WriteInt(TSettingsKeys::kTiling, tilingChoice);
  TGimpOutcome outcome;
  // The seed actually used is reported, so a run with a fresh seed can be repeated.
  outcome.randomSeed = session.RandomSeed();
  return outcome;
}
