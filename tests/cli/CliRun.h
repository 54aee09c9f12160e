#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// The tool as a script would run it: no display, no platform plugin chosen.
// prepare, when given, sets up the process before it starts (the user it runs as).
inline CliRun runCli(const QStringList &arguments, const std::function<void(QProcess &)> &prepare = {},
                     int timeoutMs = 30000) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    process.setProcessEnvironment(env);
    if (prepare)
        prepare(process);
    process.start(QStringLiteral(CQ_CLI_PATH), arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

inline QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Into its folder, made when missing; permissions, when given, set afterwards.
inline void writeBytes(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {}) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

// Commands that read the folder's ParGen.xml before anything else, each with
// its arguments: the ones an unreadable parameter file must stop with exit 2.
inline QList<QStringList> parameterFileReaders(const QString &folder, const QString &target) {
    return {{QStringLiteral("compile"), folder},
            {QStringLiteral("check"), folder},
            {QStringLiteral("export-gsd"), folder, target},
            {QStringLiteral("export-eip-eds"), folder, target}};
}
