#include "LoopbackTftpServer.h"
#include "base/CqError.h"
#include "base/SaveFile.h"
#include "platform/TftpClient.h"
#include "updater/UpdaterRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr quint32 Loopback = 0x7F000001;

QByteArray readLocal(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

class RecordingReport : public IUpdateReport {
public:
    void stepState(UpdateStep step, StepState state) override { states.append(stepLine(step, state)); }
    void progress(UpdateStep step, qint64 done, qint64 total) override {
        lastDone = done;
        lastTotal = total;
        if (during)
            during(step, done);
    }
    static QString stepLine(UpdateStep step, StepState state) {
        static const char *const words[] = {"waiting", "running", "done", "skipped", "failed"};
        return stepWord(step) + QLatin1Char(' ') + QLatin1String(words[int(state)]);
    }
    QStringList states;
    std::function<void(UpdateStep, qint64)> during; // what happens to the files meanwhile
    qint64 lastDone = -1;
    qint64 lastTotal = -1;
};

// A real TFTP server on loopback and the two local images the configurator passes.
class UpdaterTransfer : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // server.
    void SetUp() override { ASSERT_TRUE(server.running() && server.error().isEmpty()) << server.error().toStdString(); }
    QString local(const char *name, const QByteArray &bytes) { return writeLocalFile(files.path(), name, bytes); }
    // The flags stand in the order FW, FR, PW, PR, so {false, true, true, true} leaves out only
    // the firmware write. Both local files are written whatever the flags say.
    UpdaterRequest request(std::array<bool, Update_Step_Count> steps) {
        UpdaterRequest r;
        r.address = Loopback;
        r.port = server.port();
        r.steps = steps;
        r.firmwareImage = local("sim40311.sim", firmware);
        r.configurationImage = local("bank.bin", image);
        return r;
    }
    UpdateResult run(const UpdaterRequest &r) {
        TftpClient tftp(r.address, r.port);
        return UpdaterRun(tftp, report).run(r);
    }

    LoopbackTftpServer server;
    QTemporaryDir files;
    RecordingReport report;
    const QByteArray firmware = randomBytes(1024 * 1024, 1);
    const QByteArray image = randomBytes(2048, 2);
};

TEST_F(UpdaterTransfer, AllFourStepsLeaveIdenticalFilesOnTheServer) {
    const UpdateResult result = run(request({true, true, true, true}));
    EXPECT_EQ(result.code, UpdateResult::Code::Success);
    EXPECT_EQ(result.text, "Update completed and verified");
    EXPECT_TRUE(server.file("sim40311.sim") == firmware);
    EXPECT_TRUE(server.file("bank.bin") == image);
    // The exact list also shows that the firmware is read back before the configuration is
    // written.
    EXPECT_EQ(report.states, QStringList({"FW running", "FW done", "FR running", "FR done", "PW running", "PW done",
                                          "PR running", "PR done"}));
    EXPECT_EQ(report.lastDone, 2048);
}

TEST_F(UpdaterTransfer, ADifferentFileOnTheServerFailsTheReadBackAtItsFirstDifferentByte) {
    QByteArray other = image;
    other[1500] = char(other[1500] ^ 0x5A);
    server.putFile("bank.bin", other);
    const UpdateResult result = run(request({false, false, false, true}));
    EXPECT_EQ(result.code, UpdateResult::Code::StepFailed);
    EXPECT_EQ(result.text, "read-back differs from the file at byte offset 1500");
    EXPECT_EQ(report.states, QStringList({"FW skipped", "FR skipped", "PW skipped", "PR running", "PR failed"}));

    // A shorter file differs where it ends, a longer one where the local file ends.
    server.putFile("bank.bin", image.left(1024));
    EXPECT_EQ(run(request({false, false, false, true})).text, "read-back differs from the file at byte offset 1024");
    server.putFile("bank.bin", image + "x");
    EXPECT_EQ(run(request({false, false, false, true})).text, "read-back differs from the file at byte offset 2048");
}

