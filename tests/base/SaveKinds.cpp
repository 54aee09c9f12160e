/*
 * Derives the contents of six kinds of files from a generation number, and pairs each kind with
 * its path, expected bytes, real save and read-back check. The small helpers take no clock and no
 * random source, so the same generation and state give the same settings again. In most entries
 * the expected bytes and the save call the same helper, which keeps the two in step. The save of
 * bank.bin is the exception: it ignores the generation and compiles whatever ParGen.xml is on the
 * disk.
 */
#include "SaveKinds.h"

#include "base/SettingsFile.h"
#include "comm/ParGenDocument.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"
#include "descriptors/GsdWriter.h"
#include "descriptors/UEds.h"
#include "editors/EditorGroups.h"
#include "image/ImageReadout.h"
#include "image/USaveBincc.h"
#include "lang/DefaultTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

// Generation 499 gives the address parts 1 and 250: the last part runs from 1 to 250, and the one
// before it steps up every 250 generations.
ParGenSettings parGen(int g) {
    ParGenSettings s = ParGenSettings::dialogDefaults();
    s.IP[2] = QString::number(g / 250 % 250);
    s.IP[3] = QString::number(g % 250 + 1);
    // The + 1 keeps the count within 1 to MaxBytes, never 0.
    s.NB_Input = QString::number(g % ParGenSettings::MaxBytes + 1);
    s.ID_DEV = QString::number(g % 64);
    return s;
}

// The settings go through their XML text and the parser, as they would from a saved ParGen.xml, so
// the image follows g and not the file now on the disk.
QByteArray imageOf(const UComon &state, int g) {
    USaveBincc bin(state);
    bin.Reset_Device_Parameters();
    bin.Load_Device_Parameters(ParGenDocument::parse(ParGenFile::toBytes(parGen(g))));
    bin.Build_Configuration_Image();
    return bin.image();
}

// Every channel's value and a mnemonic whose length follows the generation.
std::unique_ptr<EditorFile> dmxFile(int g) {
    auto file = std::make_unique<EditorFile>(EditorGroups::dmxDefaults().format);
    file->clear();
    // Row 0 stays as clear() left it. Generation 300 puts 45 in row 1 (301 % 256) and 20 letters
    // in each mnemonic; generation 40 gives an empty one.
    for (int row = 1; row <= file->table(0).rowCount() - 1; ++row)
        file->table(0).setRowTexts(row, {QString::number((g + row) % 256), QString(g % 40, QLatin1Char('m'))});
    return file;
}

void settingsOf(UComon &state, int g) {
    state.Last_IP_Address = QStringLiteral("10.0.%1.%2").arg(g / 250 % 250).arg(g % 250);
    state.Language_Name = QString(g % 30 + 1, QLatin1Char('L'));
}

// Both counts stay within 1 to MaxBytes; the factor 7 makes the second move at another pace than
// the first.
GsdCounts gsdCounts(int g) {
    return {g % ParGenSettings::MaxBytes + 1, (g * 7) % ParGenSettings::MaxBytes + 1};
}

// A step of 61 seconds moves the minute along with the second: generation 60 is 01:01:00. The cast
// comes before the multiplication so that a large g cannot overflow an int.
QDateTime edsTime(int g) {
    return QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(qint64(g) * 61);
}

QString inFolder(const UComon &s, const char *name) {
    return QDir(s.Folder_Project).filePath(QLatin1String(name));
}

} // namespace

// The empty result makes the checks below that search these bytes turn down a missing file without
// a case of their own.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

UComon saveState(const QString &programFolder) {
    UComon state(programFolder);
    state.setActiveProject(QStringLiteral("Line"));
    state.Set_Files();
    // mkpath makes missing parents too, so this one call also makes the project folder, and it
    // succeeds when the folders are already there.
    QDir().mkpath(QDir(state.Folder_Project).filePath(QStringLiteral("bin")));
    return state;
}

// Built once, at the first call. The crash writer prints a kind as its position in this list, so a
// new order changes what its numbers mean.
const QList<SaveKind> &saveKinds() {
    static const QList<SaveKind> kinds = {
        {"ParGen.xml", [](const UComon &s) { return s.File_ParGen; },
         [](const UComon &, int g) { return ParGenFile::toBytes(parGen(g)); },
         [](UComon &s, int g) { ParGenFile::write(s.File_ParGen, parGen(g)); },
         [](const UComon &s) {
             // parGen() sets ID_DEV in every generation, so an empty one means the value was lost.
             const auto document = ParGenDocument::load(s.File_ParGen);
             return document && !ParGenSettings::fromDocument(*document).ID_DEV.isEmpty();
         }},
        {"DMX_Default_Values.xml", [](const UComon &s) { return EditorGroups::dmxDefaults().path(s); },
         [](const UComon &, int g) { return dmxFile(g)->toBytes(); },
         [](UComon &s, int g) { dmxFile(g)->save(EditorGroups::dmxDefaults().path(s)); },
         [](const UComon &s) {
             EditorFile file(EditorGroups::dmxDefaults().format);
             file.load(EditorGroups::dmxDefaults().path(s)); // throws when it is not whole
             // Makes a missing file count as not read, whatever load() does with one.
             return QFile::exists(EditorGroups::dmxDefaults().path(s));
         }},
        {"bank.bin", [](const UComon &s) { return USaveBincc::imagePath(s); },
         [](const UComon &s, int g) { return imageOf(s, g); },
         [](UComon &s, int) {
             USaveBincc bin(s); // as Update Device: from the ParGen.xml on the disk
             bin.Compile_Configuration();
             bin.Write_Configuration_Image();
         },
         [](const UComon &s) {
             const auto readout = readOutImage(fileBytes(USaveBincc::imagePath(s)));
             return readout && readout->checksumOk();
         }},
        {"Velmoran.xml", [](const UComon &s) { return s.settingsPath(); },
         [](const UComon &s, int g) {
             // The caller's state is const here, so the generation goes into a copy; the save
             // below changes the caller's own state and leaves it changed.
             UComon copy = s;
             settingsOf(copy, g);
             return SettingsFile::serialize(SettingsFile::fromState(copy));
         },
         [](UComon &s, int g) {
             settingsOf(s, g);
             SettingsFile::save(s);
         },
         [](const UComon &s) {
             // The reader gives the defaults for a file it cannot take.
             return SettingsFile::parse(fileBytes(s.settingsPath())).ipaddress.startsWith(QLatin1String("10.0."));
         }},
        {"Line.gsd", [](const UComon &s) { return inFolder(s, "Line.gsd"); },
         [](const UComon &, int g) { return gsdBytes(gsdCounts(g)); },
         [](UComon &s, int g) { writeGsd(inFolder(s, "Line.gsd"), gsdCounts(g)); },
         [](const UComon &s) { return fileBytes(inFolder(s, "Line.gsd")).contains("#Profibus_DP"); }},
        {"Line.eds", [](const UComon &s) { return inFolder(s, "Line.eds"); },
         [](const UComon &s, int g) {
             // The PDO and SDO server files are read at each call, so these bytes hold for a
             // generation only while those inputs stay the same. The generation itself enters
             // through the time alone.
             return Eds::bytes(Eds::readInputs(EditorGroups::pdo().path(s), EditorGroups::sdoServer().path(s)),
                               edsTime(g));
         },
         [](UComon &s, int g) { writeEdsFile(s, defaultTexts(), inFolder(s, "Line.eds"), edsTime(g)); },
         [](const UComon &s) { return fileBytes(inFolder(s, "Line.eds")).contains("[FileInfo]"); }},
    };
    return kinds;
}
