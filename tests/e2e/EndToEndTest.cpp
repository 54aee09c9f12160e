#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifndef CQ_PROGRAM_PATH
#error "CQ_PROGRAM_PATH must name the built program"
#endif

namespace {

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main window's controls, relative to its client area.
constexpr QPoint kSetCommunication(80 + 85, 156 + 18);
constexpr QPoint kClose(632 + 25, 8 + 25);

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        if (!x.startServer())
            GTEST_SKIP() << "Xvfb is not available";
        // The program lives in its own temporary program folder, as installed.
        program = QDir(dir.path()).filePath(QStringLiteral("CQ40311"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(CQ_PROGRAM_PATH), program));
    }

    QString startAndFindMain() {
        EXPECT_TRUE(x.startProgram(program, dir.path()));
        const QString main = x.findWindow(QStringLiteral("^Quellnet - Velmoran CQ40311"));
        EXPECT_FALSE(main.isEmpty()) << "main window did not appear";
        QThread::msleep(300);
        return main;
    }

    QString path(const QString &relative) const { return QDir(dir.path()).filePath(relative); }

    QTemporaryDir dir;
    XSession x;
    QString program;
};

TEST_F(EndToEnd, FirstStartRefusesStepsAndWritesSettingsOnClose) {
    const QString main = startAndFindMain();
    ASSERT_FALSE(main.isEmpty());
    for (const char *folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(QDir(path(QLatin1String(folder))).exists()) << folder;
    EXPECT_EQ(x.geometry(main).size(), QSize(694, 352));

    x.click(main, kSetCommunication.x(), kSetCommunication.y());
    const QString box = x.findWindow(QStringLiteral("^Error$"));
    ASSERT_FALSE(box.isEmpty()) << "no refusal box";
    x.key(box, QStringLiteral("Return"));
    QThread::msleep(300);
    EXPECT_TRUE(x.findWindow(QStringLiteral("^Error$"), 500).isEmpty()) << "refusal box did not close";

    x.click(main, kClose.x(), kClose.y());
    ASSERT_TRUE(x.waitForExit(10000)) << "program did not end";
    EXPECT_EQ(x.program().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(readAll(path(QStringLiteral("Velmoran.xml"))),
              "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress>"
              "</lastipadd><lastlang><language>English</language></lastlang><lastinternet>"
              "<enable_internet>0</enable_internet><enable_update>0</enable_update>"
              "<enable_jump_field_tables>0</enable_jump_field_tables>"
              "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
}

} // namespace
