// The commissioning sheet: parsed by a real HTML parser (Python's html.parser,
// through check_sheet.py) and, where Chromium is installed, printed to PDF.
#include "descriptors/CommissioningSheet.h"
#include "ConverterSheetsSupport.h"
#include "base/SaveFile.h"
#include "descriptors/ConverterEds.h"
#include "descriptors/ConverterExports.h"
#include "editors/EditorDeclaration.h"
#include "editors/EditorRegistry.h"
#include "image/USaveBincc.h"

#include <QCryptographicHash>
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

constexpr const char *kRefused = "This configuration must not be commissioned";

// The banner stands before everything the sheet describes, and only when the check refuses a file.
TEST_F(Sheet, OpensWithARefusalBannerOnlyWhenTheCheckRefusesAFile) {
    if (python().isEmpty())
        GTEST_SKIP() << kNoPython;
    struct Case {
        const char *name;
        const char *input;     // ParGen.xml's input bytes
        QByteArray modbusFile; // nothing: no file
        bool refused;
        const char *reason; // in the banner, or nothing
    };
    const Case cases[] = {
        {"valid", "100", {}, false, nullptr},
        {"a valid editor file", "100", "<Modbus_Access/>", false, nullptr},
        {"ParGen.xml refused",
         "456",
         {},
         true,
         "ParGen.xml breaks a rule of Set Communication (Error EtherNet/IP!! Number Byte Input must be "
         "between 0 and 455)"},
        {"an editor file refused", "100", "<broken", true, "refuses 1 of its 2 files"},
    };
    for (const Case &c : cases) {
        ParGenSettings s = ConverterFolder::typical();
        s.NB_Input = QLatin1String(c.input);
        folder.write(s);
        QFile::remove(folder.path(QStringLiteral("Modbus_Access.xml")));
        if (!c.modbusFile.isEmpty()) {
            QFile f(folder.path(QStringLiteral("Modbus_Access.xml")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.modbusFile);
        }
        const QString text = parsedText(writeSheet());
        const qsizetype banner = text.indexOf(QLatin1String(kRefused));
        EXPECT_EQ(banner >= 0, c.refused) << c.name << "\n" << text.toStdString();
        if (!c.refused)
            continue;
        EXPECT_LT(banner, text.indexOf(QStringLiteral("Data path"))) << c.name;
        const QString reason = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_TRUE(reason.contains(QLatin1String(c.reason))) << c.name << "\n" << text.toStdString();
    }
}

// The vendor, device type, product code and revision both EDS files are keyed by, as they are written.
TEST_F(Sheet, ShowsTheKeyingOfBothEdsFilesAsTheyAreWrittenAndTheirNames) {
    if (python().isEmpty())
        GTEST_SKIP() << kNoPython;
    const QString text = parsedText(writeSheet());
    const ConverterEdsInputs in{100, 10, 12, 1, ConverterFolder::when()};
    for (const QStringList &eds : {etherNetIpEdsLines(in), deviceNetEdsLines(in)}) {
        const auto value = [&](const char *key) {
            const QRegularExpression line(QStringLiteral("^\\s*%1 = \"?([^\";]*)\"?;$").arg(QLatin1String(key)));
            for (const QString &l : eds)
                if (const auto m = line.match(l); m.hasMatch())
                    return m.captured(1);
            ADD_FAILURE() << "no " << key;
            return QString();
        };
        for (const QString &shown :
             {QStringLiteral("Vendor\n%1 (%2)").arg(value("VendCode"), value("VendName")),
              QStringLiteral("Device type\n%1 (%2)").arg(value("ProdType"), value("ProdTypeStr")),
              QStringLiteral("Product code\n%1").arg(value("ProdCode")),
              QStringLiteral("Revision\n%1.%2").arg(value("MajRev"), value("MinRev"))})
            EXPECT_TRUE(text.contains(shown + QLatin1Char('\n'))) << shown.toStdString() << "\n" << text.toStdString();
    }
    const QString name = QFileInfo(folder.state.Folder_Project).fileName();
    EXPECT_TRUE(text.contains(QStringLiteral("EtherNet/IP EDS\n%1_EtherNetIP.eds\n").arg(name))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DeviceNet EDS\n%1_DeviceNet.eds\n").arg(name))) << text.toStdString();
}

// The SHA-256 of an image, as the sheet groups its digits.
QString grouped(const QByteArray &image) {
    const QString hex = QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
    QStringList groups;
    for (qsizetype i = 0; i < hex.size(); i += 8)
        groups << hex.mid(i, 8);
    return groups.join(QLatin1Char(' '));
}

// 8 input and 16 output bytes have the byte sum of 16 and 8: only the fingerprint tells the images apart.
TEST_F(Sheet, FingerprintsTheImageWhereTheByteSumCannotTellItApart) {
    if (python().isEmpty())
        GTEST_SKIP() << kNoPython;
    QStringList texts;
    QList<QByteArray> images;
    for (const auto &[in, out] : {std::pair{"8", "16"}, std::pair{"16", "8"}}) {
        ParGenSettings s = ConverterFolder::typical();
        s.NB_Input = QLatin1String(in);
        s.NB_Output = QLatin1String(out);
        folder.write(s);
        images << readConfiguredConverter(folder.state).image;
        texts << parsedText(writeSheet());
    }
    ASSERT_NE(images[0], images[1]);
    ASSERT_EQ(USaveBincc::imageChecksum(images[0]), USaveBincc::imageChecksum(images[1]));
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(texts[i].contains(QStringLiteral("SHA-256\n") + grouped(images[i]) + QLatin1Char('\n')))
            << texts[i].toStdString();
    EXPECT_FALSE(texts[0].contains(grouped(images[1])));

    // An image on disk that differs shows its own fingerprint beside the one compiled now.
    QFile stale(USaveBincc::imagePath(folder.state));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(images[0]);
    stale.close();
    const QString text = parsedText(writeSheet());
    EXPECT_TRUE(text.contains(QStringLiteral("SHA-256 on disk\n") + grouped(images[0]) + QLatin1Char('\n')))
        << text.toStdString();
}

// The file list as the sheet shows it, built from verdicts the check could give; no Python needed.
class FileList : public testing::Test {
protected:
    // The verdict the sheet shows for file among checks.
    QString verdictOf(const QList<FileCheck> &checks, const QString &file) {
        CommissioningSheet sheet;
        sheet.configurationName = QStringLiteral("Line3");
        sheet.folder = folder;
        sheet.converter.image = QByteArray(2048, '\0');
        sheet.checks = checks;
        const QString html = commissioningSheetHtml(sheet);
        EXPECT_EQ(html.count(shownFolder), 1) << html.toStdString();
        const QRegularExpression line(
            QStringLiteral("<tr><th>%1</th><td[^>]*>([^<]*)</td></tr>").arg(QRegularExpression::escape(file)));
        const QRegularExpressionMatch m = line.match(html);
        EXPECT_TRUE(m.hasMatch()) << file.toStdString() << "\n" << html.toStdString();
        return m.captured(1);
    }
    QString in(const char *file) const { return shownFolder + QDir::separator() + QLatin1String(file); }
    const QString folder = QDir::temp().filePath(QStringLiteral("PROJECTS/Line3"));
    const QString shownFolder = QDir::toNativeSeparators(folder);
};

TEST_F(FileList, NamesTheFolderOnceAndEachLineItsOwnFile) {
    const QString broken = QStringLiteral(": Premature end of document. (line 2, column 0)");
    struct Case {
        const char *name;
        QList<FileCheck> checks;
        const char *file;
        QString shown;
    };
    const Case cases[] = {
        {"its own path left out",
         {{"Modbus_Access.xml", in("Modbus_Access.xml") + broken}},
         "Modbus_Access.xml",
         QStringLiteral("Premature end of document. (line 2, column 0)")},
        {"a map whose frame file failed on its line",
         {{"Receive_Frame.xml", in("Receive_Frame.xml") + broken},
          {"Receive_Info.xml", in("Receive_Frame.xml") + broken}},
         "Receive_Info.xml",
         QStringLiteral("not checked: it needs Receive_Frame.xml, which could not be read")},
        {"a map whose frame file has no line",
         {{"Receive_Info.xml", in("Receive_Frame.xml") + broken}},
         "Receive_Info.xml",
         QStringLiteral("not checked: it needs Receive_Frame.xml, which could not be read (Premature end of document. "
                        "(line 2, column 0))")},
        {"a path inside the message",
         {{"DMX_Default_Values.xml", QStringLiteral("cannot open \"%1\"").arg(in("x.xml"))}},
         "DMX_Default_Values.xml",
         QStringLiteral("cannot open &quot;x.xml&quot;")},
        {"a rule's message kept",
         {{"ParGen.xml", QStringLiteral("Error!! 12: too large")}},
         "ParGen.xml",
         QStringLiteral("Error!! 12: too large")},
        {"a pass", {{"PDO_Access.xml", std::nullopt}}, "PDO_Access.xml", QStringLiteral("OK")},
        {"a pass with a warning",
         {{"ParGen.xml", std::nullopt, {QStringLiteral("poll input of 300 bytes exceeds 255 bytes")}}},
         "ParGen.xml",
         QStringLiteral("OK; warning: poll input of 300 bytes exceeds 255 bytes")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(verdictOf(c.checks, QLatin1String(c.file)), c.shown) << c.name;
}

// A warning is shown, but only a failure keeps the converter from being commissioned.
TEST(SheetBanner, WarningsRaiseNoBanner) {
    CommissioningSheet sheet;
    sheet.converter.image = QByteArray(2048, '\0');
    sheet.checks = {{QStringLiteral("ParGen.xml"), std::nullopt, {QStringLiteral("poll input too large")}}};
    EXPECT_FALSE(sheet.refused());
    const QString html = commissioningSheetHtml(sheet);
    EXPECT_FALSE(html.contains(QStringLiteral("must not be commissioned")));
    EXPECT_TRUE(html.contains(QStringLiteral("class=\"warn\"")));
}

// The worst case for the page's length: ParGen.xml refused, every editor's file
// failing, an image on disk that differs from the one compiled now.
void makeWorstCase(const ConverterFolder &folder) {
    ParGenSettings s = ConverterFolder::typical();
    s.NB_Input = QStringLiteral("456");
    folder.write(s);
    for (const EditorDeclaration *declaration : EditorRegistry::all()) {
        QFile f(folder.path(declaration->fileName));
        if (!declaration->fileName.isEmpty() && f.open(QIODevice::WriteOnly))
            f.write("<broken");
    }
    QFile stale(USaveBincc::imagePath(folder.state));
    if (stale.open(QIODevice::WriteOnly))
        stale.write(QByteArray(2048, '\1'));
}

// A program with its arguments, started in a network namespace of its own
// where the system allows one, so nothing it does can leave the machine.
ProcessRun runIsolated(const QString &program, const QStringList &arguments, int timeoutMs) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    const QStringList namespaced{QStringLiteral("-rn"), program};
    if (!unshare.isEmpty() && run(unshare, {QStringLiteral("-rn"), QStringLiteral("true")}).exitCode == 0)
        return run(unshare, namespaced + arguments, timeoutMs);
    return run(program, arguments, timeoutMs);
}

QString lastEditorFile() {
    QString last;
    for (const EditorDeclaration *declaration : EditorRegistry::all())
        if (!declaration->fileName.isEmpty())
            last = declaration->fileName;
    return last;
}

// Printed by a real browser: one A4 page that still carries the address, the
// sizes, the banner, the last file's line and the sign-off, worst case included.
TEST_F(Sheet, PrintsOnOnePage) {
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (chromium.isEmpty() || pdftotext.isEmpty() || pdfinfo.isEmpty())
        GTEST_SKIP() << "chromium and poppler-utils are not installed (scripts/deps --test installs them)";
    for (const bool worst : {false, true}) {
        if (worst)
            makeWorstCase(folder);
        const QString page = writeSheet();
        const QString pdf = folder.path(QStringLiteral("sheet.pdf"));
        QFile::remove(pdf);
        QTemporaryDir profile;
        const ProcessRun printed = runIsolated(
            chromium,
            {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
             QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
             QStringLiteral("--disable-sync"), QStringLiteral("--no-first-run"),
             QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--no-pdf-header-footer"),
             QStringLiteral("--print-to-pdf=") + pdf, QUrl::fromLocalFile(page).toString()},
            60000);
        ASSERT_TRUE(QFileInfo(pdf).size() > 0) << printed.err.toStdString();
        const ProcessRun info = run(pdfinfo, {pdf});
        EXPECT_TRUE(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
            << (worst ? "worst case\n" : "typical\n") << info.out.toStdString();
        const ProcessRun text = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QStringList values{QStringLiteral("192.168.0.20"), QStringLiteral("bytes, assembly 150"),
                           QStringLiteral("250000 bit/s"), QStringLiteral("Serial number"),
                           QStringLiteral("Checked by")};
        if (worst)
            values << QLatin1String(kRefused) << QStringLiteral("SHA-256 on disk") << lastEditorFile();
        for (const QString &value : values)
            EXPECT_TRUE(text.out.contains(value)) << value.toStdString() << "\n" << text.out.toStdString();
    }
}

// The whole page byte for byte, so that a change of its layout or wording is a
// reviewed one (CQ_WRITE_EXPECTED rewrites the expected pages). The folder, a
// temporary one, is written as @FOLDER@.
TEST(SheetPage, IsByteExact) {
    for (const bool refused : {false, true}) {
        ConverterFolder folder;
        if (refused) {
            makeWorstCase(folder);
        } else {
            folder.write(ConverterFolder::typical());
            USaveBincc bin(folder.state);
            bin.Compile_Configuration();
            bin.Write_Configuration_Image();
        }
        QByteArray page =
            converterExportBytes(ConverterExport::CommissioningSheet, folder.state, ConverterFolder::when());
        page.replace(QDir::toNativeSeparators(folder.state.Folder_Project).toUtf8(), "@FOLDER@");
        compareOrWrite(page, refused ? QStringLiteral("Refused_sheet.html") : QStringLiteral("Typical_sheet.html"));
    }
}

} // namespace
