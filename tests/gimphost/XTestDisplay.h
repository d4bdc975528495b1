#pragma once
// A person at the keyboard of a private X server: finds top-level windows by title, focuses them,
// types, and reads which window a dialog belongs above.
#include <cstdint>
#include <string>

typedef struct _XDisplay Display;

namespace gimptest {

class TXTestDisplay {
public:
  explicit TXTestDisplay(const std::string& display);
  ~TXTestDisplay();
  TXTestDisplay(const TXTestDisplay&) = delete;
  TXTestDisplay& operator=(const TXTestDisplay&) = delete;

  bool IsOpen() const { return display_ != nullptr; }
  // A viewable window whose title contains part (or equals it, with exact); 0 when none.
  unsigned long FindWindow(const std::string& part, bool exact = false) const;
  // Waits up to seconds for such a window.
  unsigned long WaitForWindow(const std::string& part, bool exact, int seconds) const;
  std::string Title(unsigned long window) const;
  // The window a dialog is transient for, 0 when none.
  unsigned long TransientFor(unsigned long window) const;
  void Focus(unsigned long window) const;
  // Types text of letters, digits and '/' (lower case), or presses one key by its name ("Return").
  void Type(const std::string& text) const;
  void Press(const std::string& keyName) const;

private:
  unsigned long Find(unsigned long window, const std::string& part, bool exact) const;
  void Key(unsigned long keysym) const;

  Display* display_ = nullptr;
};

}  // namespace gimptest
