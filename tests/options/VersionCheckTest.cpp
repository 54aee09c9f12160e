/*
 * Checks the version check step by step: reading a number from the reply text, comparing it with
 * the program's own version, fetching the reply through an HTTP client, and building the download
 * address and link. Tables of input and expected result cover the first two steps, and a fake
 * client with a settable body covers the request.
 */
#include "options/VersionCheck.h"
#include "FakeHttp.h"
#include "base/Services.h"
#include "base/UComon.h"

#include <gtest/gtest.h>

namespace {

TEST(ConvVersion, ReadsDigitDotThreeDigits) {
    // The result is the first digit times 1000 plus the three digits after the separator, so 2.345
    // gives 2345. A prefix must be set off by white space, further digits are ignored, and the
    // separator may be another character, as in 1x002. Unreadable text gives -1, which keeps it
    // apart from the valid version 0.
    const std::pair<const char *, int> cases[] = {
        {"VER. 1.002", 1002},
        {"1.001", 1001},
        {"VER. 1.0025", 1002},
        {"VER.1.002", -1},
        {"VER. 10.01", -1},
        {"VER. 1.5", -1},
        {"", -1},
        {"VER. ", -1},
        {"ver. 1.010\r\n", 1010},
        {"VER.  \t2.345 ", 2345},
        {"VER. 1x002", 1002},
        {"VER. -.123", -1},
        {"VER. 1.0a2", -1},
        {"VER. +.123", -1},
        {"X 0.000", 0},
    };
    // The quotes make empty and blank inputs visible in a failure message.
    for (const auto &[text, value] : cases)
        EXPECT_EQ(VersionCheck::Conv_Version(QString::fromLatin1(text)), value) << '"' << text << '"';
}

TEST(VersionReply, NewerOnlyWhenBothVersionsReadAndServerIsAhead) {
    const std::pair<const char *, bool> cases[] = {
        {"VER. 1.002", true},
        {"VER. 1.001", false},
        {"ver. 1.010\r\n", true},
        {"  VER. 2.000  ", true},
        {"VER. 0.000", false},
        {"ver. 0.000\n", false},
        {"VER. 1.5", false},
        {"VER. 1.000", false},
        {"", false},
        {"\r\n", false},
        {"<html><body>Internal Server Error</body></html>", false},
    };
    for (const auto &[reply, newer] : cases)
        EXPECT_EQ(VersionCheck::isNewer(QString::fromLatin1(reply), UComon::SW_Version), newer) << reply;
    // A build whose own version cannot be read never announces anything.
    EXPECT_FALSE(VersionCheck::isNewer(QStringLiteral("VER. 9.999"), QStringLiteral("1.5")));
}

TEST(VersionCheckRequest, AsksForThisProgramAndReadsTheBody) {
    FakeHttp http;
    http.body = QByteArray("VER. 1.002");
    // Names under .invalid never resolve, so this test cannot reach a real server.
    EXPECT_TRUE(VersionCheck::Check_Version(&http, QStringLiteral("https://example.invalid")));
    EXPECT_EQ(http.urls, QStringList{"https://example.invalid/home/download/GetversionSW.asp?nomesw=CQ40311"});
    http.body.reset();
    EXPECT_FALSE(VersionCheck::Check_Version(&http, QStringLiteral("https://example.invalid")));
    // A missing client counts as no newer version, just like a missing reply.
    EXPECT_FALSE(VersionCheck::Check_Version(nullptr, QStringLiteral("https://example.invalid")));
}

TEST(VersionCheckLinks, DownloadPageAndAnnouncementMarkup) {
    EXPECT_EQ(VersionCheck::downloadUrl(QStringLiteral("https://h.example")),
              "https://h.example/Home/download/download.asp#GX40311");
    EXPECT_EQ(VersionCheck::announcement(QStringLiteral("New Version Available. Click Here for more Details"),
                                         QStringLiteral("https://h.example/Home/download/download.asp#GX40311")),
              "<a href=\"https://h.example/Home/download/download.asp#GX40311\">New Version Available. Click Here for "
              "more Details</a>");
    // A translated text cannot break the markup.
    EXPECT_EQ(VersionCheck::announcement(QStringLiteral("A < B & \"C\""), QStringLiteral("http://h/x")),
              "<a href=\"http://h/x\">A &lt; B &amp; &quot;C&quot;</a>");
}

} // namespace
