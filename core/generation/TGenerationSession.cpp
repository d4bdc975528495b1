/*
 * Runs one generation job at a time on a canvas. Start checks the seed choice, clips the rectangle
 * to the canvas, binds the canvas and any material planes to the synthesizer, and starts a
 * TPixGenWorker thread. Abort only raises the synthesizer's abort flag. Finish reads the worker's
 * result, stops the thread and waits for it, merges what became known into the canvas mask, and
 * then clears the worker and the synthesizer so that Start can be called again.
 */
#include "core/generation/TGenerationSession.h"

#include <algorithm>
#include <new>

#include "core/generation/GenerationSeed.h"

// pipeline_ is given seeds_, which is built first because it is declared before pipeline_.
TGenerationSession::TGenerationSession(int32_t poolThreads)
    : pipeline_(seeds_), synthesizer_(&context_, nullptr) {
  // Without pool threads the job runs alone, which is slower but correct.
  context_.pool.start(poolThreads < 0 ? context_.defaultPoolThreads() : static_cast<uint32_t>(poolThreads));
}

TGenerationSession::~TGenerationSession() { StopJob(); }

TStartResult TGenerationSession::Start(TCanvasImage& canvas, const TGenerationStart& start, TMaterialSet* material) {
  if (IsJobRunning()) return TStartResult::kBusy;
  // A job that has ended but was not finished is finished here so that its mask update still
  // happens; its result is dropped.
  if (worker_) Finish();
  if (!canvas.image) return TStartResult::kNoCanvas;
  const size_t count = seeds_.Count();
  // seedIndex -1 selects every seed. Other negative values and indexes at or past count are
  // refused: with count 3, seedIndex 3 gives kNoSeed.
  if (count == 0 || start.seedIndex < -1 || (start.seedIndex >= 0 && static_cast<size_t>(start.seedIndex) >= count))
    return TStartResult::kNoSeed;

  TGenerationRequest request;
  const TRect all{0, 0, canvas.Width(), canvas.Height()};
  // Intersects the requested rectangle with the canvas. For example, {-10, 0, 50, 40} on a 32 x 32
  // canvas becomes {0, 0, 32, 32}.
  request.rect = {std::max(start.rect.left, all.left), std::max(start.rect.top, all.top),
                  std::min(start.rect.right, all.right), std::min(start.rect.bottom, all.bottom)};
  request.tiling = start.tiling;
  request.randomSeed = start.randomSeed != 0 ? start.randomSeed : DrawGenerationSeed(context_);
  randomSeed_ = request.randomSeed;
  rect_ = request.rect;

  // The synthesizer keeps its own record of what is known; the canvas mask learns the result
  // when the job is finished.
  if (!synthesizer_.bindCanvas(canvas.image.get(), canvas.mask.get())) return TStartResult::kOutOfMemory;
  if (material && !material->Empty() &&
      (!material->PrepareSeedPlanes(seeds_) || !synthesizer_.bindPlanes(material->Planes())))
    return TStartResult::kOutOfMemory;
  const bool one = start.seedIndex >= 0;
  // The worker gets a first seed index and a count: (seedIndex, 1) for one seed, or (0, count) for
  // all of them.
  worker_.reset(new (std::nothrow) TPixGenWorker(&synthesizer_, &seeds_, request,
                                                 one ? static_cast<uint32_t>(start.seedIndex) : 0,
                                                 one ? 1 : static_cast<uint32_t>(count)));
  if (!worker_) return TStartResult::kThreadFailed;
  // An empty material is treated as no material.
  worker_->material = material && !material->Empty() ? material : nullptr;
  // If creating or running the thread fails, the worker is dropped, so HasJob reports false and
  // canvas_ stays unset.
  if (worker_->Create() != wxTHREAD_NO_ERROR || worker_->Run() != wxTHREAD_NO_ERROR) {
    worker_.reset();
    return TStartResult::kThreadFailed;
  }
  canvas_ = &canvas;
  return TStartResult::kStarted;
}

bool TGenerationSession::IsJobRunning() const { return worker_ && worker_->running; }

bool TGenerationSession::IsGenerating() const { return worker_ && worker_->generating; }

float TGenerationSession::Progress() const { return synthesizer_.progress; }

void TGenerationSession::RefreshBand(int32_t* top, int32_t* bottom) const {
  *top = synthesizer_.refreshTop;
  *bottom = synthesizer_.refreshBottom;
}

void TGenerationSession::Abort() {
  if (IsJobRunning()) synthesizer_.abortRequested = true;
}

void TGenerationSession::StopJob() {
  if (!worker_) return;
  if (worker_->running) synthesizer_.abortRequested = true;
  worker_->Wait();
}

TGenerationResult TGenerationSession::Finish() {
  if (!worker_) return TGenerationResult::kOk;
  // The result is read before stopping, so a job that is still running reports its current code.
  // The mask update below uses the code left after the thread has ended.
  const TGenerationResult now = GenerationResultFromCode(worker_->result);
  StopJob();
  UpdateCanvasMask(GenerationResultFromCode(worker_->result));
  worker_.reset();
  synthesizer_.reset();
  canvas_ = nullptr;
  return now;
}

void TGenerationSession::UpdateCanvasMask(TGenerationResult final) {
  if (!canvas_ || !canvas_->mask) return;
  TBitmap1U8& mask = *canvas_->mask;
  if (final == TGenerationResult::kOk) {
    mask.FillRect(rect_, 255);
    return;
  }
  // Cells the job completed hold valid content; the rest of the rectangle kept what it was.
  const TBitmap1U8& known = synthesizer_.KnownMask();
  // The mask is merged only when the synthesizer's known mask has the canvas mask's size;
  // otherwise it stays as it was.
  if (known.width != mask.width || known.height != mask.height) return;
  for (int32_t y = rect_.top; y < rect_.bottom; ++y) {
    uint8_t* row = mask.Row(y);
    const uint8_t* done = known.Row(y);
    // OR keeps cells that were already known and adds the ones the job generated; for example, 255
    // | 0 gives 255.
    for (int32_t x = rect_.left; x < rect_.right; ++x) row[x] = row[x] | done[x];
  }
}
