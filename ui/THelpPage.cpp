/*
 * Builds the whole help page as one HTML string. It writes a fixed head and introduction, then one
 * heading and paragraph per THelpAreas entry in table order, then tables of menu items and
 * shortcuts from kMenus, and ends with the how-to sections. Text from the tables is escaped on the
 * way through Escaped. The introduction and how-to strings are inserted as raw HTML, so any markup
 * in them must already be valid.
 */
#include "ui/THelpPage.h"

#include "ui/THelpAreas.h"

namespace {

// Replaces the four characters that are special in HTML text and attributes, in a single pass.
// Because '&' is handled like the rest rather than in a later pass, "&lt;" is never escaped twice.
// Single quotes pass unchanged.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Raw HTML, not passed through Escaped, so the entity &rarr; and the tags stay as written; the
// image must be installed beside the page under the name used here.
const char kIntroduction[] =
    "<p>Tessaran makes new texture images from example photographs (seeds). In the editor, press "
    "Shift+F1 and move the mouse over any area to read what is written here about it.</p>\n"
    // Both sides: a viewer that scales only the one given would distort the 1280 x 800 picture.
    "<p><img src=\"tessaranapp.png\" width=\"640\" height=\"400\" alt=\"The Tessaran window after generating a "
    "texture from a photograph of cobblestones\"></p>\n"
    "<h2>Getting started</h2>\n<ol>\n"
    "<li>Add a seed: click <b>Add</b>, choose <b>Seed &rarr; Add Seed from File...</b> (Ctrl+A), paste one "
    "with Ctrl+V or drop image files on the window.</li>\n"
    "<li>Choose the canvas size with <b>File &rarr; New Canvas...</b> (Ctrl+N), or open an image to "
    "continue with <b>File &rarr; Load Canvas...</b>.</li>\n"
    "<li>Press <b>Generate</b> (Ctrl+G). The progress bar shows how far it got; the same button aborts.</li>\n"
    "<li>Save the result with <b>File &rarr; Save Canvas</b> (Ctrl+S).</li>\n</ol>\n";

const char kHowTo[] =
    "<h2>How to</h2>\n"
    "<h3>Make a tileable texture</h3>\n"
    "<p>Set <b>Tiling</b> to Horizontal, Vertical or Both before generating. The canvas then continues "
    "across its opposite edges, so copies placed side by side show no seam. <b>Fullscreen Canvas</b> "
    "(Ctrl+L, or the [ ] button) shows the result repeated over the whole screen to check it. Dragging "
    "the canvas with the right mouse button moves its content around the edges; the next generation "
    "mends the seams that were moved into view.</p>\n"
    "<h3>Generate into part of the canvas</h3>\n"
    "<p>Drag a rectangle on the canvas with the left mouse button. Generate then fills only that "
    "rectangle and continues the pixels around it seamlessly, for example to cover an object in a "
    "photograph loaded with Load Canvas.</p>\n"
    "<h3>Keep parts of a seed out (masks)</h3>\n"
    "<p>In the large seed view, drag over the parts of the seed that must not appear (they turn "
    "black); click a black part to use it again. Excluded pixels are never copied, so a lamp post, a shadow or a signature in the "
    "photograph does not show up in the texture.</p>\n"
    "<h3>Straighten a seed</h3>\n"
    "<p>Photographs taken at an angle make textures whose rows run downhill. Click <b>Click to "
    "Edit</b> next to Straighten Seed and move the four corner points onto lines that are straight in "
    "reality (the edges of a brick row, the boards of a floor); the seed is warped so that they "
    "become a rectangle.</p>\n"
    "<h3>Patterns</h3>\n"
    "<p>For regular surfaces (tiles, bricks, fabric) Tessaran looks for the repeating cell. Click "
    "<b>Click to Edit</b> next to Seed Pattern to check or draw the cell by hand. With <b>Snap to Seed "
    "Pattern</b> on, the seed scale moves in whole cells, so the repeats fit the canvas exactly and "
    "the pattern continues across tiled edges.</p>\n";

// One menu item; keys is an empty string when the item has no shortcut.
struct TMenuHelp {
  const char* menu;
  const char* item;
  const char* keys;
  const char* text;
};

// One array feeds both tables that MenuSection writes, so an item's name and shortcut are kept in
// one place, and rows appear in this order.
const TMenuHelp kMenus[] = {
    {"File", "New Canvas...", "Ctrl+N", "An empty canvas of a chosen size (32 to 16384 pixels a side), to be generated everywhere."},
    {"File", "Load Canvas...", "", "Opens an image (BMP, GIF, JPEG, PNG, Targa, TIFF) as the canvas; generating into a selection keeps the rest of it."},
    {"File", "Load Canvas from Clipboard", "", "Uses the picture on the clipboard as the canvas."},
    {"File", "Generate", "Ctrl+G", "Generates from all seeds into the selection, or the whole canvas."},
    {"File", "Generate from Current Seed", "Ctrl+Shift+G", "Generates from the selected seed only (also Shift with the Generate button)."},
    {"File", "Save Canvas", "Ctrl+S", "Writes the canvas to its file in the format it was loaded in; asks for a name when it has none."},
    {"File", "Save Canvas As...", "", "Writes the canvas to a new file, in BMP, JPEG, PNG, Targa or TIFF."},
    {"File", "Exit", "", "Closes Tessaran; asks first when the canvas has unsaved changes."},
    {"Edit", "Undo Canvas", "Ctrl+Z", "Goes back to the canvas before the last generation (up to four steps)."},
    {"Edit", "Redo Canvas", "Ctrl+Y", "Goes forward again after Undo."},
    {"Edit", "Copy Canvas to Clipboard", "Ctrl+C", "Puts the canvas on the clipboard as a picture."},
    {"View", "Canvas Zoom +", "Ctrl++", "Shows the canvas larger."},
    {"View", "Canvas Zoom -", "Ctrl+-", "Shows the canvas smaller."},
    {"View", "Actual 1:1 Size", "Ctrl+1", "One canvas pixel on one screen pixel."},
    {"View", "Fit Size", "Ctrl+F", "The whole canvas in the window."},
    {"View", "Fullscreen Canvas", "Ctrl+L", "The canvas repeated over the whole screen with its tiling; any key or click ends it."},
    {"Seed", "Add Seed from File...", "Ctrl+A", "Adds one or more photographs as seeds."},
    {"Seed", "Add Seed from Clipboard", "Ctrl+V", "Adds the picture on the clipboard as a seed."},
    {"Seed", "Find Seeds Online...", "Ctrl+O", "Opens a web page with photographs that make good seeds."},
    {"Seed", "Delete Seed", "", "Removes the selected seed."},
    {"Seed", "Delete All Seeds", "", "Removes every seed."},
    {"Help", "Tessaran Help", "F1", "Opens this page."},
    {"Help", "Quick Help", "Shift+F1", "Explains the area of the window under the mouse."},
    {"Help", "Online Support", "", "Opens the support web page."},
    {"Help", "Check for Updates", "", "Opens the web page with the latest version."},
    {"Help", "Tessaran Home", "", "Opens Tessaran's home page."},
    {"Help", "About", "", "Version and links."},
};

// The menu name is inserted unescaped, while item and text pass through Escaped.
std::string MenuSection() {
  std::string out = "<h2>Menus</h2>\n<table>\n<tr><th>Menu</th><th>Item</th><th>Explanation</th></tr>\n";
  for (const TMenuHelp& m : kMenus) {
    out += std::string("<tr><td>") + m.menu + "</td><td>" + Escaped(m.item) + "</td><td>" + Escaped(m.text) +
           "</td></tr>\n";
  }
  out += "</table>\n<h2>Keyboard shortcuts</h2>\n<table>\n<tr><th>Keys</th><th>Command</th></tr>\n";
  for (const TMenuHelp& m : kMenus) {
    // Only entries with a non-empty keys string get a shortcut row. The two mouse rows after the
    // loop are fixed text.
    if (*m.keys) out += std::string("<tr><td><kbd>") + Escaped(m.keys) + "</kbd></td><td>" + Escaped(m.item) + "</td></tr>\n";
  }
  out += "<tr><td>Right mouse drag on the canvas</td><td>Move the canvas content around its edges</td></tr>\n"
         "<tr><td>Mouse wheel on the canvas</td><td>Scroll a canvas zoomed in beyond the window</td></tr>\n</table>\n";
  return out;
}

}  // namespace

