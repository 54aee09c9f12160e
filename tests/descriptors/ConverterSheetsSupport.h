#pragma once

#include "base/UComon.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"
#include "lang/DefaultTexts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A configuration folder in a temporary program folder, its ParGen.xml written
// as the Set Communication dialog writes it.
class ConverterFolder {
public:
    explicit ConverterFolder(const QString &name = QStringLiteral("Line3")) : state(m_dir.path()) {
        state.Folder_Project = QDir(m_dir.path()).filePath(name);
        QDir().mkpath(state.Folder_Project + QStringLiteral("/bin"));
        state.Set_Files();
        state.Text_Table = defaultTexts();
    }
    // The typical configuration: 192.168.0.20, node 12 at 250K, 100 input and 10 output bytes.
    static ParGenSettings typical() {
        ParGenSettings s = ParGenSettings::dialogDefaults();
        s.IP = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("20")};
        s.ID_DEV = QStringLiteral("12");
        s.BAUDRATE = 1;
        s.NB_Input = QStringLiteral("100");
        s.NB_Output = QStringLiteral("10");
        return s;
    }
    void write(const ParGenSettings &s) const { ParGenFile::write(state.File_ParGen, s); }
    void writeRaw(const QByteArray &bytes) const {
        QFile f(state.File_ParGen);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QString path(const QString &name) const { return QDir(state.Folder_Project).filePath(name); }

    static QDateTime when() { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)); }

private:
    QTemporaryDir m_dir;

public:
    UComon state;
};

inline QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares a written file with its expected copy in the source tree; rewrites
// the copy instead when CQ_WRITE_EXPECTED is set, for a reviewed change of the format.
inline void compareOrWrite(const QByteArray &actual, const QString &name) {
    const QString path = QStringLiteral(CQ_EXPECTED_DIR "/") + name;
    if (qEnvironmentVariableIsSet("CQ_WRITE_EXPECTED")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
        return;
    }
    EXPECT_EQ(actual, readFile(path)) << name.toStdString();
}

struct ProcessRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end, bounded in time; exit code -1 when it crashed or was stopped.
inline ProcessRun run(const QString &program, const QStringList &arguments, int timeoutMs = 30000) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return {-1, {}, QStringLiteral("timed out")};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}
