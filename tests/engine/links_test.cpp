/*
 * Runs one table of addresses through the shared acceptability rule and through two openers, so
 * that the rule and the openers have to agree on which links are web addresses with a host.
 */
#include "core/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::LinkOpener;

struct LinkCase {
    std::string url;
    bool ok;
};

const std::vector<LinkCase> kLinks = {
    {"https://example.org", true},
    {"http://example.org/path?q=1#top", true},
    {"HTTPS://ok.example/x?y=1", true},
    {"HtTp://a", true},
    {"https://user@host.example:8080/", true},
    {"https://[::1]:8080/", true},
    {"javascript:alert(1)", false},
    {"file:///etc/passwd", false},
    {"ftp://example.org", false},
    {"http://", false},
    {"https:///path", false},
    {"https://?q", false},
    {"https://:80/", false},
    {"https://user@/", false},
    {"https://[]/", false},
    {"http:/example.org", false},
    {"example.org", false},
    {"", false},
    {" https://x", false},
    {"https://x ", false},
    {"https://a b", false},
    {"https://a\tb", false},
    {"https://a\nb", false},
    {"https://a\x7f", false},
    {std::string("https://a\0b", 11), false},
};

TEST(Links, AcceptsOnlyWebAddresses) {
    for (const auto& c : kLinks) EXPECT_EQ(LinkOpener::acceptable(c.url), c.ok) << ::testing::PrintToString(c.url);
}

TEST(Links, RecorderKeepsOpenedAndRefused) {
    eng::RecordingLinkOpener links;
    for (const auto& c : kLinks) EXPECT_EQ(links.open(c.url), c.ok);
    ASSERT_EQ(links.opened.size() + links.refused.size(), kLinks.size());
    EXPECT_EQ(links.opened.front(), "https://example.org");
    // The table's order matters here: its first accepted and first refused entries are the ones
    // named.
    EXPECT_EQ(links.refused.front(), "javascript:alert(1)");
}

TEST(Links, DesktopOpenerRefusesWithoutStarting) {
    eng::DesktopLinkOpener links;
    for (const auto& c : kLinks) {
        // Accepted addresses are skipped, as opening one would hand it to the desktop of the
        // machine running the tests.
        if (!c.ok) {
            EXPECT_FALSE(links.open(c.url)) << ::testing::PrintToString(c.url);
        }
    }
}

}  // namespace
