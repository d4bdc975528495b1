/*
 * Builds the editor panel's accelerator tables from one key list: Table takes the first count
 * entries of kKeys and, when textKeys is false, drops the ones marked as a text field's own keys.
 * Full, ZoomOnly and BesideTextField differ only in those two arguments.
 */
#include "ui/TPanelAccelerators.h"

#include "ui/TPanelIds.h"

namespace {

struct TKey {
  int flags;
  int keyCode;
  int command;
  bool textKey;  // a text field's own key (select all, undo, redo, paste)
};

using Ids = TPanelIds;

// Order matters: ZoomOnly takes the first kZoomCount (4) entries, the four zoom keys, and Entry(i)
// indexes this array directly.
const TKey kKeys[TPanelAccelerators::kFullCount] = {
    {wxACCEL_CTRL, WXK_NUMPAD_ADD, Ids::kZoomIn, false},
    {wxACCEL_CTRL, WXK_NUMPAD_SUBTRACT, Ids::kZoomOut, false},
    {wxACCEL_CTRL, '1', Ids::kZoomOne, false},
    {wxACCEL_CTRL, 'F', Ids::kZoomFit, false},
    {wxACCEL_CTRL, 'L', Ids::kFullScreen, false},
    {wxACCEL_CTRL, 'A', Ids::kAddFromFile, true},
    {wxACCEL_CTRL, 'G', Ids::kGenerate, false},
    {wxACCEL_CTRL, 'Z', Ids::kUndo, true},
    {wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', Ids::kRedo, true},
    {wxACCEL_CTRL, 'Y', Ids::kRedo, true},
    {wxACCEL_CTRL, 'V', Ids::kAddFromClipboard, true},
};

// The buffer is sized for the full table, since count never exceeds kFullCount. Example:
// BesideTextField drops the 5 text keys and keeps 6 entries.
wxAcceleratorTable Table(size_t count, bool textKeys) {
  wxAcceleratorEntry entries[TPanelAccelerators::kFullCount];
  int used = 0;
  for (size_t i = 0; i < count; ++i) {
    if (textKeys || !kKeys[i].textKey) entries[used++] = TPanelAccelerators::Entry(i);
  }
  return wxAcceleratorTable(used, entries);
}

}  // namespace

wxAcceleratorEntry TPanelAccelerators::Entry(size_t i) {
  return wxAcceleratorEntry(kKeys[i].flags, kKeys[i].keyCode, kKeys[i].command);
}

wxAcceleratorTable TPanelAccelerators::Full() { return Table(kFullCount, true); }
wxAcceleratorTable TPanelAccelerators::ZoomOnly() { return Table(kZoomCount, true); }
wxAcceleratorTable TPanelAccelerators::BesideTextField() { return Table(kFullCount, false); }
