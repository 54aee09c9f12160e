#include "base/XmlLimits.h"
#include "base/CqError.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringEncoder>
#include <QXmlStreamReader>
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

QByteArray encoded(QStringConverter::Encoding encoding, const QString &text) {
    QStringEncoder encoder(encoding);
    return encoder(text);
}

// Whether Qt's reader meets a document type declaration in bytes: the cases
// below must be real declarations to the reader, not only to the scan.
bool readerSeesDocumentType(const QByteArray &bytes) {
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::DTD)
            return true;
    }
    return false;
}

const QString kDeclared = QStringLiteral("<!DOCTYPE T [<!ENTITY e \"x\">]><T>&e;</T>");

// A declaration anywhere before the root, in every encoding the reader takes,
// is found; the same text where it is no markup is not.
TEST(XmlLimits, FindsADocumentTypeDeclarationBeforeTheRoot) {
    // An XML declaration naming UTF-16: the reader decodes the bytes anew and
    // goes on at the same character, so what follows the declaration's bytes is
    // read as UTF-16 from twice its offset on.
    const QByteArray ascii = "<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>";
    const QByteArray switched = ascii + QByteArray(ascii.size(), ' ') + encoded(QStringConverter::Utf16LE, kDeclared);
    const std::pair<const char *, QByteArray> declared[] = {
        {"first", kDeclared.toUtf8()},
        {"after an XML declaration, a comment and a processing instruction",
         "<?xml version=\"1.0\"?>\r\n<!-- <T/> --><?pi <T/> ?>\n" + kDeclared.toUtf8()},
        {"after a UTF-8 byte-order mark", "\xEF\xBB\xBF" + kDeclared.toUtf8()},
        {"UTF-16LE with a byte-order mark", encoded(QStringConverter::Utf16LE, QChar(0xFEFF) + kDeclared)},
        {"UTF-16BE with a byte-order mark", encoded(QStringConverter::Utf16BE, QChar(0xFEFF) + kDeclared)},
        {"UTF-16LE without a byte-order mark", encoded(QStringConverter::Utf16LE, kDeclared)},
        {"UTF-32LE", encoded(QStringConverter::Utf32LE, QChar(0xFEFF) + kDeclared)},
        {"UTF-16 named by the XML declaration", switched},
    };
    for (const auto &[what, bytes] : declared) {
        EXPECT_TRUE(readerSeesDocumentType(bytes)) << what;
        EXPECT_TRUE(XmlLimits::declaresDocumentType(bytes)) << what;
        const auto why = XmlLimits::refusal(bytes, XmlLimits::MaxEditorFileBytes);
        ASSERT_TRUE(why.has_value()) << what;
        EXPECT_EQ(*why, "the file contains a document type declaration, which this file never has") << what;
    }
    const std::pair<const char *, QByteArray> plain[] = {
        {"none", "<?xml version=\"1.0\"?><T><r a=\"1\"/></T>"},
        {"in a comment", "<!-- <!DOCTYPE T> --><T/>"},
        {"in a processing instruction", "<?pi <!DOCTYPE T>?><T/>"},
        {"in CDATA", "<T><![CDATA[<!DOCTYPE T>]]></T>"},
        {"in a comment in UTF-16", encoded(QStringConverter::Utf16LE, QStringLiteral("\uFEFF<!--<!DOCTYPE T>--><T/>"))},
    };
    for (const auto &[what, bytes] : plain) {
        EXPECT_FALSE(XmlLimits::declaresDocumentType(bytes)) << what;
        EXPECT_FALSE(XmlLimits::refusal(bytes, XmlLimits::MaxEditorFileBytes).has_value()) << what;
    }
}

// The refusal every reader shows names the file; an entity expanded a million
// times, which Qt's reader would take minutes and gigabytes for, is refused at once.
TEST(XmlLimits, RefusesADeclarationBeforeParsingAndNamesTheFile) {
    QByteArray expansion = "<!DOCTYPE T [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]><T><x>";
    expansion += QByteArray("&e;").repeated((XmlLimits::MaxEditorFileBytes - expansion.size() - 16) / 3) + "</x></T>";
    QElapsedTimer timer;
    timer.start();
    try {
        XmlLimits::refuseDocumentType(expansion, QStringLiteral("/cfg/PDO_Access.xml"));
        ADD_FAILURE() << "not refused";
    } catch (const CqError &e) {
        EXPECT_EQ(e.message(), "/cfg/PDO_Access.xml contains a document type declaration, which this file never has");
    }
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_NO_THROW(XmlLimits::refuseDocumentType("<T/>", QStringLiteral("a")));
}

} // namespace
