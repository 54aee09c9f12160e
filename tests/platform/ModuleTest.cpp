/*
 * Loads the UDP module that the build places beside this test and checks how failures are
 * reported. loadModuleFunction takes a full path, while loadProgramModule takes the short name and
 * finds the file in the program's folder. Both return null and fill the error text when the module
 * or function cannot be had.
 */
#include "platform/Module.h"
#include "platform/DatagramSocket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString besideTheTest(const QString &file) {
    return QDir(executableFolder()).filePath(file);
}

TEST(Module, TheProgramKnowsItsOwnFileAndTheNameTheBuildGivesAModule) {
    const QFileInfo self(executablePath());
    EXPECT_TRUE(self.isAbsolute() && self.isFile()) << executablePath().toStdString();
    // completeBaseName drops the last suffix, so the comparison holds with or without an .exe
    // ending.
    EXPECT_EQ(self.completeBaseName(), QStringLiteral("platform_udp_tests"));
    EXPECT_EQ(executableFolder(), self.path());
    // The build places the UDP module beside this test, under the system's name for it.
    EXPECT_TRUE(QFileInfo(besideTheTest(moduleFileName(QStringLiteral("cq_net")))).isFile())
        << moduleFileName(QStringLiteral("cq_net")).toStdString();
}

// Only a file named in full is loaded: a bare name, which the system would
// search for in the current folder or along a path, never is.
TEST(Module, LoadsAFunctionOnlyFromAModuleNamedInFull) {
    const QString udp = besideTheTest(moduleFileName(QStringLiteral("cq_net")));
    QTemporaryDir folder;
    const QString notAModule = folder.filePath(moduleFileName(QStringLiteral("text")));
    QFile text(notAModule);
    // The file has a proper module name and real content, so only the attempt to load it can fail.
    ASSERT_TRUE(text.open(QIODevice::WriteOnly) && text.write("not a module") > 0);
    text.close();
    // The third row is the bare name of the very file that loads in the first, so the missing
    // folder alone causes its refusal.
    const struct {
        QString path;
        const char *symbol;
        bool found;
    } cases[] = {
        {udp, "cq_create_datagram_socket", true},
        {udp, "cq_no_such_function", false},
        {moduleFileName(QStringLiteral("cq_net")), "cq_create_datagram_socket", false},
        {QString(), "cq_create_datagram_socket", false},
        {folder.filePath(moduleFileName(QStringLiteral("missing"))), "cq_create_datagram_socket", false},
        {notAModule, "cq_create_datagram_socket", false},
    };
    for (const auto &c : cases) {
        QString error;
        const ModuleFunction function = loadModuleFunction(c.path, c.symbol, error);
        EXPECT_EQ(function != nullptr, c.found) << c.path.toStdString() << " " << c.symbol;
        // The error text must be empty exactly when the function was found.
        EXPECT_EQ(error.isEmpty(), c.found) << c.path.toStdString() << ": " << error.toStdString();
    }
}

TEST(Module, TheProgramsOwnModuleIsFoundBesideIt) {
    QString error;
    auto *create =
        loadProgramModule<CreateDatagramSocket>(QStringLiteral("cq_net"), "cq_create_datagram_socket", error);
    ASSERT_NE(create, nullptr) << error.toStdString();
    // The module's function returns a raw pointer, and the caller has to take ownership of the
    // socket.
    const std::unique_ptr<DatagramSocket> socket(create());
    EXPECT_EQ(socket->numericAddress(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(loadProgramModule<CreateDatagramSocket>(QStringLiteral("cq_none"), "cq_create_datagram_socket", error),
              nullptr);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
