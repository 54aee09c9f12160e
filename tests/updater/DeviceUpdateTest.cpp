// One converter's update without windows or network: the scripted pinger and
// manual clock of the wizard's tests, and TFTP transfers kept in memory.
#include "updater/DeviceUpdate.h"
#include "UpdateFakes.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// What the converter holds and what was asked of it, shared by every client the factory makes.
struct MemoryServer {
    // Keyed by remote name. A put stores here and an unscripted get returns what is stored, so a
    // read-back finds what was written; a name never written reads as empty and still ends as
    // Done.
    QMap<QString, QByteArray> files;
    QString refusedPut; // a write of this file is refused by the server
    // Reads answered from here first, one each, before the files are: a cut or broken read.
    QList<std::pair<QByteArray, TftpOutcome::Kind>> scriptedReads;
    // The transfers in order, as "put bank.bin" or "get bank.bin". One that is then cancelled or
    // refused is listed too, because the entry is made before either is checked.
    QStringList calls;
    QList<std::pair<quint32, quint16>> clients;
    // Told every call as it starts, before the transfer looks at its cancel flag.
    std::function<void(const QString &call)> during;
};

// A transfer whose cancel flag is set once it runs ends half way, as the real client's does.
class MemoryTftp : public ITftp {
public:
    explicit MemoryTftp(MemoryServer &server, const std::atomic<bool> *cancel = nullptr)
        : m_server(server), m_cancel(cancel) {}
    using ITftp::put;
    // Looks for a cancel first, then for the refusal, and stores the data only after the source
    // has delivered all of it, so a failed write leaves the server's files as they were.
    TftpOutcome put(const QString &remoteName, qint64 size, const TftpSource &source,
                    const TftpProgress &progress) override {
        if (const std::optional<TftpOutcome> cut = started(QStringLiteral("put ") + remoteName, size))
            return *cut;
        if (remoteName == m_server.refusedPut)
            return {TftpOutcome::Kind::ServerError, QStringLiteral("Access violation"), 0};
        QByteArray data(qsizetype(size), '\0');
        if (source(0, data.data(), size) != size)
            return {TftpOutcome::Kind::Failed, QStringLiteral("source"), 0};
        m_server.files[remoteName] = data;
        if (progress)
            progress(size, size);
        return {TftpOutcome::Kind::Done, QString(), size};
    }
    // A scripted read answers whatever name is asked for and leaves files alone. The data goes to
    // the sink in one piece before the outcome is returned, so a cut read still delivers the bytes
    // it got.
    TftpOutcome get(const QString &remoteName, const TftpSink &sink, const TftpProgress &progress) override {
        // The stored length is not looked up at this point; a nominal 1000 stands in for it, so a
        // cancelled get reports 500 bytes.
        if (const std::optional<TftpOutcome> cut = started(QStringLiteral("get ") + remoteName, 1000))
            return *cut;
        auto [data, kind] = m_server.scriptedReads.isEmpty()
                                ? std::pair(m_server.files.value(remoteName), TftpOutcome::Kind::Done)
                                : m_server.scriptedReads.takeFirst();
        // An empty read never reaches the sink. A sink that returns false ends the read as
        // Stopped, with no progress told.
        if (!data.isEmpty() && !sink(data.constData(), data.size()))
            return {TftpOutcome::Kind::Stopped, QString(), data.size()};
        if (progress)
            progress(data.size(), data.size());
        return {kind, kind == TftpOutcome::Kind::Done ? QString() : QStringLiteral("cut"), data.size()};
    }

private:
    // Common start of both transfers: a value is the outcome to return at once, nullopt lets the
    // transfer go on. The hook runs before the flag is read, so a flag set in the hook cancels
    // this same transfer. A put of 3000 bytes then reports 1500.
    std::optional<TftpOutcome> started(const QString &call, qint64 size) {
        m_server.calls << call;
        if (m_server.during)
            m_server.during(call);
        if (m_cancel && m_cancel->load())
            return TftpOutcome{TftpOutcome::Kind::Cancelled, QStringLiteral("cancelled"), size / 2};
        return std::nullopt;
    }
    MemoryServer &m_server;
    const std::atomic<bool> *m_cancel;
};

// The factory and the clients it makes keep a reference to server, so server must outlive them
// all.
TftpFactory memoryFactory(MemoryServer &server) {
    return [&server](quint32 address, quint16 port, const std::atomic<bool> *cancel) {
        server.clients.append({address, port});
        return std::make_unique<MemoryTftp>(server, cancel);
    };
}