// The image is read as it is sent. A new version saved over its name meanwhile
// by our own save (which renames) leaves the run with the version it opened,
// written and verified whole; a file cut short in place fails the step.
TEST_F(UpdaterTransfer, AnImageChangedWhileItIsSent) {
    const UpdaterRequest r = request({true, true, false, false});
    const QByteArray newer = randomBytes(firmware.size(), 9);
    bool replaced = false;
    QString saveError;
    report.during = [&](UpdateStep step, qint64 done) {
        if (step == UpdateStep::FirmwareWrite && done > 100000 && !replaced && saveError.isEmpty()) {
            try {
                writeFileAtomically(r.firmwareImage, newer);
                replaced = true;
            } catch (const CqError &e) {
                saveError = e.message();
            }
        }
    };
    UpdateResult result = run(r);
#ifdef Q_OS_WIN
    // Windows replaces no file that is open: the save fails as it does against
    // any program holding the file, naming it and keeping the old contents.
    EXPECT_FALSE(replaced);
    EXPECT_TRUE(saveError.startsWith(
        QStringLiteral("Cannot save the file \"%1\": ").arg(QDir::toNativeSeparators(r.firmwareImage))))
        << saveError.toStdString();
    EXPECT_TRUE(readLocal(r.firmwareImage) == firmware);
#else
    ASSERT_TRUE(replaced) << saveError.toStdString();
    EXPECT_TRUE(readLocal(r.firmwareImage) == newer);
#endif
    EXPECT_EQ(result.text, "Update completed and verified");
    EXPECT_TRUE(server.file("sim40311.sim") == firmware);

    const UpdaterRequest cut = request({true, true, false, false});
    report.during = [&](UpdateStep step, qint64 done) {
        if (step == UpdateStep::FirmwareWrite && done > 100000)
            QFile::resize(cut.firmwareImage, 200000);
    };
    result = run(cut);
    EXPECT_EQ(result.code, UpdateResult::Code::StepFailed);
    EXPECT_EQ(result.text, cut.firmwareImage + " became shorter while it was sent");
    EXPECT_EQ(report.states.mid(report.states.size() - 5),
              QStringList({"FW running", "FW failed", "FR skipped", "PW skipped", "PR skipped"}));
}

TEST_F(UpdaterTransfer, TheServersRefusalIsShownInItsOwnWordsAndStopsTheRest) {
    const UpdateResult result = run(request({false, true, true, true}));
    EXPECT_EQ(result.code, UpdateResult::Code::StepFailed);
    EXPECT_EQ(result.text, "server error: File not found");
    // Skipped stands both for a step not asked for (FW) and for those dropped after the failure
    // (PW, PR).
    EXPECT_EQ(report.states, QStringList({"FW skipped", "FR running", "FR failed", "PW skipped", "PR skipped"}));
    EXPECT_TRUE(server.file("bank.bin").isEmpty()) << "a step after the failed one ran";
}

TEST_F(UpdaterTransfer, AMissingLocalFileSendsNothing) {
    UpdaterRequest r = request({true, true, true, true});
    r.configurationImage = QDir(files.path()).filePath("missing/bank.bin");
    const UpdateResult result = run(r);
    EXPECT_EQ(result.code, UpdateResult::Code::StepFailed);
    EXPECT_EQ(result.text, "file missing: " + r.configurationImage);
    // PW comes first because the local files are checked before any step runs. The failure goes to
    // the step that needs the missing file.
    EXPECT_EQ(report.states, QStringList({"PW failed", "FW skipped", "FR skipped", "PR skipped"}));
    EXPECT_TRUE(QDir(server.root()).entryList(QDir::Files).isEmpty()) << "the firmware went out before the check";
}

