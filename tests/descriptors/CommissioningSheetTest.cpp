// The commissioning sheet: parsed by a real HTML parser (Python's html.parser,
// through check_sheet.py) and, where Chromium is installed, printed to PDF.
#include "ConverterSheetsSupport.h"
#include "base/SaveFile.h"
#include "descriptors/ConverterExports.h"
#include "image/USaveBincc.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A name a folder may carry that breaks a page unless it is escaped. Windows
// holds no "<", ">" or '"' in a name; there the markup is only spelt out.
#ifdef _WIN32
const QString kHostileName = QStringLiteral("Line3 & 'B' &lt;b&gt;x&amp;");
#else
const QString kHostileName = QStringLiteral("Line<3> & \"B\" <b>x&amp;");
#endif

// The parser is Python's. A Windows test run under Wine cannot start the Linux
// side's python3; on Windows the sheet is parsed only where a Python of its own is
// on the path. Nothing when there is none.
QString python() {
#ifdef _WIN32
    for (const char *name : {"python3", "python"})
        if (const QString found = QStandardPaths::findExecutable(QLatin1String(name)); !found.isEmpty())
            return found;
    return {};
#else
    return QStringLiteral("python3");
#endif
}

class Sheet : public testing::Test {
protected:
    Sheet() : folder(kHostileName) {}
    void SetUp() override {
        ParGenSettings s = ConverterFolder::typical();
        s.EN_GAT = true;
        s.GAT = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("254")};
        folder.write(s);
    }
    QString writeSheet() {
        const QString path = folder.path(QStringLiteral("sheet.html"));
        writeFileAtomically(
            path, converterExportBytes(ConverterExport::CommissioningSheet, folder.state, ConverterFolder::when()));
        return path;
    }
    // The page's text as the parser sees it; fails the test when the page is not well-formed.
    QString parsedText(const QString &page) {
        const ProcessRun r = run(python(), {QStringLiteral(CQ_SHEET_CHECKER), page});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // A Windows Python ends its lines with CR LF.
        return QString(r.out).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }
    ConverterFolder folder;
};

constexpr const char *kNoPython =
    "no Python to parse the sheet with (Wine: the Linux side's python3 cannot be started)";

TEST_F(Sheet, IsWellFormedSelfContainedAndShowsEveryValue) {
    if (python().isEmpty())
        GTEST_SKIP() << kNoPython;
    USaveBincc bin(folder.state);
    bin.Compile_Configuration();
    bin.Write_Configuration_Image();
    const QString text = parsedText(writeSheet());
    for (const QString &value :
         {kHostileName, QStringLiteral("2026-12-14 09:05"), QStringLiteral("192.168.0.20"),
          QStringLiteral("255.255.255.0"), QStringLiteral("192.168.0.254"), QStringLiteral("44818"),
          QStringLiteral("100 bytes, assembly 100"), QStringLiteral("10 bytes, assembly 150"),
          QStringLiteral("0 bytes, assembly 151"), QStringLiteral("12"), QStringLiteral("250000 bit/s (250K)"),
          QStringLiteral("polls node 12"), QStringLiteral("2048 bytes, checksum"), QStringLiteral("matches"),
          QStringLiteral("ParGen.xml\nOK")})
        EXPECT_TRUE(text.contains(value)) << value.toStdString() << "\n" << text.toStdString();
    const QString checksum = QString::number(USaveBincc::imageChecksum(bin.image()));
    EXPECT_TRUE(text.contains(checksum)) << checksum.toStdString();
    // Byte counts on the arrows of the drawing, each direction on both sides of the converter,
    // and once more in the DeviceNet table's poll rows.
    EXPECT_EQ(text.count(QStringLiteral("\n10 bytes\n")), 3) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("\n100 bytes\n")), 3) << text.toStdString();
}

TEST_F(Sheet, SaysWhenTheImageOnDiskIsMissingOrStaleAndShowsFailedChecks) {
    if (python().isEmpty())
        GTEST_SKIP() << kNoPython;
    EXPECT_TRUE(parsedText(writeSheet()).contains(QStringLiteral("not written yet")));
    QFile stale(USaveBincc::imagePath(folder.state));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray(2048, '\0'));
    stale.close();
    ParGenSettings s = ConverterFolder::typical();
    s.NB_Input = QStringLiteral("456"); // the sheet still shows the file, with its check line
    folder.write(s);
    const QString text = parsedText(writeSheet());
    EXPECT_TRUE(text.contains(QStringLiteral("differs (2048 bytes, checksum 0 (0x00000000))"))) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QStringLiteral("ParGen.xml\nError EtherNet/IP!! Number Byte Input must be between 0 and 455")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("456 bytes"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Gateway\nnot used"))) << text.toStdString();
}

// Printed by a real browser: one A4 page that still carries the address and the sizes.
TEST_F(Sheet, PrintsOnOnePage) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (chromium.isEmpty() || pdftotext.isEmpty() || pdfinfo.isEmpty())
        GTEST_SKIP() << "chromium and poppler-utils are not installed (scripts/deps --test installs them)";
    const QString page = writeSheet();
    const QString pdf = folder.path(QStringLiteral("sheet.pdf"));
    QTemporaryDir profile;
    const ProcessRun printed =
        run(chromium,
            {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
             QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
             QStringLiteral("--disable-sync"), QStringLiteral("--no-first-run"),
             QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--no-pdf-header-footer"),
             QStringLiteral("--print-to-pdf=") + pdf, QUrl::fromLocalFile(page).toString()},
            60000);
    ASSERT_TRUE(QFileInfo(pdf).size() > 0) << printed.err.toStdString();
    const ProcessRun info = run(pdfinfo, {pdf});
    EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info.out.toStdString();
    const ProcessRun text = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char *value : {"192.168.0.20", "100 bytes", "10 bytes", "250000 bit/s"})
        EXPECT_TRUE(text.out.contains(QLatin1String(value))) << value << "\n" << text.out.toStdString();
}

} // namespace
