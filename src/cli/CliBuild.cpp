#include "cli/Cli.h"

#include "base/CqError.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "image/ImageReadout.h"
#include "image/USaveBincc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Decimal first, then hex padded to eight digits: 4660 gives "4660 (0x00001234)". Only the digits
// go through toUpper, so the x of the prefix stays small.
QString checksumText(quint32 sum) {
    return QStringLiteral("%1 (0x%2)").arg(sum).arg(QStringLiteral("%1").arg(sum, 8, 16, QLatin1Char('0')).toUpper());
}

// The image file's bytes; nothing after reporting why it cannot be taken as one.
std::optional<QByteArray> readImageFile(CliContext &c, const QString &path) {
    if (!readableInput(c, path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printError(c.err, QStringLiteral("Cannot read %1: %2").arg(shownPath(path), file.errorString()));
        return std::nullopt;
    }
    // Read one byte more than an image, so a larger file is told apart without reading it whole.
    const QByteArray bytes = file.read(USaveBincc::Image_Size + 1);
    if (bytes.size() != USaveBincc::Image_Size) {
        printError(c.err, QStringLiteral("%1: not a configuration image (it must be exactly %2 bytes)")
                              .arg(shownPath(path))
                              .arg(USaveBincc::Image_Size));
        return std::nullopt;
    }
    return bytes;
}

void printText(QTextStream &out, const ImageReadout &readout) {
    for (const ImageField &field : readout.fields)
        out << field.name << ": " << field.text << "\n";
    out << "Checksum: stored " << readout.storedChecksum << ", computed " << readout.computedChecksum << ": "
        << (readout.checksumOk() ? "OK" : "MISMATCH") << "\n";
}

void printJson(QTextStream &out, const ImageReadout &readout) {
    // QJsonObject sorts its keys, so the JSON does not keep the field order of the text output,
    // and a repeated name would keep only its last value.
    QJsonObject fields;
    for (const ImageField &field : readout.fields)
        fields.insert(field.name, field.value);
    const QJsonObject checksum{{QStringLiteral("stored"), qint64(readout.storedChecksum)},
                               {QStringLiteral("computed"), qint64(readout.computedChecksum)},
                               {QStringLiteral("ok"), readout.checksumOk()}};
    const QJsonObject root{{QStringLiteral("fields"), fields}, {QStringLiteral("checksum"), checksum}};
    out << QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

} // namespace

int runCompile(CliContext &c) {
    const QString folder = c.args.at(0);
    if (!isCompilableFolder(c, folder))
        return ExitUnreadable;
    const UComon state = configurationState(c, folder);
    USaveBincc bin(state);
    bin.Compile_Configuration(); // a ParGen.xml that is not well-formed throws before anything is written
    QString target = c.output;
    if (target.isEmpty()) {
        target = USaveBincc::imagePath(state);
        // bin/ may be missing from a folder kept in version control, which drops empty folders.
        QDir().mkpath(QFileInfo(target).absolutePath());
    }
    writeFileAtomically(target, bin.image());
    c.out << shownPath(target) << ": " << bin.image().size() << " bytes, checksum "
          << checksumText(USaveBincc::imageChecksum(bin.image())) << "\n";
    return ExitOk;
}

int runReadOut(CliContext &c) {
    const std::optional<QByteArray> bytes = readImageFile(c, c.args.at(0));
    if (!bytes)
        return ExitUnreadable;
    const std::optional<ImageReadout> readout = readOutImage(*bytes);
    if (c.json)
        printJson(c.out, *readout);
    else
        printText(c.out, *readout);
    // The fields are printed even when the checksum is wrong; the exit code is then 1.
    return readout->checksumOk() ? ExitOk : ExitFailed;
}
