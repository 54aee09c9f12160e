/*
 * Builds the text the external updater is started with, along with the path of the program and of
 * the firmware image. Nothing here starts the updater or looks at the disk.
 */
#include "updatewizard/UpdaterCommand.h"

#include "base/UComon.h"
#include "platform/Module.h"

#include <QDir>
#include <QStringList>

namespace {

// The quotes keep a path with spaces one argument: on Windows C:/My Files/a.sim becomes "C:\My
// Files\a.sim".
QString quoted(const QString &path) {
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

// An option that is off still fills its place: with only firmware on, the four words read FW NO NO
// NO.
QString option(bool on, const char *word) {
    return on ? QLatin1String(word) : QStringLiteral("NO");
}

} // namespace

QString updaterParameters(const QString &address, const UpdateOptions &options, const QString &firmwareImage,
                          const QString &configurationImage) {
    const QStringList tokens = {address,
                                QString::number(Update_Port),
                                option(options.firmware, "FW"),
                                option(options.readFirmware, "FR"),
                                option(options.configuration, "PW"),
                                option(options.readConfiguration, "PR"),
                                quoted(firmwareImage),
                                quoted(configurationImage)};
    return tokens.join(QLatin1Char(' '));
}

QString updaterProgramPath(const UComon &state) {
    return QDir(state.Program_Folder).filePath(programFileName(QStringLiteral("TCP_40311_Update")));
}

QString firmwareImagePath(const UComon &state) {
    return QDir(state.Master_Folder).filePath(QStringLiteral("sim40311.sim"));
}
