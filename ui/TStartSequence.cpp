/*
 * Shows the start dialog, or in unattended mode takes the last seeds. It then calls the panel
 * method for the chosen source and moves the focus to the generate control.
 */
#include "ui/TStartSequence.h"

#include <wx/button.h>

#include "ui/TPanelControls.h"
#include "ui/TPlugPanel.h"
#include "ui/TSeedListPersistence.h"
#include "ui/TSettingsKeys.h"
#include "ui/TSettingsStore.h"
#include "ui/TStartDialog.h"

void TStartSequence::Run(TPlugPanel& panel, TSettingsStore& store, bool ask) {
  const bool available = TSeedListPersistence::Available(store);
  int choice = TStartDialog::kChooseLastSeeds;
  if (ask) {
    TStartDialog dialog(&panel, available, store.ReadStartSelection());
    dialog.Centre();
    // A closed dialog ends the sequence here: nothing is added, stored or focused.
    if (dialog.ShowModal() != TStartDialog::kDone) return;
    choice = dialog.Choice();
  } else if (!available) {
    return;
  }
  switch (choice) {
    case TStartDialog::kChooseFile: panel.AddSeedsFromFileDialog(); break;
    case TStartDialog::kChooseClipboard: panel.AddSeedFromClipboard(); break;
    case TStartDialog::kChooseLastSeeds:
      if (available) panel.RestoreLastSeeds();
      break;
    default: break;
  }
  // Only an answer given in the dialog is stored, so an unattended run leaves the last selection
  // as it was.
  if (ask) store.WriteInt(TSettingsKeys::kLastStartSelection, choice);
  panel.Controls().generate->SetFocus();
}
