/*
 * Tests the web link builders: the home link is the site address with nothing added, and each page
 * link is the site address, a page name and a query holding version, edition and platform in that
 * order. Query values are percent-encoded, so reserved characters inside a value cannot start a
 * new parameter.
 */
#include "ui/WebLinks.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::string Text(const wxString& s) { return std::string(s.utf8_str()); }

// On Windows and Linux the name is fixed here on its own; on any other system it falls back to the
// constant itself, so the platform test then checks nothing.
const char* ExpectedPlatform() {
#if defined(_WIN32)
  return "win32";
#elif defined(__linux__)
  return "linux";
#else
  return kWebLinkPlatform;
#endif
}

TEST(WebLinksTest, HomeLinkIsTheSiteAddressAlone) {
  const std::string home = Text(BuildHomeLink());
  EXPECT_EQ(home, kWebSiteAddress);
  // The page links append "/page.php" to this address, so a query or a trailing slash here would
  // corrupt every page link.
  EXPECT_EQ(home.find('?'), std::string::npos);
  ASSERT_FALSE(home.empty());
  EXPECT_NE(home.back(), '/');
}

TEST(WebLinksTest, PagesCarryVersionEditionAndPlatformInOrder) {
  // The version is written out literally, so this expectation must change whenever the program's
  // version does.
  const std::string query = std::string("?version=1.2.16&type=") + kWebLinkEdition + "&plat=" + ExpectedPlatform();
  const std::string site = kWebSiteAddress;
  struct Case {
    wxString link;
    std::string expected;
  };
  const Case cases[] = {
      {BuildSupportLink(), site + "/support.php" + query},
      {BuildUpdateLink(true), site + "/appupdate.php" + query},
      {BuildUpdateLink(false), site + "/update.php" + query},
      {BuildSeedImagesLink(), site + "/seedimages.php" + query},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.link), c.expected);
}

TEST(WebLinksTest, PlatformNamesTheSystemTheProgramWasBuiltFor) {
  EXPECT_STREQ(kWebLinkPlatform, ExpectedPlatform());
#if !defined(_WIN32)
  // Off Windows, the Windows platform name must not appear anywhere in the update link.
  EXPECT_EQ(Text(BuildUpdateLink(true)).find("win32"), std::string::npos);
#endif
}

TEST(WebLinksTest, QueryValuesArePercentEncoded) {
  struct Case {
    wxString value;
    const char* encoded;
  };
  const Case cases[] = {
      {"1.2.16", "1.2.16"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"", ""},
      {"a b&c=d#e/f?g+h%", "a%20b%26c%3Dd%23e%2Ff%3Fg%2Bh%25"},
      {wxString::FromUTF8("\xC3\xA9\xE2\x82\xAC"), "%C3%A9%E2%82%AC"},
      {"\n\t\"<>", "%0A%09%22%3C%3E"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(UrlEncodeQueryValue(c.value)), c.encoded);
}

TEST(WebLinksTest, HostileValuesCannotAddQueryParameters) {
  // Every '&', '=', '#' and space inside a value is encoded, so the query still holds exactly
  // three parameters.
  const std::string query = Text(BuildLinkQuery("1&plat=win32", "x#frag", "a=b c"));
  EXPECT_EQ(query, "?version=1%26plat%3Dwin32&type=x%23frag&plat=a%3Db%20c");
}

}  // namespace
