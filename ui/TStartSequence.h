#pragma once
// The plug-in's start: once its dialog is up, ask where the first seeds come from (a file, the
// clipboard or the last seeds) and add them.
class TPlugPanel;
class TSettingsStore;

class TStartSequence {
public:
  // ask: show the start dialog; otherwise (a host that answers the dialog by itself) the last
  // seeds are used when there are any. The choice made in the dialog is stored.
  static void Run(TPlugPanel& panel, TSettingsStore& store, bool ask);
};