// The real client, but every write reported as one whose request went twice,
// and the written file cut on the server where the case says so, as a second
// transfer of a slow server would have done.
class SuspectWrites : public ITftp {
public:
    SuspectWrites(ITftp &tftp, std::function<void()> afterWrite) : m_tftp(tftp), m_afterWrite(std::move(afterWrite)) {}
    using ITftp::put;
    TftpOutcome put(const QString &remoteName, qint64 size, const TftpSource &source,
                    const TftpProgress &progress) override {
        TftpOutcome o = m_tftp.put(remoteName, size, source, progress);
        o.suspect = true;
        m_afterWrite();
        return o;
    }
    TftpOutcome get(const QString &remoteName, const TftpSink &sink, const TftpProgress &progress) override {
        return m_tftp.get(remoteName, sink, progress);
    }

private:
    ITftp &m_tftp;
    std::function<void()> m_afterWrite;
};

// A write the client reports suspect is read back although that was not asked;
// a success never stands on a file a second transfer may have cut.
TEST_F(UpdaterTransfer, ASuspectWriteIsReadBackUnasked) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut on the server" : "whole on the server");
        report.states.clear();
        TftpClient tftp(Loopback, server.port());
        SuspectWrites suspect(tftp, [&] {
            if (cut)
                server.putFile("sim40311.sim", QByteArray());
        });
        const UpdateResult result = UpdaterRun(suspect, report).run(request({true, false, false, false}));
        if (cut) {
            EXPECT_EQ(result.code, UpdateResult::Code::StepFailed);
            EXPECT_EQ(result.text, "read-back differs from the file at byte offset 0");
        } else {
            EXPECT_EQ(result.code, UpdateResult::Code::Success);
            EXPECT_EQ(result.text, "Update completed and verified");
        }
        EXPECT_EQ(report.states, QStringList({"FW running", "FW done", "FR running", cut ? "FR failed" : "FR done",
                                              "PW skipped", "PR skipped"}));
    }
}

TEST_F(UpdaterTransfer, ASilentServerFailsAfterTheNoAnswerLimit) {
    SilentServer silent;
    TftpClient::Limits limits;
    limits.noAnswerMs = 1000;
    TftpClient tftp(Loopback, silent.port(), limits);
    QElapsedTimer timer;
    timer.start();
    const TftpOutcome outcome = tftp.put(QStringLiteral("sim40311.sim"), firmware, {});
    EXPECT_EQ(outcome.kind, TftpOutcome::Kind::NoAnswer);
    EXPECT_EQ(outcome.text, QStringLiteral("no answer from 127.0.0.1:%1 after 1 s").arg(silent.port()));
    // The bounds allow for timer slack, yet stay well under 5 s, so a run that ignored the shorter
    // limit would fail.
    EXPECT_GE(timer.elapsed(), 900);
    EXPECT_LT(timer.elapsed(), 2500);
    EXPECT_GE(silent.received(), 1) << "the request never reached the port";
}

} // namespace

// Block numbers have 16 bits: past block 65535 they start again at 0, and the
// file must come through whole both ways. At the smallest block size that takes
// half a megabyte and 131,000 packets for the write alone: under Wine on two
// busy cores that takes over 30 s, so the transfer's time limit is raised.
TEST_F(UpdaterTransfer, BlockNumbersWrapAroundPast65535) {
    TftpClient::Limits limits;
    limits.blockSize = 8;
    limits.totalMs = 100000;
    TftpClient tftp(Loopback, server.port(), limits);
    const QByteArray data = randomBytes(65536 * 8 + 100, 3);
    const TftpOutcome written = tftp.put(QStringLiteral("wrap.bin"), data, {});
    ASSERT_TRUE(written.ok()) << written.text.toStdString();
    EXPECT_TRUE(server.file(QStringLiteral("wrap.bin")) == data);
    QByteArray back;
    const TftpOutcome read = tftp.get(QStringLiteral("wrap.bin"),
                                      [&](const char *piece, qint64 size) {
                                          back.append(piece, qsizetype(size));
                                          return true;
                                      },
                                      {});
    ASSERT_TRUE(read.ok()) << read.text.toStdString();
    EXPECT_TRUE(back == data);
}
