#pragma once
// The explanations of the editor's areas: one table that quick help shows beside the area under
// the pointer and that the help page is written from. Window-free, so the page generator can
// use it without the toolkit.
#include <cstddef>
#include <cstdint>

struct THelpArea {
  int32_t firstId;   // control identifier (TPanelIds) that the area starts from
  int32_t lastId;    // last identifier of a range, -1 for the single control firstId
  const char* text;  // title line, an empty line, then the body lines, separated by '\n'
  int32_t anchor;    // where on the area the text box hangs (THelpOverlay::AnchorPoint)
  int32_t placement; // which way the box extends from there (THelpOverlay::TextOrigin)
};

class THelpAreas {
public:
  // The table in its order: the first area that contains the pointer wins.
  static const THelpArea* Table();
  static size_t Count();
};
