// One converter's update without windows or network: the scripted pinger and
// manual clock of the wizard's tests, and TFTP transfers kept in memory.
#include "updater/DeviceUpdate.h"
#include "UpdateFakes.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What the converter holds and what was asked of it, shared by every client the factory makes.
struct MemoryServer {
    QMap<QString, QByteArray> files;
    QString refusedPut; // a write of this file is refused by the server
    // Reads answered from here first, one each, before the files are: a cut or broken read.
    QList<std::pair<QByteArray, TftpOutcome::Kind>> scriptedReads;
    QStringList calls;
    QList<std::pair<quint32, quint16>> clients;
};

class MemoryTftp : public ITftp {
public:
    explicit MemoryTftp(MemoryServer &server) : m_server(server) {}
    using ITftp::put;
    TftpOutcome put(const QString &remoteName, qint64 size, const TftpSource &source,
                    const TftpProgress &progress) override {
        m_server.calls << QStringLiteral("put ") + remoteName;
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
    TftpOutcome get(const QString &remoteName, const TftpSink &sink, const TftpProgress &progress) override {
        m_server.calls << QStringLiteral("get ") + remoteName;
        auto [data, kind] = m_server.scriptedReads.isEmpty()
                                ? std::pair(m_server.files.value(remoteName), TftpOutcome::Kind::Done)
                                : m_server.scriptedReads.takeFirst();
        if (!data.isEmpty() && !sink(data.constData(), data.size()))
            return {TftpOutcome::Kind::Stopped, QString(), data.size()};
        if (progress)
            progress(data.size(), data.size());
        return {kind, kind == TftpOutcome::Kind::Done ? QString() : QStringLiteral("cut"), data.size()};
    }

private:
    MemoryServer &m_server;
};

TftpFactory memoryFactory(MemoryServer &server) {
    return [&server](quint32 address, quint16 port) {
        server.clients.append({address, port});
        return std::make_unique<MemoryTftp>(server);
    };
}

QStringList echoTexts() {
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
        r.address = 0x7f00000bu;
        r.port = 2008;
        r.echo = echo;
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
        if (!c.parGen.isEmpty()) {
            QFile f(QDir(folder).filePath(QStringLiteral("ParGen.xml")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.parGen);
        }
        ManualClock clock;
        ScriptedPinger pinger(clock);
        pinger.script.enqueue(c.echo);
        MemoryServer server;
        server.refusedPut = c.refusedPut;
        QStringList phases;
        const DeviceUpdateServices services{pinger, clock, memoryFactory(server), nullptr,
                                            [&](const QString &phase) { phases << phase; }};
        const DeviceUpdateOutcome outcome = updateDevice(request(c.echoTest, c.withFirmware), echoTexts(), services);
        EXPECT_EQ(outcome.ok, c.ok);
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
        if (!server.calls.isEmpty()) {
            // The transfers go to the converter's address and port.
            EXPECT_EQ(server.clients, (QList<std::pair<quint32, quint16>>{{0x7f00000bu, 2008}}));
        }
        if (c.ok) {
            // What reached the converter is the image compiled now from the folder.
            EXPECT_EQ(compiledBank().size(), 2048);
            EXPECT_TRUE(server.files.value(QStringLiteral("bank.bin")) == compiledBank());
            EXPECT_EQ(outcome.steps[2].bytes, 2048);
        }
        ParGenFile::write(QDir(folder).filePath(QStringLiteral("ParGen.xml")), ParGenSettings::dialogDefaults());
    }
}

// verify's read of bank.bin: a read cut short is read once more, as the configuration's read-back step does.
TEST(ConverterImageRead, ReadsACutReadOnceMore) {
    using K = TftpOutcome::Kind;
    const QByteArray image(2048, 'i');
    const struct {
        const char *name;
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
        const ImageReadBack read = readConverterImage(tftp, image.size(), 1 << 20);
        EXPECT_EQ(server.calls.size(), c.gets);
        EXPECT_EQ(read.outcome.kind, c.kind);
        EXPECT_EQ(read.bytes.size(), c.bytes);
    }
    MemoryServer server;
    server.files[QStringLiteral("bank.bin")] = QByteArray(5000, 'x');
    MemoryTftp tftp(server);
    const ImageReadBack tooLarge = readConverterImage(tftp, image.size(), 4096);
    EXPECT_FALSE(tooLarge.outcome.ok());
    EXPECT_EQ(tooLarge.outcome.text, "the server sent more than 4096 bytes");
    EXPECT_EQ(server.calls.size(), 1);
}

} // namespace
