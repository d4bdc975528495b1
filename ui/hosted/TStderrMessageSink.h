#pragma once
// Messages for a host that answers the dialog by itself: one line each on the standard error stream,
// "message: CAPTION: TEXT", answered with OK.
#include "ui/TMessageSink.h"

class TStderrMessageSink : public TMessageSink {
public:
  int Show(const wxString& text, const wxString& caption, long style, wxWindow* parent) override;
};
