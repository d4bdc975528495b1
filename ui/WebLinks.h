#pragma once
// Addresses of the product web site's pages and their openers. Every page but the home page carries
// a query naming the asking version, edition and platform.
#include <wx/string.h>

// Base address of the web site, without a trailing slash.
extern const char* const kWebSiteAddress;
// Program version the site is told.
extern const char* const kWebLinkVersion;
// Edition of this build.
extern const char* const kWebLinkEdition;
// Platform the program was built for ("win32", "linux", "mac", or "unix" for other systems).
extern const char* const kWebLinkPlatform;

// Percent-encodes a query value: letters, digits and "-._~" stay, every other UTF-8 byte becomes %XX.
wxString UrlEncodeQueryValue(const wxString& value);
// "?version=...&type=...&plat=..." with each value encoded.
wxString BuildLinkQuery(const wxString& version, const wxString& edition, const wxString& platform);

wxString BuildHomeLink();
wxString BuildSupportLink();
// "/appupdate.php" for the standalone program, "/update.php" for the plug-in.
wxString BuildUpdateLink(bool standalone);
wxString BuildSeedImagesLink();
wxString BuildSuggestionsLink();

// Hand the page to the default browser (through OpenInBrowser); whether a browser started is
// not checked.
void OpenHomePage();
void OpenSupportPage();
// The standalone program's update page.
void OpenUpdatePage();
void OpenSeedImagesPage();
