/*
 * Prints each message as one UTF-8 line on standard error and always answers OK.
 */
#include "ui/hosted/TStderrMessageSink.h"

#include <cstdio>

int TStderrMessageSink::Show(const wxString& text, const wxString& caption, long, wxWindow*) {
  std::fprintf(stderr, "message: %s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
  return wxOK;
}
