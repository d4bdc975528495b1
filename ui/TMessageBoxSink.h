#pragma once
// The message sink of the running program: a modal message box centred on its window.
#include "ui/TMessageSink.h"

class TMessageBoxSink : public TMessageSink {
public:
  int Show(const wxString& text, const wxString& caption, long style, wxWindow* parent) override;
};