QStringList echoTexts() {
    // The texts are found by their number, so the list must reach past 1714; the others stay
    // empty.
    QStringList texts(2000);
    texts[1713] = QStringLiteral("no answer to the echo");
    texts[1714] = QStringLiteral("echo cannot be sent");
    return texts;
}

class DeviceUpdate : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        folder = tmp.filePath(QStringLiteral("Line3"));
        QDir().mkpath(folder);
        ParGenFile::write(QDir(folder).filePath(QStringLiteral("ParGen.xml")), ParGenSettings::dialogDefaults());
        firmware = tmp.filePath(QStringLiteral("sim40311.sim"));
        QFile f(firmware);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'f'));
    }
    DeviceUpdateRequest request(bool echo, bool withFirmware) const {
        DeviceUpdateRequest r;
        r.programFolder = tmp.path();
        r.folder = folder;
        r.addressText = QStringLiteral("127.0.0.11");
        // The same address as the text above: 0x7f is 127 and 0x0b is 11.
        r.address = 0x7f00000bu;
        r.port = 2008;
        r.echo = echo;
        // An empty firmware path leaves out the two firmware steps, which then end as Skipped.
        r.firmware = withFirmware ? firmware : QString();
        return r;
    }
    QByteArray compiledBank() const {
        QFile f(QDir(folder).filePath(QStringLiteral("bin/bank.bin")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir tmp;
    QString folder;
    QString firmware;
};

// Runs the update once per row and compares outcome, server calls and step states. The run goes
// from compile to echo test to the transfers, each write followed by its read-back. A failure
// before the transfers leaves the steps Waiting; after a failed step the next one is Skipped.
TEST_F(DeviceUpdate, StopsWhereTheFirstPhaseFails) {
    using S = StepState;
    const struct {
        const char *name;
        QByteArray parGen; // empty: the dialog's defaults
        EchoResult echo;
        bool echoTest;
        bool withFirmware;
        QString refusedPut;
        bool ok;
        // Compared as a prefix, so "compile: " leaves the wording of the error that follows open.
        QString message;
        QStringList calls;
        std::array<StepState, Update_Step_Count> states;
    } cases[] = {
        {"compile fails",
         "<Par_Gen><EtherNetIP_IP1>1</Par_Gen>",
         EchoResult::Reply,
         true,
         true,
         {},
         false,
         "compile: ",
         {},
         {S::Waiting, S::Waiting, S::Waiting, S::Waiting}},
        {"echo unanswered",
         {},
         EchoResult::NoReply,
         true,
         true,
         {},
         false,
         "echo test: no answer to the echo",
         {},
         {S::Waiting, S::Waiting, S::Waiting, S::Waiting}},
        {"echo cannot be sent",
         {},
         EchoResult::CannotSend,
         true,
         false,
         {},
         false,
         "echo test: echo cannot be sent",
         {},
         {S::Waiting, S::Waiting, S::Waiting, S::Waiting}},
        {"a step fails",
         {},
         EchoResult::Reply,
         true,
         false,
         "bank.bin",
         false,
         "PW: Access violation",
         {"put bank.bin"},
         {S::Skipped, S::Skipped, S::Failed, S::Skipped}},
        {"all pass",
         {},
         EchoResult::Reply,
         true,
         true,
         {},
         true,
         "Update completed and verified",
         {"put sim40311.sim", "get sim40311.sim", "put bank.bin", "get bank.bin"},
         {S::Done, S::Done, S::Done, S::Done}},
        {"all pass without the echo test",
         {},
         EchoResult::NoReply,
         false,
         false,
         {},
         true,
         "Update completed and verified",
         {"put bank.bin", "get bank.bin"},
         {S::Skipped, S::Skipped, S::Done, S::Done}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the defaults with XML whose inner element is never closed, so the compile fails
        // before the echo test.
        if (!c.parGen.isEmpty()) {
            QFile f(QDir(folder).filePath(QStringLiteral("ParGen.xml")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.parGen);
        }
        ManualClock clock;
        ScriptedPinger pinger(clock);
        // The answer stays queued in rows that do not get as far as the echo test or do not ask
        // for it. The row without the echo test queues NoReply, so a ping sent there by mistake
        // would fail the run.
        pinger.script.enqueue(c.echo);
        MemoryServer server;
        server.refusedPut = c.refusedPut;
        QStringList phases;
        const DeviceUpdateServices services{pinger, clock, memoryFactory(server), nullptr,
                                            [&](const QString &phase) { phases << phase; }};
        const DeviceUpdateOutcome outcome = updateDevice(request(c.echoTest, c.withFirmware), echoTexts(), services);
        EXPECT_EQ(outcome.ok(), c.ok);
        EXPECT_TRUE(outcome.message.startsWith(c.message)) << outcome.message.toStdString();
        EXPECT_EQ(server.calls, c.calls);
        for (int i = 0; i < Update_Step_Count; ++i)
            EXPECT_EQ(outcome.steps[size_t(i)].state, c.states[size_t(i)]) << "step " << i;
        // The echo test asks the address as written, and only when wanted.
        EXPECT_EQ(phases.isEmpty(), !c.echoTest || !c.parGen.isEmpty());
        EXPECT_EQ(pinger.addresses.isEmpty(), phases.isEmpty());
        if (!pinger.addresses.isEmpty()) {
            EXPECT_EQ(pinger.addresses.first(), "127.0.0.11");
        }
        // One entry is expected even after four transfers: the whole run shares one client.
        if (!server.calls.isEmpty()) {
            // The transfers go to the converter's address and port.
            EXPECT_EQ(server.clients, (QList<std::pair<quint32, quint16>>{{0x7f00000bu, 2008}}));
        }
        if (c.ok) {
            // What reached the converter is the image compiled now from the folder.
            EXPECT_EQ(compiledBank().size(), 2048);
            EXPECT_TRUE(server.files.value(QStringLiteral("bank.bin")) == compiledBank());
            // Index 2 is the write of bank.bin, named PW in the messages.
            EXPECT_EQ(outcome.steps[2].bytes, 2048);
        }
        // Puts the defaults back for the next row, which would otherwise compile the broken file.
        ParGenFile::write(QDir(folder).filePath(QStringLiteral("ParGen.xml")), ParGenSettings::dialogDefaults());
    }
}

// The user's ^C: wherever the flag is seen, nothing more goes out, the
// outcome is Interrupted (not a failure) and says where the run stood.
TEST_F(DeviceUpdate, ACancelFlagStopsTheRunAsInterrupted) {
    using S = StepState;
    const struct {
        const char *name;
        const char *setAt; // "before", "echo", or the call during which it is set
        QList<std::pair<QByteArray, TftpOutcome::Kind>> reads;
        QString message;
        QStringList calls;
        std::array<StepState, Update_Step_Count> states;
    } cases[] = {
        {"set before the run", "before", {}, "not started", {}, {S::Waiting, S::Waiting, S::Waiting, S::Waiting}},
        {"set during the echo test",
         "echo",
         {},
         "echo test: interrupted",
         {},
         {S::Waiting, S::Waiting, S::Waiting, S::Waiting}},
        {"set during the firmware write",
         "put sim40311.sim",
         {},
         "FW: interrupted after 1500 of 3000 bytes",
         {"put sim40311.sim"},
         {S::Interrupted, S::Skipped, S::Skipped, S::Skipped}},
        {"set during the configuration's read-back",
         "get bank.bin",
         {},
         "PR: interrupted after 500 of 2048 bytes",
         {"put sim40311.sim", "get sim40311.sim", "put bank.bin", "get bank.bin"},
         {S::Done, S::Done, S::Done, S::Interrupted}},
        // A read cut on the wire would be read again; with the flag set it is not.
        {"set while a cut read-back would be read again",
         "get sim40311.sim",
         {{QByteArray(100, 'f'), TftpOutcome::Kind::NoAnswer}},
         "FR: interrupted after 100 of 3000 bytes",
         {"put sim40311.sim", "get sim40311.sim"},
         {S::Done, S::Interrupted, S::Skipped, S::Skipped}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> cancel{QByteArray(c.setAt) == "before"};
        ManualClock clock;
        ScriptedPinger pinger(clock);
        pinger.script.enqueue(EchoResult::Reply);
        // Sets the flag while the first ping is under way, not before it, so exactly one address
        // gets recorded.
        if (QByteArray(c.setAt) == "echo")
            pinger.duringEcho = [&] { cancel = true; };
        MemoryServer server;
        server.scriptedReads = c.reads;
        // Set as the named transfer starts; for a scripted read, only once it has returned cut (below).
        server.during = [&](const QString &call) {
            if (call == QLatin1String(c.setAt) && c.reads.isEmpty())
                cancel = true;
        };
        // Sets the flag from the progress of the firmware read. The fake transfer tells progress
        // after delivering its bytes and before returning, so the read still ends as NoAnswer with
        // 100 bytes, and the flag is already set when a second read would be due. It is unarmed in
        // rows without scripted reads, where other hooks or the starting value set the flag.
        struct CancelAfterRead : IUpdateReport {
            std::atomic<bool> &flag;
            bool armed;
            CancelAfterRead(std::atomic<bool> &f, bool a) : flag(f), armed(a) {}
            void stepState(UpdateStep, StepState) override {}
            void progress(UpdateStep step, qint64 done, qint64) override {
                if (armed && step == UpdateStep::FirmwareRead && done > 0)
                    flag = true;
            }
        } cutRead(cancel, !c.reads.isEmpty());
        // The last member is the flag that updateDevice watches and passes to the factory, so the
        // transfers look at the same one. No phase listener is given.
        const DeviceUpdateServices services{pinger, clock, memoryFactory(server), &cutRead, {}, &cancel};
        const DeviceUpdateOutcome outcome = updateDevice(request(true, true), echoTexts(), services);
        EXPECT_EQ(outcome.result, DeviceUpdateOutcome::Result::Interrupted);
        EXPECT_FALSE(outcome.ok());
        // The whole message is compared, so the byte counts are checked too: 3000 / 2 = 1500 for
        // the firmware write, 1000 / 2 = 500 for the configuration's read-back, and 100 for the
        // scripted cut read.
        EXPECT_EQ(outcome.message.toStdString(), c.message.toStdString());
        EXPECT_EQ(server.calls, c.calls);
        for (int i = 0; i < Update_Step_Count; ++i) {
            EXPECT_EQ(outcome.steps[size_t(i)].state, c.states[size_t(i)]) << "step " << i;
            // The word for a skipped step depends on afterFailure; after an interruption it must
            // read "not run".
            if (c.states[size_t(i)] == S::Skipped) {
                EXPECT_EQ(stepResultWord(S::Skipped, outcome.steps[size_t(i)].afterFailure), "not run");
            }
        }
        // Nothing is asked once the flag is set; the echo test ends after the attempt that saw it.
        if (QByteArray(c.setAt) == "before") {
            EXPECT_TRUE(pinger.addresses.isEmpty());
        }
        if (QByteArray(c.setAt) == "echo") {
            EXPECT_EQ(pinger.addresses.size(), 1);
        }
    }
}

// verify's read of bank.bin: a read cut short is read once more, as the configuration's read-back step does.
TEST(ConverterImageRead, ReadsACutReadOnceMore) {
    using K = TftpOutcome::Kind;
    const QByteArray image(2048, 'i');
    const struct {
        const char *name;
        // A script may hold a whole image after the reads that should be used; a needless extra
        // read would take it and change the number of gets, and often the kind or length as well.
        QList<std::pair<QByteArray, K>> reads;
        int gets;
        K kind;
        qsizetype bytes;
    } cases[] = {
        {"whole at once", {{image, K::Done}}, 1, K::Done, 2048},
        {"short, then whole", {{image.left(100), K::Done}, {image, K::Done}}, 2, K::Done, 2048},
        {"broken off, then whole", {{image.left(512), K::NoAnswer}, {image, K::Done}}, 2, K::Done, 2048},
        {"short twice: taken as it is",
         {{image.left(100), K::Done}, {image.left(100), K::Done}, {image, K::Done}},
         2,
         K::Done,
         100},
        {"refused: not read again", {{QByteArray(), K::ServerError}, {image, K::Done}}, 1, K::ServerError, 0},
        {"silent from the start: not read again", {{QByteArray(), K::NoAnswer}, {image, K::Done}}, 1, K::NoAnswer, 0},
        {"longer than an image: not cut", {{image + "x", K::Done}, {image, K::Done}}, 1, K::Done, 2049},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryServer server;
        server.scriptedReads = c.reads;
        MemoryTftp tftp(server);
        // The limit of 1 << 20, or 1048576 bytes, is far above the rows' sizes, so only the
        // expected length of 2048 decides here.
        const ImageReadBack read = readConverterImage(tftp, image.size(), 1 << 20);
        EXPECT_EQ(server.calls.size(), c.gets);
        EXPECT_EQ(read.outcome.kind, c.kind);
        EXPECT_EQ(read.bytes.size(), c.bytes);
    }
    // The limit itself: 5000 stored bytes against 4096 allowed. The read must fail, name the limit
    // in its text and not be tried again.
    MemoryServer server;
    server.files[QStringLiteral("bank.bin")] = QByteArray(5000, 'x');
    MemoryTftp tftp(server);
    const ImageReadBack tooLarge = readConverterImage(tftp, image.size(), 4096);
    EXPECT_FALSE(tooLarge.outcome.ok());
    EXPECT_EQ(tooLarge.outcome.text, "the server sent more than 4096 bytes");
    EXPECT_EQ(server.calls.size(), 1);
}

} // namespace
