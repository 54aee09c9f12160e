#include "cli/Cli.h"

#include "base/UComon.h"
#include "image/ImageCompare.h"
#include "image/USaveBincc.h"
#include "platform/Interrupt.h"
#include "updater/DeviceUpdate.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Larger files are no image and are not read whole.
constexpr qint64 Max_Compared_Bytes = 1 << 20;

// One side of a diff: a configuration folder compiled now, or an image file as it is.
std::optional<QByteArray> sideImage(CliContext &c, const QString &path) {
    if (QFileInfo(path).isDir())
        return isCompilableFolder(c, path) ? std::optional(compiledImage(c, path)) : std::nullopt;
    if (!readableInput(c, path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > Max_Compared_Bytes) {
        printError(c.err, QStringLiteral("%1: not a configuration image (over %2 bytes)")
                              .arg(shownPath(path))
                              .arg(Max_Compared_Bytes));
        return std::nullopt;
    }
    return file.readAll();
}

// Prints the differing fields; exit 0 only when there are none.
int printComparison(CliContext &c, const QByteArray &left, const QByteArray &right, const QString &leftName,
                    const QString &rightName) {
    const QStringList lines = comparisonLines(compareImages(left, right), leftName, rightName);
    for (const QString &line : lines)
        c.out << line << "\n";
    return lines.isEmpty() ? ExitOk : ExitFailed;
}

} // namespace

// Hands the bytes back without saving them, unlike runCompile.
QByteArray compiledImage(const CliContext &c, const QString &folder) {
    const UComon state = configurationState(c, folder);
    USaveBincc bin(state);
    bin.Compile_Configuration();
    return bin.image();
}

int runDiff(CliContext &c) {
    const std::optional<QByteArray> a = sideImage(c, c.args.at(0));
    // The second side is not tried once the first has failed, so only one error appears.
    const std::optional<QByteArray> b = a ? sideImage(c, c.args.at(1)) : std::nullopt;
    if (!a || !b)
        return ExitUsage;
    return printComparison(c, *a, *b, QStringLiteral("A"), QStringLiteral("B"));
}

int runVerify(CliContext &c) {
    const QString folder = c.args.at(0);
    const std::optional<quint32> address = addressArgument(c, c.args.at(1));
    const std::optional<quint16> port = portOption(c);
    if (!address || !port || !isCompilableFolder(c, folder))
        return ExitUsage;
    const QByteArray expected = compiledImage(c, folder);
    // A ^C cuts the read with the server told, rather than leaving it waiting.
    const InterruptCatcher interrupt;
    const std::unique_ptr<ITftp> tftp = tftpClientFactory()(*address, *port, &interrupt.flag());
    const ImageReadBack read = readConverterImage(*tftp, expected.size(), Max_Compared_Bytes);
    if (read.outcome.kind == TftpOutcome::Kind::Cancelled) {
        printError(c.err, QStringLiteral("%1: %2").arg(c.args.at(1), interruptedWord()));
        return ExitInterrupted;
    }
    if (!read.outcome.ok()) {
        printError(c.err, QStringLiteral("%1: %2").arg(c.args.at(1), read.outcome.text));
        return ExitFailed;
    }
    const int code =
        printComparison(c, expected, read.bytes, QStringLiteral("configuration"), QStringLiteral("converter"));
    if (code == ExitOk)
        c.out << "matches\n";
    return code;
}
