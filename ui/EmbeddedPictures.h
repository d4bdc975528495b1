#pragma once
// PNG and GIF pictures carried in the program (drawn by scripts/make-pictures).
#include <cstddef>

// Each array goes together with its size; a null array or a zero size makes ImageFromPng return an
// invalid image.
extern const unsigned char kCursorCrosshairPng[];
extern const size_t kCursorCrosshairPngSize;
extern const unsigned char kCursorCrosshairMaskPng[];
extern const size_t kCursorCrosshairMaskPngSize;
extern const unsigned char kCursorHandPng[];
extern const size_t kCursorHandPngSize;
extern const unsigned char kCursorHandMaskPng[];
extern const size_t kCursorHandMaskPngSize;
extern const unsigned char kCursorEnablePng[];
extern const size_t kCursorEnablePngSize;
extern const unsigned char kCursorEnableMaskPng[];
extern const size_t kCursorEnableMaskPngSize;
extern const unsigned char kCursorDisablePng[];
extern const size_t kCursorDisablePngSize;
extern const unsigned char kCursorDisableMaskPng[];
extern const size_t kCursorDisableMaskPngSize;
extern const unsigned char kLockClosedPng[];
extern const size_t kLockClosedPngSize;
extern const unsigned char kLockOpenPng[];
extern const size_t kLockOpenPngSize;
extern const unsigned char kMainappPng[];
extern const size_t kMainappPngSize;
extern const unsigned char kLogoPng[];
extern const size_t kLogoPngSize;
// These two are GIF data, while ImageFromPng decodes PNG only.
extern const unsigned char kStraightenAnimationGif[];
extern const size_t kStraightenAnimationGifSize;
extern const unsigned char kGridAnimationGif[];
extern const size_t kGridAnimationGifSize;
