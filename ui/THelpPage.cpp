#include "ui/THelpPage.h"

#include "ui/THelpAreas.h"

namespace {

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

}  // namespace

std::string THelpPage::Html() {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>Tessaran Help</title>\n"
      "<style>body{font-family:Verdana,sans-serif;max-width:46em;margin:2em auto;line-height:1.45}"
      "h2{margin-top:1.6em}</style>\n</head>\n<body>\n<h1>Tessaran Help</h1>\n"
      "<p>Tessaran makes new texture images from example photographs (seeds). In the editor, press "
      "Shift+F1 and move the mouse over any area to read what is written here about it.</p>\n";
  for (size_t i = 0; i < THelpAreas::Count(); ++i) {
    const std::string text = THelpAreas::Table()[i].text;
    const size_t titleEnd = text.find('\n');
    page += "<h2>" + Escaped(text.substr(0, titleEnd)) + "</h2>\n<p>";
    std::string body = titleEnd == std::string::npos ? std::string() : text.substr(titleEnd);
    while (!body.empty() && body.front() == '\n') body.erase(0, 1);
    // Lines of a paragraph run together on the page.
    for (char& c : body)
      if (c == '\n') c = ' ';
    page += Escaped(body) + "</p>\n";
  }
  page += "</body>\n</html>\n";
  return page;
}
