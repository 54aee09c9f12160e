#include "LoopbackTftpServer.h"
#include "UpdateFakes.h"
#include "updater/UpdaterRun.h"

#include <QElapsedTimer>
#include <QQueue>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr quint32 Loopback = 0x7F000001;

class SilentReport : public IUpdateReport {
public:
    void stepState(UpdateStep, StepState) override {}
    void progress(UpdateStep, qint64, qint64) override {}
};

// How one scripted transfer goes: it takes ms when its limits allow, and either
// ends well or breaks off after half the file (a read-back the run may read again).
struct Transfer {
    int ms;
    bool cut = false;
};

// A converter that is slow but answers: every transfer takes the time its script
// says, unless the limits the run gave it end it first, as the real client's would.
class SlowServer {
public:
    SlowServer(ManualClock &clock, QList<Transfer> script, QByteArray image)
        : m_clock(clock), m_script(std::move(script)), m_image(std::move(image)) {}

    TftpWithin factory() {
        return [this](const TftpClient::Limits &limits) {
            limitsSeen.append(limits);
            startedAt.append(m_clock.now);
            return std::make_unique<Client>(*this, limits);
        };
    }
    QList<TftpClient::Limits> limitsSeen;
    QList<qint64> startedAt;

private:
    class Client : public ITftp {
    public:
        Client(SlowServer &server, const TftpClient::Limits &limits) : m_server(server), m_limits(limits) {}
        using ITftp::put;
        TftpOutcome put(const QString &, qint64 size, const TftpSource &, const TftpProgress &) override {
            return m_server.spend(m_limits, size, {});
        }
        TftpOutcome get(const QString &, const TftpSink &sink, const TftpProgress &) override {
            return m_server.spend(m_limits, m_server.m_image.size(), sink);
        }

    private:
        SlowServer &m_server;
        TftpClient::Limits m_limits;
    };

    TftpOutcome spend(const TftpClient::Limits &limits, qint64 size, const TftpSink &sink) {
        const Transfer t = m_script.isEmpty() ? Transfer{1} : m_script.takeFirst();
        const qint64 half = size / 2;
        if (t.ms > limits.totalMs) {
            m_clock.now += limits.totalMs;
            if (sink)
                sink(m_image.constData(), half);
            return {TftpOutcome::Kind::Failed,
                    QStringLiteral("the transfer took longer than %1 s").arg(limits.totalMs / 1000), half};
        }
        m_clock.now += t.ms;
        if (sink && !sink(m_image.constData(), t.cut ? half : size))
            return {TftpOutcome::Kind::Stopped, QStringLiteral("stopped"), half};
        if (t.cut)
            return {TftpOutcome::Kind::NoAnswer, QStringLiteral("no answer from 127.0.0.1:2007 after 5 s"), half};
        return {TftpOutcome::Kind::Done, QString(), size};
    }

    ManualClock &m_clock;
    QList<Transfer> m_script;
    QByteArray m_image;
};

UpdaterRequest allSteps(const QTemporaryDir &files, const QByteArray &image) {
    UpdaterRequest r;
    r.address = Loopback;
    r.port = 2007;
    r.steps = {true, true, true, true};
    r.firmwareImage = writeLocalFile(files.path(), "sim40311.sim", image);
    r.configurationImage = writeLocalFile(files.path(), "bank.bin", image);
    return r;
}

// Each step at its own limits: a write just inside 30 s, a read-back that breaks
// off just inside the 20 s after which none is read again and then takes 30 s.
// Four such steps add up to about 160 s, past the 150 s the configurator waits.
const QList<Transfer> kEveryStepAtItsLimits = {
    {29900}, {19900, true}, {29900}, {29900}, {19900, true}, {29900},
};

