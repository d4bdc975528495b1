#pragma once
// The standalone program's application object: `TessaranApp [IMAGE]` opens the main window,
// with IMAGE as the canvas when given.
#include <wx/app.h>
#include <wx/string.h>

class TMainApp : public wxApp {
public:
  bool OnInit() override;
  void OnInitCmdLine(wxCmdLineParser& parser) override;
  bool OnCmdLineParsed(wxCmdLineParser& parser) override;

private:
  wxString image_;
};