// The page is built in a fixed order: the head with its inline style, the introduction, the
// editor's areas, the menus and shortcuts, and finally the how-to sections.
std::string THelpPage::Html() {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Tessaran Help</title>\n"
      "<style>body{font-family:Verdana,sans-serif;max-width:46em;margin:2em auto;line-height:1.45}"
      "h2{margin-top:1.6em}table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:.2em .5em;"
      "text-align:left;vertical-align:top}</style>\n</head>\n<body>\n<h1>Tessaran Help</h1>\n";
  page += kIntroduction;
  page += "<h2>The editor window</h2>\n";
  for (size_t i = 0; i < THelpAreas::Count(); ++i) {
    const std::string text = THelpAreas::Table()[i].text;
    const size_t titleEnd = text.find('\n');
    page += "<h2>" + Escaped(text.substr(0, titleEnd)) + "</h2>\n<p>";
    // Example: "Zoom 1:1\n\nShows the canvas…" has titleEnd 8. The heading is "Zoom 1:1", the body
    // starts at the first '\n', and both leading newlines are then stripped. A text without any
    // '\n' becomes a heading with an empty paragraph.
    std::string body = titleEnd == std::string::npos ? std::string() : text.substr(titleEnd);
    while (!body.empty() && body.front() == '\n') body.erase(0, 1);
    // Lines of a paragraph run together on the page.
    for (char& c : body)
      if (c == '\n') c = ' ';
    // Escaping comes after the newline replacement, so quoted words in a body come out as &quot;
    // and the title "< Expand | Collapse >" as &lt; … &gt;.
    page += Escaped(body) + "</p>\n";
  }
  page += MenuSection();
  page += kHowTo;
  page += "</body>\n</html>\n";
  return page;
}
