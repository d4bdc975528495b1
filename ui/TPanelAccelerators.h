#pragma once
// The editor panel's keyboard accelerators: the full table while idle, and its first four
// entries (the zoom keys) while a generation runs.
#include <cstddef>

#include <wx/accel.h>

class TPanelAccelerators {
public:
  static constexpr size_t kFullCount = 11;
  static constexpr size_t kZoomCount = 4;

  static wxAcceleratorTable Full();
  static wxAcceleratorTable ZoomOnly();
  // Entry i of the full table (i < kFullCount).
  static wxAcceleratorEntry Entry(size_t i);
};
