// Every kind of save onto a full disk: a small tmpfs mounted inside a private
// mount namespace of this test process. The save throws with the reason (the
// windows show that message in the general error display), the earlier file
// stays whole and no temporary file is left.
#include "SaveKinds.h"

#include "base/CqError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

constexpr qint64 kPage = 4096;

// The files below root, one per line in name order.
std::string filesBelow(const QString &root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files.join(QLatin1Char('\n')).toStdString();
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: mounts a tmpfs inside a private mount namespace";
        ASSERT_TRUE(m_dir.isValid());
        // This thread (the tests' one) and the processes it starts get their own
        // mounts; the mount disappears with the namespace.
        if (::unshare(CLONE_NEWNS) != 0)
            GTEST_SKIP() << "no private mount namespace: " << std::strerror(errno);
        ASSERT_EQ(::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=256k"), 0)
            << std::strerror(errno);
        m_mounted = true;
    }

    void TearDown() override {
        if (m_filler >= 0)
            ::close(m_filler);
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }

    // Fills the tmpfs to the last page, then gives back room bytes.
    void fill(qint64 room) {
        m_filler = ::open(QFile::encodeName(m_dir.filePath("filler")).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(m_filler, 0);
        const QByteArray page(kPage, 'x');
        qint64 size = 0;
        for (ssize_t n; (n = ::write(m_filler, page.constData(), page.size())) > 0;)
            size += n;
        ASSERT_EQ(errno, ENOSPC);
        ASSERT_EQ(::ftruncate(m_filler, size - room), 0);
    }

    QString path() const { return m_dir.path(); }
    // The files before the disk was filled, and the filler among them.
    std::string withFiller(const std::string &before) const {
        QStringList files = QString::fromStdString(before).split(QLatin1Char('\n'));
        files << QDir(path()).filePath("filler");
        files.sort();
        return files.join(QLatin1Char('\n')).toStdString();
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    int m_filler = -1;
};

struct Room {
    const char *name;
    qint64 bytes;
};

void PrintTo(const Room &room, std::ostream *os) {
    *os << room.name;
}

class FullDiskSave : public FullDisk, public ::testing::WithParamInterface<Room> {};

TEST_P(FullDiskSave, FailsWithTheReasonAndKeepsTheEarlierFile) {
    UComon state = saveState(QDir(path()).filePath("program"));
    for (const SaveKind &kind : saveKinds())
        kind.save(state, 1);
    const std::string before = filesBelow(path());
    fill(GetParam().bytes);
    for (const SaveKind &kind : saveKinds()) {
        SCOPED_TRACE(kind.name);
        const QString file = kind.path(state);
        const QByteArray wanted = kind.bytes(state, 2);
        if (wanted.size() <= GetParam().bytes) {
            // Room enough: the save goes through whole.
            ASSERT_NO_THROW(kind.save(state, 2));
            EXPECT_EQ(fileBytes(file), wanted);
            continue;
        }
        try {
            kind.save(state, 2);
            ADD_FAILURE() << "saved onto a full disk";
        } catch (const CqError &e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file))) << e.what();
            EXPECT_TRUE(e.message().contains(QLatin1String("No space left on device"))) << e.what();
        }
        EXPECT_EQ(fileBytes(file), kind.bytes(state, 1));
        EXPECT_TRUE(kind.readsBack(state));
    }
    EXPECT_EQ(filesBelow(path()), withFiller(before));
}

// No room at all; and some room, less than the larger files need, so their
// writes come up short part-way.
INSTANTIATE_TEST_SUITE_P(Room, FullDiskSave, ::testing::Values(Room{"none", 0}, Room{"two_pages", 2 * kPage}),
                         [](const ::testing::TestParamInfo<Room> &room) { return std::string(room.param.name); });

// The command-line tool writing its output onto the full disk: exit 1 and the reason.
TEST_F(FullDisk, CommandLineToolExitsOneWithTheReason) {
    QTemporaryDir outside;
    UComon state = saveState(outside.path());
    saveKinds().at(0).save(state, 1); // ParGen.xml of the configuration, off the full disk
    struct CliRun {
        const char *name;
        QString output;
        QStringList arguments;
    };
    const QString image = QDir(path()).filePath("bank.bin");
    const QString gsd = QDir(path()).filePath("Line.gsd");
    const QList<CliRun> runs = {
        {"compile -o", image, {"compile", state.Folder_Project, "-o", image}},
        {"export-gsd", gsd, {"export-gsd", state.Folder_Project, gsd, "--force"}},
    };
    for (const CliRun &run : runs) {
        QFile old(run.output);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier file");
        old.close();
    }
    const std::string before = filesBelow(path());
    fill(0);
    for (const CliRun &run : runs) {
        SCOPED_TRACE(run.name);
        QProcess cli;
        cli.start(QStringLiteral(CQ_CLI_PATH), run.arguments);
        ASSERT_TRUE(cli.waitForFinished(30'000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        EXPECT_EQ(cli.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(run.output) && err.contains(QLatin1String("No space left on device")))
            << err.toStdString();
        EXPECT_EQ(fileBytes(run.output), "earlier file");
    }
    EXPECT_EQ(filesBelow(path()), withFiller(before));
}

} // namespace
