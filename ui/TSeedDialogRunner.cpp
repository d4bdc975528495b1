/*
 * Runs the straighten and pattern grid dialogs modally on one seed of the set. When the result is
 * accepted and changed, it hands that result to the pipeline, which prepares the seed again. Each
 * run builds the dialog's art from embedded pictures and reads its stored placement, fitted to the
 * parent's screen. After the dialog closes, its placement and auto-show mode are written back
 * whether it was accepted or not. The straighten dialog works on the source image, equalised first
 * when the balance switches call for it; the pattern grid works on the seed's equalised image.
 */
#include "ui/TSeedDialogRunner.h"

#include <cmath>
#include <memory>
#include <new>

#include <wx/mstream.h>
#include <wx/utils.h>

#include "core/image/ImageTypes.h"
#include "core/seed/TSeedEqualizer.h"
#include "core/seed/dialogs/TPatternGridDialog.h"
#include "core/seed/dialogs/TStraightenDialog.h"
#include "ui/EmbeddedPictures.h"
#include "ui/Pictures.h"
#include "ui/TSettingsKeys.h"
#include "ui/TSettingsStore.h"
#include "ui/TWindowPlacement.h"

namespace {

TSeedDialogArt Art(const unsigned char* animation, size_t animationSize) {
  TSeedDialogArt art;
  wxMemoryInputStream gif(animation, animationSize);
  // A GIF that fails to load leaves an empty animation instead of a partial one.
  if (!art.animation.Load(gif, wxANIMATION_TYPE_GIF)) art.animation = wxAnimation();
  const wxBitmap icon = BitmapFromPng(kMainappPng, kMainappPngSize);
  // A failed icon decode leaves the icon unset.
  if (icon.IsOk()) art.icon.CopyFromBitmap(icon);
  art.cursor = CrosshairCursor();
  return art;
}

// The stored placement kept on the screen of parent: a stored size of 32767 would have the dialog
// draw into a bitmap of gigabytes.
TSeedDialogPlacement ReadPlacement(const TSettingsStore& config, TSettingsStore::TDialogKind kind,
                                   const wxWindow* parent) {
  TSeedDialogPlacement p;
  // Nothing stored: a default-constructed placement is returned.
  if (!config.ReadDialogPlacement(kind, p.left, p.top, p.width, p.height)) return TSeedDialogPlacement();
  const wxRect r = TWindowPlacement::OnScreen(wxRect(p.left, p.top, p.width, p.height), TWindowPlacement::ScreenOf(parent));
  return {r.x, r.y, r.width, r.height};
}

void WritePlacement(TSettingsStore& config, TSettingsStore::TDialogKind kind, const TSeedDialogPlacement& p) {
  config.WriteDialogPlacement(kind, p.left, p.top, p.width, p.height);
}

// Exact comparison of the four corners in order.
bool SameQuad(const TPoint a[4], const TPoint b[4]) {
  for (int32_t i = 0; i < 4; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A cell as the grid window shows it: a direction without a period spans 0 .. extent + 1.
void CellForWindow(float left, float top, float right, float bottom, int32_t width, int32_t height, float cell[4]) {
  cell[0] = left;
  cell[1] = top;
  cell[2] = right;
  cell[3] = bottom;
  // A side within kFloatEpsilon has no period. For example, left = right = 12 on a 300 wide image
  // becomes 0 .. 301.
  if (std::fabs(right - left) <= kFloatEpsilon) {
    cell[0] = 0;
    cell[2] = static_cast<float>(width + 1);
  }
  if (std::fabs(bottom - top) <= kFloatEpsilon) {
    cell[1] = 0;
    cell[3] = static_cast<float>(height + 1);
  }
}

}  // namespace

TSeedDialogRunner::TSeedDialogRunner(wxWindow* parent, TSeedSet& seeds, TSeedPipeline& pipeline,
                                     TSettingsStore& config)
    : parent_(parent), seeds_(seeds), pipeline_(pipeline), config_(config) {}

bool TSeedDialogRunner::ShowsEqualised(const TSeedSettings& seed, int32_t sourceWidth, int32_t sourceHeight) {
  // Multiplied in 64 bits, since width times height of a large image can exceed int32.
  const int64_t pixels = static_cast<int64_t>(sourceWidth) * sourceHeight;
  return (seed.yBalance || seed.ccBalance) && pixels <= kMaxEqualisedPixels;
}

TSeedDialogOutcome TSeedDialogRunner::Straighten(int32_t index, int32_t mode) {
  TSeedDialogOutcome out;
  out.mode = mode;
  // A bad index, or a seed without source pixels, returns the outcome unaccepted and unchanged,
  // with the mode passed in.
  if (index < 0 || static_cast<size_t>(index) >= seeds_.Count()) return out;
  TSeed& seed = seeds_[static_cast<size_t>(index)];
  if (!seed.sourceImage || !seed.sourceImage->HasPixels()) return out;
  // Set before the dialog opens, so it stays set even when the dialog is cancelled.
  seed.straightenShown = true;

  // The corners are easier to place on the image as it will be used.
  const TBitmap3U8* shown = seed.sourceImage.get();
  std::unique_ptr<TBitmap3U8> equalised;
  if (ShowsEqualised(seed, shown->GetWidth(), shown->GetHeight())) {
    wxBusyCursor busy;
    // A failed nothrow allocation, Create or Equalize falls back to the plain source; the dialog
    // still opens.
    equalised.reset(new (std::nothrow) TBitmap3U8);
    TSeedEqualizer equalizer;
    if (equalised && equalised->Create(shown->GetWidth(), shown->GetHeight(), shown->maxValue) &&
        equalizer.Equalize(*equalised, *shown, seed.yBalance, seed.ccBalance)) {
      shown = equalised.get();
    }
  }

  TPoint result[4];
  {
    TStraightenDialog dialog(parent_, *shown, seed.quad, seed.autoQuad, mode,
                             Art(kStraightenAnimationGif, kStraightenAnimationGifSize),
                             ReadPlacement(config_, TSettingsStore::kStraightenDialog, parent_));
    out.accepted = dialog.ShowModal() == wxID_OK;
    out.mode = dialog.AutoShowMode();
    WritePlacement(config_, TSettingsStore::kStraightenDialog, dialog.Placement());
    config_.WriteInt(TSettingsKeys::kLastStraightenAutoShow, out.mode);
    // The corners are copied out before the dialog goes away with the block.
    for (int32_t i = 0; i < 4; ++i) result[i] = dialog.Result()[i];
  }
  // The equalised copy is freed before the pipeline prepares the seed again.
  equalised.reset();

  // An accepted dialog with unchanged corners does not prepare the seed again.
  if (out.accepted && !SameQuad(result, seed.quad)) {
    wxBusyCursor busy;
    out.result = pipeline_.ApplyQuad(index, result);
    out.changed = true;
  }
  return out;
}

TSeedDialogOutcome TSeedDialogRunner::PatternGrid(int32_t index, int32_t mode) {
  TSeedDialogOutcome out;
  out.mode = mode;
  if (index < 0 || static_cast<size_t>(index) >= seeds_.Count()) return out;
  TSeed& seed = seeds_[static_cast<size_t>(index)];
  // The grid is drawn on equalImage; without its pixels nothing is shown.
  if (!seed.equalImage || !seed.equalImage->HasPixels()) return out;
  seed.gridShown = true;
  const int32_t width = seed.equalImage->GetWidth(), height = seed.equalImage->GetHeight();
  float cell[4], detected[4];
  // The seed's cell and the detected cell are widened the same way, so the dialog shows both on
  // one scale.
  CellForWindow(seed.repeatLeft, seed.repeatTop, seed.repeatRight, seed.repeatBottom, width, height, cell);
  CellForWindow(seed.detectedRepeat[0], seed.detectedRepeat[1], seed.detectedRepeat[2], seed.detectedRepeat[3],
                width, height, detected);

  float result[4];
  {
    TPatternGridDialog dialog(parent_, *seed.equalImage, cell, detected, mode,
                              Art(kGridAnimationGif, kGridAnimationGifSize),
                              ReadPlacement(config_, TSettingsStore::kPatternGridDialog, parent_));
    out.accepted = dialog.ShowModal() == wxID_OK;
    out.mode = dialog.AutoShowMode();
    WritePlacement(config_, TSettingsStore::kPatternGridDialog, dialog.Placement());
    config_.WriteInt(TSettingsKeys::kLastPatternGridAutoShow, out.mode);
    for (int32_t i = 0; i < 4; ++i) result[i] = dialog.Result()[i];
  }
  // On cancel the seed stays as it is; the placement and mode were already stored above.
  if (!out.accepted) return out;

  // A cell wider (taller) than the image has no period that way.
  if (std::lround(result[2] - result[0]) > width) result[2] = result[0];
  if (std::lround(result[3] - result[1]) > height) result[3] = result[1];
  // needsGridPattern forces a preparation even when the cell is unchanged, so accepting the shown
  // cell still prepares a seed that asks for a pattern.
  const bool changed = result[0] != seed.repeatLeft || result[1] != seed.repeatTop || result[2] != seed.repeatRight ||
                       result[3] != seed.repeatBottom || seed.needsGridPattern;
  if (changed) {
    wxBusyCursor busy;
    out.result = pipeline_.ApplyRepeatCell(index, result);
    out.changed = true;
  }
  return out;
}