TEST(UpdaterDeadline, TheWholeRunEndsWithinItsLimitAndNamesTheStepThatRanOut) {
    struct Case {
        const char *what;
        int runLimitMs;
        QList<Transfer> script;
        const char *result; // the start of the result line
    };
    const Case cases[] = {
        {"every step at its limits", UpdaterRun::Run_Limit_Ms, kEveryStepAtItsLimits,
         "Verify configuration ran out of time: the whole update has to end within 140 s (the transfer took longer "
         "than 10 s; Verify configuration: "},
        {"a read-back read again", 60000, kEveryStepAtItsLimits,
         "Verify firmware ran out of time: the whole update has to end within 60 s (the transfer took longer than "
         "10 s; Verify firmware: "},
        {"too little left to start a step",
         30000,
         {{29500}},
         "Verify firmware ran out of time: the whole update has to end within 30 s (not started)"},
    };
    const QByteArray image(4096, 'i');
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir files;
        ManualClock clock;
        SlowServer server(clock, c.script, image);
        SilentReport report;
        const qint64 start = clock.now;
        const UpdateResult result =
            UpdaterRun(server.factory(), report, clock, c.runLimitMs).run(allSteps(files, image));
        EXPECT_EQ(result.code, UpdateResult::Code::StepFailed);
        EXPECT_TRUE(result.text.startsWith(QLatin1String(c.result))) << result.text.toStdString();
        EXPECT_LE(clock.now - start, c.runLimitMs);
        // No transfer was allowed, in all or in silence, past what was left of the run.
        for (qsizetype i = 0; i < server.limitsSeen.size(); ++i) {
            const qint64 left = c.runLimitMs - (server.startedAt[i] - start);
            EXPECT_LE(server.limitsSeen[i].totalMs, left) << i;
            EXPECT_LE(server.limitsSeen[i].noAnswerMs, left) << i;
            EXPECT_LE(server.limitsSeen[i].totalMs, TftpClient::Limits{}.totalMs) << i;
        }
    }
}

// Within the limit the run is untouched: each transfer has the client's own limits.
TEST(UpdaterDeadline, ARunWellInsideItsLimitKeepsEveryTransfersOwnLimits) {
    const QByteArray image(4096, 'i');
    QTemporaryDir files;
    ManualClock clock;
    SlowServer server(clock, {{2000}, {2000}, {2000}, {2000}}, image);
    SilentReport report;
    const UpdateResult result = UpdaterRun(server.factory(), report, clock).run(allSteps(files, image));
    EXPECT_EQ(result.code, UpdateResult::Code::Success) << result.text.toStdString();
    ASSERT_EQ(server.limitsSeen.size(), 4);
    for (const TftpClient::Limits &limits : server.limitsSeen) {
        EXPECT_EQ(limits.totalMs, TftpClient::Limits{}.totalMs);
        EXPECT_EQ(limits.noAnswerMs, TftpClient::Limits{}.noAnswerMs);
    }
}

// The real client against a port that never answers: its silence is cut to what is
// left of a short run, and the result says which step ran out of time.
TEST(UpdaterDeadline, ASilentServerStopsTheRunAtItsLimit) {
    SilentServer silent;
    QTemporaryDir files;
    UpdaterRequest request = allSteps(files, QByteArray(4096, 'i'));
    request.port = silent.port();
    SilentReport report;
    QElapsedTimer timer;
    timer.start();
    const UpdateResult result = runUpdate(request, report, 2000);
    EXPECT_EQ(result.code, UpdateResult::Code::StepFailed);
    // Silence and the transfer's own limit end at the same moment; either may say so.
    EXPECT_TRUE(result.text.startsWith("Write firmware ran out of time: the whole update has to end within 2 s ("))
        << result.text.toStdString();
    EXPECT_TRUE(result.text.endsWith("; Write firmware: 0 of 4096 bytes confirmed)")) << result.text.toStdString();
    EXPECT_GE(timer.elapsed(), 1900);
    EXPECT_LT(timer.elapsed(), 3500);
}

} // namespace
