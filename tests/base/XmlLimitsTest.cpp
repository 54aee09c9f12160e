#include "base/XmlLimits.h"
#include "DeclaredEncoding.h"
#include "base/CqError.h"

#include <QByteArray>
#include <QDomDocument>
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

QByteArray encoded(QStringConverter::Encoding encoding, const QString &text) {
    QStringEncoder encoder(encoding);
    return encoder(text);
}

// An element wider than any format is refused by a scan of the text, before
// the XML reader whose attribute check grows with the square of the count.
TEST(XmlLimits, RefusesAnElementWithFarTooManyAttributes) {
    QString wideNames = QStringLiteral("\uFEFF<T><row");
    for (int i = 0; i <= XmlLimits::MaxAttributes; ++i)
        wideNames += QStringLiteral(" a\u4E3E%1=\"\"").arg(i);
    wideNames += QStringLiteral("/></T>");
    const std::pair<const char *, QByteArray> refused[] = {
        {"one attribute over the limit", element(XmlLimits::MaxAttributes + 1)},
        {"200,000 attributes", element(200000)},
        {"in single quotes", "<T><row" + QByteArray(" b='x'").repeated(XmlLimits::MaxAttributes + 1) + "/></T>"},
        // U+4E3E is 3E 4E in UTF-16LE: a scan of the bytes would end the tag at each name.
        {"in UTF-16 with names that hold the byte of \">\"", encoded(QStringConverter::Utf16LE, wideNames)},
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

// Encodings the reader takes, one or more of each family; read marks the few
// the program reads. Where this system's Qt cannot decode one (Windows has no
// ICU) the reader stops at the declaration.
struct EncodingCase {
    const char *name;
    bool read;
};
const EncodingCase kEncodings[] = {
    // What Qt decodes itself on every system, under some of its names.
    {"UTF-8", true},
    {"utf8", true},
    {"UTF-16", true},
    {"UTF-16LE", true},
    {"UTF-16BE", true},
    {"UTF-32", true},
    {"UTF-32BE", true},
    {"ISO-8859-1", true},
    {"latin1", true},
    // Pages only ICU decodes, which Qt for Windows has not: refused on every system alike.
    {"windows-1252", false},
    {"cp1252", false},
    {"US-ASCII", false},
    // The system's own page: the ANSI page on Windows, whatever it is.
    {"Locale", false},
    // EBCDIC, which spells "<" with another byte.
    {"IBM037", false},
    {"IBM1047", false},
    {"ebcdic-cp-us", false},
    // Stateful and compressing forms of Unicode.
    {"UTF-7", false},
    {"SCSU", false},
    {"BOCU-1", false},
    {"CESU-8", false},
    // Other single-byte pages.
    {"ISO-8859-2", false},
    {"windows-1250", false},
    {"KOI8-R", false},
    {"macintosh", false},
    {"IBM437", false},
    // Multi-byte and escape-sequence pages.
    {"Shift_JIS", false},
    {"EUC-JP", false},
    {"GB18030", false},
    {"Big5", false},
    {"ISO-2022-JP", false},
    {"HZ-GB-2312", false},
};

QString encodingRefusal(const QString &name) {
    return QStringLiteral("the file declares the encoding \"%1\", which this program does not read (it reads UTF-8, "
                          "UTF-16, UTF-32 and ISO-8859-1)")
        .arg(name);
}

const QString kDocumentTypeRefusal =
    QStringLiteral("the file contains a document type declaration, which this file never has");

// A declaration hidden in the named encoding (in EBCDIC, UTF-7 or UTF-16 no
// byte of it reads as "<!DOCTYPE") is found as the reader finds it, and a
// foreign encoding is refused by name either way.
TEST(XmlLimits, SeesTheDocumentTypeInEveryEncodingTheReaderTakes) {
    for (const auto &[name, read] : kEncodings) {
        const bool decodes = QStringDecoder(name).isValid();
        const std::optional<QByteArray> built = declaredIn(name, kDeclared);
        if (decodes) {
            ASSERT_TRUE(built.has_value()) << name;
            EXPECT_TRUE(readerSeesDocumentType(*built)) << name;
        }
        const QByteArray bytes = built.value_or(declarationNaming(name) + kDeclared.toLatin1());
        EXPECT_TRUE(XmlLimits::declaresDocumentType(bytes)) << name;
        const auto why = XmlLimits::refusal(bytes, XmlLimits::MaxEditorFileBytes);
        ASSERT_TRUE(why.has_value()) << name;
        EXPECT_EQ(*why, read ? kDocumentTypeRefusal : encodingRefusal(QString::fromLatin1(name))) << name;
    }
}

// A plain document: the program's encodings pass the scan and read their
// accented letter; any other is refused by name, on every system alike.
TEST(XmlLimits, ReadsItsOwnEncodingsAndRefusesAnyOtherByName) {
    const QString accented = QStringLiteral("<T a=\"caf\u00E9\"><r/></T>");
    for (const auto &[name, read] : kEncodings) {
        const std::optional<QByteArray> built = declaredIn(name, accented);
        const QByteArray bytes = built.value_or(declarationNaming(name) + "<T a=\"cafe\"><r/></T>");
        const auto why = XmlLimits::refusal(bytes, XmlLimits::MaxEditorFileBytes);
        if (!read) {
            EXPECT_EQ(why.value_or(QString()), encodingRefusal(QString::fromLatin1(name))) << name;
            continue;
        }
        EXPECT_FALSE(why.has_value()) << name << ": " << why.value_or(QString()).toStdString();
        QDomDocument doc;
        if (built) {
            ASSERT_TRUE(XmlLimits::setContentKeepingBlanks(doc, bytes)) << name;
            EXPECT_EQ(doc.documentElement().attribute("a"), QStringLiteral("caf\u00E9")) << name;
        }
    }
}

// The declaration is read as the reader reads it: each encoding it names
// counts, a processing instruction that only starts alike is none, and a name
// the reader would resolve differently is refused as it stands.
TEST(XmlLimits, ReadsTheXmlDeclarationAsTheReaderDoes) {
    const QString broken = QStringLiteral("the XML declaration at the start of the file cannot be read");
    const std::tuple<const char *, QByteArray, std::optional<QString>> cases[] = {
        {"blanks around the equals signs", "<?xml version = '1.0' encoding = 'IBM037' ?><T/>",
         encodingRefusal("IBM037")},
        {"a second encoding", "<?xml version=\"1.0\" encoding=\"UTF-8\" encoding=\"IBM037\"?><T/>",
         encodingRefusal("IBM037")},
        {"a character reference in the name", "<?xml version=\"1.0\" encoding=\"&#73;BM037\"?><T/>",
         encodingRefusal("&#73;BM037")},
        {"\"?>\" inside the name", "<?xml version=\"1.0\" encoding=\"x?>\"?><T/>", encodingRefusal("x?>")},
        {"a name far too long to show", "<?xml version=\"1.0\" encoding=\"" + QByteArray(200, 'A') + "\"?><T/>",
         encodingRefusal(QString(40, 'A') + "...")},
        {"a name without quotes", "<?xml version=\"1.0\" encoding=IBM037?><T/>", broken},
        {"no end", "<?xml version=\"1.0\" encoding=\"UTF-8\"", broken},
        {"a processing instruction named alike", "<?xml-stylesheet encoding=\"IBM037\"?><T/>", std::nullopt},
        {"an encoding named after the declaration", "<?xml version=\"1.0\"?><?pi encoding=\"IBM037\"?><T/>",
         std::nullopt},
        {"the program's own", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><T/>", std::nullopt},
        {"after a UTF-8 byte-order mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"IBM037\"?><T/>",
         encodingRefusal("IBM037")},
        {"UTF-16 with a byte-order mark, naming UTF-16",
         encoded(QStringConverter::Utf16LE, QStringLiteral("\uFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?><T/>")),
         std::nullopt},
        {"UTF-16 without a byte-order mark, naming EBCDIC",
         encoded(QStringConverter::Utf16BE, QStringLiteral("<?xml version=\"1.0\" encoding=\"IBM037\"?><T/>")),
         encodingRefusal("IBM037")},
    };
    for (const auto &[what, bytes, expected] : cases)
        EXPECT_EQ(XmlLimits::refusal(bytes, XmlLimits::MaxEditorFileBytes), expected) << what;
}

} // namespace
