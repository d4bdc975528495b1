#pragma once
// The plug-in's message boxes: modal over the host's window when the host gave one.
#include "ui/hosted/THostWindowLink.h"
#include "ui/TMessageSink.h"

class THostMessageSink : public TMessageSink {
public:
  explicit THostMessageSink(const THostWindowLink& link) : link_(link) {}
  int Show(const wxString& text, const wxString& caption, long style, wxWindow* parent) override;

private:
  const THostWindowLink& link_;
};
