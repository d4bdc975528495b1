#pragma once
// Outcome of a seed pipeline operation: what happened, for the caller to report.
#include <cstdint>

enum class TSeedStatus : int32_t {
  kOk = 0,
  kNoSeed = -1,         // no seed at the index, or the seed has no straightened image
  kLoadFailed = -2,     // the image file could not be read (TSeedResult::loadCode says why)
  kBadPixels = -3,      // the pixel block is empty or malformed
  kOutOfMemory = -4,    // an image could not be created
  kFilterFailed = -5,   // equalisation failed
  kScaleFailed = -6,    // resampling the seed image or its mask failed
  kInsertFailed = -7,   // the seed set could not grow
  kTooLarge = -8,       // the image exceeds TSeedBudget::kSeedLimit
  kOverBudget = -9,     // the seeds' images together would exceed TSeedBudget::kSetBytes
};

struct TSeedResult {
  TSeedStatus status = TSeedStatus::kOk;
  int32_t index = -1;          // seed added or refreshed; -1 when none
  int32_t loadCode = 0;        // image reader result (kLoad... of TBitmap3.h) when loading failed
  bool scalesChanged = false;  // snapping changed hScale or vScale: the controls need the seed again
  float skewAngle = 0;         // degrees of skew the automatic analysis found for an added seed
  // With TSeedAddition::decidePattern: which period was used ("none", "detected", "given") and
  // why (TPatternDecision). Static texts.
  const char* patternUsed = "";
  const char* patternReason = "";

  bool Ok() const { return status == TSeedStatus::kOk; }
};
