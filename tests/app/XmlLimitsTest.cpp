#include "base/XmlLimits.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

QByteArray element(int attributes, const QByteArray &extra = {}) {
    QByteArray tag = "<row";
    for (int i = 0; i < attributes; ++i)
        tag += " a" + QByteArray::number(i) + "=\"\"";
    return "<T>" + tag + extra + "/></T>";
}

// An element wider than any format is refused by a scan of the bytes, before
// the XML reader whose attribute check grows with the square of the count.
TEST(XmlLimits, RefusesAnElementWithFarTooManyAttributes) {
    const std::pair<const char *, QByteArray> refused[] = {
        {"one attribute over the limit", element(XmlLimits::MaxAttributes + 1)},
        {"200,000 attributes", element(200000)},
        {"in single quotes", "<T><row" + QByteArray(" b='x'").repeated(XmlLimits::MaxAttributes + 1) + "/></T>"},
    };
    for (const auto &[what, bytes] : refused) {
        QElapsedTimer timer;
        timer.start();
        const auto why = XmlLimits::refusal(bytes, XmlLimits::MaxEditorFileBytes);
        ASSERT_TRUE(why.has_value()) << what;
        EXPECT_TRUE(why->contains("attributes")) << what;
        EXPECT_LT(timer.elapsed(), 1000) << what;
    }
    const std::pair<const char *, QByteArray> accepted[] = {
        {"the widest row of any format", element(16)},
        {"just at the limit", element(XmlLimits::MaxAttributes)},
        // Equal signs in values, comments and CDATA sections are no attributes.
        {"signs in a value", element(1, " v=\"" + QByteArray("=>'").repeated(100) + "\"")},
        {"signs in a comment", "<T><!--" + QByteArray("a=").repeated(100) + "--><row a=\"1\"/></T>"},
        {"signs in CDATA", "<T><![CDATA[" + QByteArray("<a b=").repeated(100) + "]]></T>"},
    };
    for (const auto &[what, bytes] : accepted)
        EXPECT_FALSE(XmlLimits::refusal(bytes, XmlLimits::MaxEditorFileBytes).has_value()) << what;
}

} // namespace
