#pragma once
// The help page installed as help/index.html, written from the same explanations that quick
// help shows (THelpAreas).
#include <string>

class THelpPage {
public:
  // The whole page, UTF-8 HTML.
  static std::string Html();
};
