// Every name of every encoding ICU knows, as Qt's reader would take it from an
// XML declaration where Qt links ICU: a document type declaration in it is
// found, or the file is refused for its encoding, by the scan before parsing.
#include "DeclaredEncoding.h"
#include "base/XmlLimits.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <unicode/ucnv.h>

namespace {

QStringList icuEncodingNames() {
    QSet<QString> names;
    for (int32_t i = 0; i < ucnv_countAvailable(); ++i) {
        const char *converter = ucnv_getAvailableName(i);
        UErrorCode status = U_ZERO_ERROR;
        const uint16_t aliases = ucnv_countAliases(converter, &status);
        names.insert(QString::fromLatin1(converter));
        for (uint16_t j = 0; U_SUCCESS(status) && j < aliases; ++j) {
            const char *alias = ucnv_getAlias(converter, j, &status);
            if (U_SUCCESS(status) && alias)
                names.insert(QString::fromLatin1(alias));
        }
    }
    QStringList sorted(names.begin(), names.end());
    sorted.sort();
    return sorted;
}

TEST(XmlEncodingList, NoNameTheReaderTakesHidesADocumentTypeDeclaration) {
    const QString declared = QStringLiteral("<!DOCTYPE T [<!ENTITY e \"x\">]><T>&e;</T>");
    const QStringList names = icuEncodingNames();
    ASSERT_GT(names.size(), 500) << "ICU lists few encodings here";
    QElapsedTimer timer;
    timer.start();
    int taken = 0;
    int built = 0;
    for (const QString &name : names) {
        const QByteArray encoding = name.toLatin1();
        if (!QStringDecoder(encoding.constData()).isValid())
            continue;
        ++taken;
        const std::optional<QByteArray> bytes = declaredIn(encoding, declared);
        if (!bytes)
            continue; // Qt cannot write the text so; the named cases cover the families
        ++built;
        // Refused either way: for its encoding, or for the declaration a read encoding cannot hide.
        EXPECT_TRUE(XmlLimits::refusal(*bytes, XmlLimits::MaxEditorFileBytes).has_value())
            << name.toStdString() << (readerSeesDocumentType(*bytes) ? ": the reader sees the declaration" : "");
    }
    // The loop must have met the hundreds of names, not a build without ICU.
    EXPECT_GT(taken, 500);
    EXPECT_GT(built, 300);
    EXPECT_LT(timer.elapsed(), 20'000);
}

} // namespace
