#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs a program to its end; its standard output, or nothing when it failed or took too long.
std::optional<QByteArray> runToEnd(const QString &program, const QStringList &arguments, int timeoutMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

bool isFolder(const QString &path) {
    return QFileInfo(path).isDir();
}

class InstalledFolder : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        prefix = m_tmp.filePath(QStringLiteral("CQ40311 installed"));
        ASSERT_TRUE(runToEnd(
            QStringLiteral(CQ_CMAKE_COMMAND),
            {QStringLiteral("--install"), QStringLiteral(CQ_BUILD_DIR), QStringLiteral("--prefix"), prefix}, 120000));
    }
    QString path(const QString &name) const { return QDir(prefix).filePath(name); }

    QTemporaryDir m_tmp;
    QString prefix;
};

TEST_F(InstalledFolder, HoldsTheProgramsTextsAndDesktopEntry) {
    for (const char *program : {"CQ40311", "cq40311-cli"})
        EXPECT_TRUE(QFileInfo(path(QLatin1String(program))).isExecutable()) << program;
    for (const char *file :
         {"LANGUAGE/English.lng", "LANGUAGE/DefaultFlag.bmp", "CQ40311.desktop", "CQ40311.svg", "libcq_udp.so"})
        EXPECT_TRUE(QFileInfo(path(QLatin1String(file))).isFile()) << file;
    const auto version = runToEnd(path(QStringLiteral("cq40311-cli")), {QStringLiteral("--version")}, 30000);
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, "CQ40311 1.001\n");
}

// The installed configurator makes its folders beside itself; it is ended once they are there.
TEST_F(InstalledFolder, ConfiguratorStartsAndCreatesItsFolders) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(m_tmp.path());
    program.start(path(QStringLiteral("CQ40311")), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QDeadlineTimer deadline(30000);
    const auto created = [&] {
        return isFolder(path(QStringLiteral("MASTER"))) && isFolder(path(QStringLiteral("PROJECTS")));
    };
    while (!created() && !deadline.hasExpired() && program.state() == QProcess::Running)
        QThread::msleep(100);
    EXPECT_TRUE(created());
    EXPECT_TRUE(isFolder(path(QStringLiteral("LANGUAGE"))));
    EXPECT_EQ(program.state(), QProcess::Running) << "the configurator ended by itself";
    program.terminate();
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished(5000);
    }
}

} // namespace
