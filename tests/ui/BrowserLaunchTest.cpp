/*
 * Checks that an address with a space, quotes, an ampersand and a query reaches the recording
 * browser launcher unchanged, as a single argument.
 */
#include "ui/BrowserLaunch.h"

#include <gtest/gtest.h>

#include "WindowRig.h"

class BrowserLaunchTest : public WindowTest {};

TEST_F(BrowserLaunchTest, AddressReachesTheLauncherAsOneArgument) {
  windowrig::FakeBrowser browser;
  const wxString address = "https://www.tessaran.example/a page.php?x=1&y='2'";
  ASSERT_TRUE(OpenInBrowser(address));
  const auto opened = browser.Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], address.ToStdString());
}
