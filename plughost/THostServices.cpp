/*
 * Implements the host services a module calls through plain function pointers. Because those
 * pointers carry no context, the static Acquire, Release, NewProc and DisposeProc forward to the
 * most recently constructed instance, held in a file-level pointer, and count each call on it.
 * Handles are tracked in a set, so disposals of unknown or already freed blocks are counted
 * instead of freed. Any handles still left at destruction are freed.
 */
#include "plughost/THostServices.h"

#include <cstdlib>
#include <cstring>

#include "plughost/HostColorSpaces.h"

namespace {

THostServices* active = nullptr;

// Converts in place through RGB: each colour goes from the source space to RGB, then from RGB to
// the target. A count of zero succeeds.
int32_t Convert8(ColorSpace from, ColorSpace to, Color8* colors, int32_t count) {
  if (!colors || count < 0) return -1;
  for (int32_t i = 0; i < count; ++i) {
    hostcolor::ToRgb(from, colors[i]);
    hostcolor::FromRgb(to, colors[i]);
  }
  return 0;
}

int32_t Convert16To8(const uint16_t* in, uint8_t* out, int32_t count) {
  if (!in || !out || count < 0) return -1;
  for (int32_t i = 0; i < count; ++i) out[i] = hostcolor::To8(in[i]);
  return 0;
}

int32_t Convert8To16(const uint8_t* in, uint16_t* out, int32_t count) {
  if (!in || !out || count < 0) return -1;
  for (int32_t i = 0; i < count; ++i) out[i] = hostcolor::To16(in[i]);
  return 0;
}

const ColorSpaceSuite1 kColorSuite = {Convert8, Convert16To8, Convert8To16};

}  // namespace

THostServices::THostServices() {
  basic_ = {Acquire, Release};
  handles_ = {NewProc, DisposeProc};
  active = this;
}

THostServices::~THostServices() {
  for (Handle handle : live_) std::free(handle);
  // Clears the pointer only if no later instance has replaced it.
  if (active == this) active = nullptr;
}

const ColorSpaceSuite1* THostServices::ColorSuite() { return &kColorSuite; }

int32_t THostServices::Acquire(const char* name, int32_t version, const void** suite) {
  // The out value is cleared first, so a caller sees null on every failure.
  if (suite) *suite = nullptr;
  if (!active || !name || !suite) return -1;
  if (active->refuseColorSpace_ || std::strcmp(name, kColorSpaceSuiteName) != 0 || version != kColorSpaceSuiteVersion) {
    return -1;
  }
  *suite = &kColorSuite;
  ++active->counts_.acquired;
  ++active->held_;
  return 0;
}

int32_t THostServices::Release(const char* name, int32_t version) {
  if (!active) return -1;
  if (!name || std::strcmp(name, kColorSpaceSuiteName) != 0 || version != kColorSpaceSuiteVersion ||
      active->held_ == 0) {
    ++active->counts_.badReleases;
    return -1;
  }
  --active->held_;
  ++active->counts_.released;
  return 0;
}

Handle THostServices::NewHandle(int32_t size) {
  if (size < 0) return nullptr;
  // The extra byte makes a zero-size request return a real, zeroed block instead of whatever
  // calloc gives for size zero.
  void* block = std::calloc(1, static_cast<size_t>(size) + 1);
  if (!block) return nullptr;
  const Handle handle = static_cast<Handle>(block);
  live_.insert(handle);
  ++counts_.handlesMade;
  return handle;
}

void THostServices::DisposeHandle(Handle handle) {
  if (live_.erase(handle) == 0) {
    ++counts_.badDisposals;
    return;
  }
  ++counts_.handlesDisposed;
  std::free(handle);
}

Handle THostServices::NewProc(int32_t size) { return active ? active->NewHandle(size) : nullptr; }

void THostServices::DisposeProc(Handle handle) {
  if (active) active->DisposeHandle(handle);
}
