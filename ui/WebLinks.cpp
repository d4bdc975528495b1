/*
 * Defines the site constants and builds page addresses from three parts: the base address, the
 * page path and a query whose values are percent-encoded. The Open functions hand those addresses
 * to OpenInBrowser.
 */
#include "ui/WebLinks.h"

#include "ui/BrowserLaunch.h"

const char* const kWebSiteAddress = "https://www.tessaran.example";
const char* const kWebLinkVersion = "1.2.16";
const char* const kWebLinkEdition = "standard";
#if defined(_WIN32)
const char* const kWebLinkPlatform = "win32";
#elif defined(__APPLE__)
const char* const kWebLinkPlatform = "mac";
#elif defined(__linux__)
const char* const kWebLinkPlatform = "linux";
#else
const char* const kWebLinkPlatform = "unix";
#endif

namespace {

wxString PageLink(const char* page) {
  // E.g. the page "/support.php" yields the base address, then "/support.php", then
  // "?version=...&type=...&plat=...".
  return wxString(kWebSiteAddress) + page + BuildLinkQuery(kWebLinkVersion, kWebLinkEdition, kWebLinkPlatform);
}

}  // namespace

wxString UrlEncodeQueryValue(const wxString& value) {
  static const char kHex[] = "0123456789ABCDEF";
  const wxScopedCharBuffer utf8 = value.utf8_str();
  wxString out;
  // Works on UTF-8 bytes, so a non-ASCII character becomes several escapes, e.g. "é" gives
  // "%C3%A9".
  for (size_t i = 0; i < utf8.length(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8.data()[i]);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                            c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // Writes the high nibble, then the low nibble, in upper case: a space (0x20) becomes "%20".
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

wxString BuildLinkQuery(const wxString& version, const wxString& edition, const wxString& platform) {
  // The edition goes under the key "type" and the platform under "plat".
  return "?version=" + UrlEncodeQueryValue(version) + "&type=" + UrlEncodeQueryValue(edition) +
         "&plat=" + UrlEncodeQueryValue(platform);
}

// The home link carries no query.
wxString BuildHomeLink() { return kWebSiteAddress; }

wxString BuildSupportLink() { return PageLink("/support.php"); }

wxString BuildUpdateLink(bool standalone) { return PageLink(standalone ? "/appupdate.php" : "/update.php"); }

wxString BuildSeedImagesLink() { return PageLink("/seedimages.php"); }

wxString BuildSuggestionsLink() { return PageLink("/suggestions.php"); }

void OpenHomePage() { OpenInBrowser(BuildHomeLink()); }

void OpenSupportPage() { OpenInBrowser(BuildSupportLink()); }

// Always opens the standalone program's update page; the plug-in's page is reached only through
// BuildUpdateLink(false).
void OpenUpdatePage() { OpenInBrowser(BuildUpdateLink(true)); }

void OpenSeedImagesPage() { OpenInBrowser(BuildSeedImagesLink()); }
