#include "ui/TPanelAccelerators.h"

#include "ui/TPanelIds.h"

namespace {

struct TKey {
  int flags;
  int keyCode;
  int command;
};

using Ids = TPanelIds;

const TKey kKeys[TPanelAccelerators::kFullCount] = {
    {wxACCEL_CTRL, WXK_NUMPAD_ADD, Ids::kZoomIn},
    {wxACCEL_CTRL, WXK_NUMPAD_SUBTRACT, Ids::kZoomOut},
    {wxACCEL_CTRL, '1', Ids::kZoomOne},
    {wxACCEL_CTRL, 'F', Ids::kZoomFit},
    {wxACCEL_CTRL, 'L', Ids::kFullScreen},
    {wxACCEL_CTRL, 'A', Ids::kAddFromFile},
    {wxACCEL_CTRL, 'G', Ids::kGenerate},
    {wxACCEL_CTRL, 'Z', Ids::kUndo},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', Ids::kRedo},
    {wxACCEL_CTRL, 'Y', Ids::kRedo},
    {wxACCEL_CTRL, 'V', Ids::kAddFromClipboard},
};

wxAcceleratorTable Table(size_t count) {
  wxAcceleratorEntry entries[TPanelAccelerators::kFullCount];
  for (size_t i = 0; i < count; ++i) entries[i] = TPanelAccelerators::Entry(i);
  return wxAcceleratorTable(static_cast<int>(count), entries);
}

}  // namespace

wxAcceleratorEntry TPanelAccelerators::Entry(size_t i) {
  return wxAcceleratorEntry(kKeys[i].flags, kKeys[i].keyCode, kKeys[i].command);
}

wxAcceleratorTable TPanelAccelerators::Full() { return Table(kFullCount); }
wxAcceleratorTable TPanelAccelerators::ZoomOnly() { return Table(kZoomCount); }
