#pragma once
// The services the test host offers a module: the basic suite, the colour-space suite and the
// handle procedures, with counts of every acquire, release, allocation and disposal.
//
// The interface passes no context to these functions, so the host keeps one active instance: making
// a THostServices makes it the one the functions report to (one at a time per process).
#include <cstdint>
#include <set>

#include "plugin/host/BasicSuite.h"
#include "plugin/host/ColorSpaceSuite.h"
#include "plugin/host/FilterRecord.h"

class THostServices {
public:
  struct Counts {
    int32_t acquired = 0;     // successful suite acquisitions
    int32_t released = 0;     // suite releases
    int32_t badReleases = 0;  // releases of a suite not held
    int32_t handlesMade = 0;
    int32_t handlesDisposed = 0;
    int32_t badDisposals = 0;  // disposals of a handle not made here, or made and already disposed
  };

  THostServices();
  ~THostServices();
  THostServices(const THostServices&) = delete;
  THostServices& operator=(const THostServices&) = delete;

  // A host without a colour-space suite.
  void SetRefuseColorSpace(bool refuse) { refuseColorSpace_ = refuse; }

  BasicSuite* Basic() { return &basic_; }
  HandleProcs* Handles() { return &handles_; }
  const Counts& GetCounts() const { return counts_; }
  // Handles made and not disposed of.
  int32_t LiveHandles() const { return counts_.handlesMade - counts_.handlesDisposed; }

  // Used by the host itself, counted like the module's calls.
  Handle NewHandle(int32_t size);
  void DisposeHandle(Handle handle);

  static const ColorSpaceSuite1* ColorSuite();

private:
  static int32_t Acquire(const char* name, int32_t version, const void** suite);
  static int32_t Release(const char* name, int32_t version);
  static Handle NewProc(int32_t size);
  static void DisposeProc(Handle handle);

  BasicSuite basic_;
  HandleProcs handles_;
  Counts counts_;
  bool refuseColorSpace_ = false;
  int32_t held_ = 0;
  std::set<Handle> live_;
};
