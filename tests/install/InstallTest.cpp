#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Runs a program to its end; its standard output, or nothing when it failed or took too long.
std::optional<QByteArray> runToEnd(const QString &program, const QStringList &arguments, int timeoutMs,
                                   const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    // The program's error output goes straight to the test's own, so the returned bytes hold
    // standard output alone and can be compared exactly.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    // This is also false when the program could not be started at all, so a missing program gives
    // nothing just as a timeout does.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // After the kill the process still has to be waited for, otherwise the QProcess would be
        // destroyed while its child is running.
        process.waitForFinished(5000);
        return std::nullopt;
    }
    // The exit code means something only after a normal exit, so the exit status is looked at
    // first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

bool isFolder(const QString &path) {
    return QFileInfo(path).isDir();
}

// A fatal failure in SetUp keeps the test body from running, so the tests can rely on a completed
// installation.
class InstalledFolder : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_tmp.isValid());
        // The name contains a blank, so each test also covers a program folder whose path has to
        // be quoted.
        prefix = m_tmp.filePath(QStringLiteral("CQ40311 installed"));
        // No strip option is passed, so binaries without debug information have to come from the
        // install rules themselves. CMake makes the prefix folder, which does not exist before
        // this call.
        ASSERT_TRUE(runToEnd(
            QStringLiteral(CQ_CMAKE_COMMAND),
            {QStringLiteral("--install"), QStringLiteral(CQ_BUILD_DIR), QStringLiteral("--prefix"), prefix}, 120000));
    }
    QString path(const QString &name) const { return QDir(prefix).filePath(name); }

    // Deletes itself with everything below it when the fixture goes, so whatever a test creates
    // has to stay inside it.
    QTemporaryDir m_tmp;
    // Where the installation was put. It is not updated when a test renames the folder, and path()
    // follows it.
    QString prefix;
};

TEST_F(InstalledFolder, HoldsTheProgramsTextsAndDesktopEntry) {
    for (const char *program : {"CQ40311", "cq40311-cli"})
        EXPECT_TRUE(QFileInfo(path(QLatin1String(program))).isExecutable()) << program;
    for (const char *file : {"LANGUAGE/English.lng", "LANGUAGE/DefaultFlag.bmp", "translations/qtbase_de.qm",
                             "translations/qtbase_it.qm", "CQ40311.desktop", "CQ40311.svg", "libcq_net.so"})
        EXPECT_TRUE(QFileInfo(path(QLatin1String(file))).isFile()) << file;
    const auto version = runToEnd(path(QStringLiteral("cq40311-cli")), {QStringLiteral("--version")}, 30000);
    ASSERT_TRUE(version);
    EXPECT_EQ(*version, "CQ40311 1.001\n");
}

// The build keeps its debug information; the installed programs and modules do not.
TEST_F(InstalledFolder, ProgramsCarryNoDebugInformation) {
    QStringList binaries;
    for (const QFileInfo &file : QDir(prefix).entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        if (f.open(QIODevice::ReadOnly) && f.read(4) == "\x7F"
                                                        "ELF")
            binaries << file.fileName();
    }
    binaries.sort();
    EXPECT_EQ(binaries,
              QStringList({"CQ40311", "TCP_40311_Update", "cq40311-cli", "libcq_net.so", "libcq_updater_window.so"}));
    for (const QString &binary : binaries) {
        const auto sections =
            runToEnd(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), path(binary)}, 30000);
        ASSERT_TRUE(sections) << binary.toStdString();
        EXPECT_TRUE(sections->contains(" .text ")) << binary.toStdString() << ": no section list read";
        EXPECT_FALSE(sections->contains(" .debug_")) << binary.toStdString() << " carries debug information";
        EXPECT_FALSE(sections->contains(" .symtab ")) << binary.toStdString() << " carries its symbol table";
    }
}

// The README's step: the script in the folder registers the entry for the user, in an applications
// folder that does not exist yet, for a program folder whose path holds characters that a sed
// replacement, the entry's quoting or its field codes treat specially.
TEST_F(InstalledFolder, DesktopEntryScriptFillsInAnyFolderPath) {
    const QString moved = m_tmp.filePath(QStringLiteral("CQ a&b|c$d\"e\\f%g"));
    // From here on path() points to a folder that is gone, so the rest of the test builds its
    // paths from the new name.
    ASSERT_TRUE(QDir().rename(prefix, moved));
    const QString home = m_tmp.filePath(QStringLiteral("home"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    // If set, this variable would take precedence over HOME, and the entry would land in the real
    // user's data folder.
    env.remove(QStringLiteral("XDG_DATA_HOME"));
    // The working directory is the test's own, so the script has to find its program folder
    // without relying on it.
    const auto printed = runToEnd(QDir(moved).filePath(QStringLiteral("install-desktop-entry")), {}, 30000, env);
    ASSERT_TRUE(printed);
    const QString entryPath = home + QStringLiteral("/.local/share/applications/CQ40311.desktop");
    EXPECT_EQ(*printed, entryPath.toUtf8() + "\n");
    QFile entry(entryPath);
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray folder = m_tmp.path().toUtf8();
    // Exec is escaped twice. Quoting puts a backslash before $, the quote and the backslash, then
    // the entry's string rule doubles each backslash: $ ends up behind two backslashes, and one
    // backslash becomes four. The % is doubled as well, since a single one starts a field code.
    // Path and Icon follow the string rule alone, so there a backslash becomes two and $, the
    // quote and % stay as they are.
    EXPECT_EQ(entry.readAll(), "[Desktop Entry]\n"
                               "Type=Application\n"
                               "Name=CQ40311\n"
                               "GenericName=Converter configurator\n"
                               "Comment=Configures the EtherNet/IP / DeviceNet Slave - Converter\n"
                               "Exec=\"" +
                                   folder +
                                   "/CQ a&b|c\\\\$d\\\\\"e\\\\\\\\f%%g/CQ40311\"\n"
                                   "Path=" +
                                   folder +
                                   "/CQ a&b|c$d\"e\\\\f%g\n"
                                   "Icon=" +
                                   folder +
                                   "/CQ a&b|c$d\"e\\\\f%g/CQ40311.svg\n"
                                   "Terminal=false\n"
                                   "Categories=Development;Engineering;\n");
    // The folder's own entry stays a template, so the script can run again after a move.
    QFile kept(QDir(moved).filePath(QStringLiteral("CQ40311.desktop")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().contains("Path=@PROGRAM_FOLDER@\n"));
    // No half-written entry is left behind.
    EXPECT_EQ(QDir(home + QStringLiteral("/.local/share/applications"))
                  .entryList({QStringLiteral(".CQ40311*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// The installed configurator makes its folders beside itself; it is ended once they are there.
TEST_F(InstalledFolder, ConfiguratorStartsAndCreatesItsFolders) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the program run on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    // Differs from the program folder on purpose: the folders must appear beside the program, not
    // in the directory it was started from.
    program.setWorkingDirectory(m_tmp.path());
    program.start(path(QStringLiteral("CQ40311")), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // Start-up time varies, so the folders are looked for every 100 ms for up to 30 seconds
    // instead of after one fixed wait.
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
    // A program that does not react to the polite request within 5 seconds is killed, so that it
    // is gone before the temporary folder is removed.
    if (!program.waitForFinished(5000)) {
        program.kill();
        program.waitForFinished(5000);
    }
}

} // namespace
