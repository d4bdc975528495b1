#pragma once
// The editor panel's keyboard accelerators: the full table while idle, and its first four
// entries (the zoom keys) while a generation runs. The toolkit looks a key up in them before the
// focused control sees it, so while a text field has the focus the keys it uses itself (select
// all, undo, redo, paste) are left out.
#include <cstddef>

#include <wx/accel.h>

class TPanelAccelerators {
public:
  static constexpr size_t kFullCount = 11;
  static constexpr size_t kZoomCount = 4;

  static wxAcceleratorTable Full();
  static wxAcceleratorTable ZoomOnly();
  static wxAcceleratorTable BesideTextField();
  // Entry i of the full table (i < kFullCount).
  static wxAcceleratorEntry Entry(size_t i);
};
