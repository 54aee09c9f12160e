#include "updater/UpdaterRun.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

bool isRead(UpdateStep step) {
    return step == UpdateStep::FirmwareRead || step == UpdateStep::ConfigurationRead;
}

bool isFirmware(UpdateStep step) {
    return step == UpdateStep::FirmwareWrite || step == UpdateStep::FirmwareRead;
}

} // namespace

// One local image: opened and measured before anything is sent, then read as
// the steps send and compare it, so that a large image costs neither the time
// nor the memory of reading it whole first. The open file stays the one that
// was measured even if a new version is saved over its name meanwhile (POSIX;
// Windows refuses such a save while the file is open).
struct UpdaterRun::LocalImage {
    QFile file;
    qint64 size = 0;
    QString why; // why a read failed

    bool open(const QString &path) {
        const QFileInfo info(path);
        if (!info.isFile()) {
            why = QStringLiteral("file missing: ") + path;
            return false;
        }
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            why = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
            return false;
        }
        size = file.size();
        if (size > UpdaterRun::Max_Image_Bytes) {
            why = QStringLiteral("file too large (over %1 bytes): %2").arg(UpdaterRun::Max_Image_Bytes).arg(path);
            return false;
        }
        return true;
    }
    // Up to max bytes from offset; fewer only at the end of the file, -1 when it cannot be read.
    qint64 read(qint64 offset, char *into, qint64 max) {
        if (file.pos() != offset && !file.seek(offset)) {
            why = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
            return -1;
        }
        qint64 got = 0;
        while (got < max) {
            const qint64 n = file.read(into + got, max - got);
            if (n < 0) {
                why = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
                return -1;
            }
            if (n == 0)
                break;
            got += n;
        }
        if (got < max && offset + got < size)
            why = QStringLiteral("%1 became shorter while it was sent").arg(file.fileName());
        return got;
    }
};

UpdaterRun::UpdaterRun(TftpWithin tftpWithin, IUpdateReport &report, IClock &clock, int runLimitMs,
                       const TftpClient::Limits &limits)
    : m_tftpWithin(std::move(tftpWithin)), m_report(report), m_clock(clock), m_runLimitMs(runLimitMs), m_limits(limits),
      m_cancel(limits.cancel) {}

namespace {

// Hands every transfer to one client the caller keeps.
class BorrowedTftp : public ITftp {
public:
    explicit BorrowedTftp(ITftp &tftp) : m_tftp(tftp) {}
    using ITftp::put;
    TftpOutcome put(const QString &remoteName, qint64 size, const TftpSource &source,
                    const TftpProgress &progress) override {
        return m_tftp.put(remoteName, size, source, progress);
    }
    TftpOutcome get(const QString &remoteName, const TftpSink &sink, const TftpProgress &progress) override {
        return m_tftp.get(remoteName, sink, progress);
    }

private:
    ITftp &m_tftp;
};

} // namespace

UpdaterRun::UpdaterRun(ITftp &tftp, IUpdateReport &report, const std::atomic<bool> *cancel)
    : m_tftpWithin([&tftp](const TftpClient::Limits &) { return std::make_unique<BorrowedTftp>(tftp); }),
      m_report(report), m_clock(m_steadyClock), m_runLimitMs(No_Run_Limit_Ms), m_cancel(cancel) {}

UpdaterRun::~UpdaterRun() = default;

qint64 firstDifference(const QByteArray &expected, const QByteArray &received) {
    const qint64 common = qMin(expected.size(), received.size());
    for (qint64 i = 0; i < common; ++i) {
        if (expected[i] != received[i])
            return i;
    }
    return expected.size() == received.size() ? -1 : common;
}

UpdateResult runUpdate(const UpdaterRequest &request, IUpdateReport &report, int runLimitMs) {
    SteadyClock clock;
    const TftpWithin tftpWithin = [&](const TftpClient::Limits &limits) {
        return std::make_unique<TftpClient>(request.address, request.port, limits);
    };
    return UpdaterRun(tftpWithin, report, clock, runLimitMs).run(request);
}

qint64 UpdaterRun::msLeft() const {
    return m_runLimitMs - (m_clock.nowMs() - m_startMs);
}

// A client whose transfer, silence included, cannot outlast the run.
std::unique_ptr<ITftp> UpdaterRun::transferClient() {
    TftpClient::Limits limits = m_limits;
    const int left = int(qBound<qint64>(0, msLeft(), qint64(m_runLimitMs)));
    limits.totalMs = qMin(limits.totalMs, left);
    limits.noAnswerMs = qMin(limits.noAnswerMs, left);
    return m_tftpWithin(limits);
}

QString UpdaterRun::outOfTimeText(UpdateStep step, const QString &why) const {
    return QStringLiteral("%1 ran out of time: the whole update has to end within %2 s (%3)")
        .arg(title(step))
        .arg(m_runLimitMs / 1000)
        .arg(why);
}

QString differsText(qint64 offset) {
    return QStringLiteral("read-back differs from the file at byte offset %1").arg(offset);
}

QString interruptedWord() {
    return QStringLiteral("interrupted");
}

QString UpdaterRun::remoteName(UpdateStep step) {
    return isFirmware(step) ? QStringLiteral("sim40311.sim") : QStringLiteral("bank.bin");
}

QString UpdaterRun::title(UpdateStep step) {
    static const char *const titles[Update_Step_Count] = {"Write firmware", "Verify firmware", "Write configuration",
                                                          "Verify configuration"};
    return QLatin1String(titles[size_t(step)]);
}

void UpdaterRun::setState(UpdateStep step, StepState state) {
    m_states[size_t(step)] = state;
    m_report.stepState(step, state);
}

void UpdaterRun::skipWaiting() {
    for (int i = 0; i < Update_Step_Count; ++i) {
        if (m_states[size_t(i)] == StepState::Waiting)
            setState(UpdateStep(i), StepState::Skipped);
    }
}

UpdateResult UpdaterRun::fail(UpdateStep step, const QString &why) {
    setState(step, StepState::Failed);
    skipWaiting();
    return {UpdateResult::Code::StepFailed, why};
}

UpdateResult UpdaterRun::interrupt(UpdateStep step, const QString &why) {
    setState(step, StepState::Interrupted);
    skipWaiting();
    return {UpdateResult::Code::Interrupted, why};
}

QString UpdaterRun::successText(const UpdaterRequest &request) {
    if (std::none_of(request.steps.begin(), request.steps.end(), [](bool on) { return on; }))
        return QStringLiteral("Nothing to do: every step is NO");
    const bool verified =
        (!request.wants(UpdateStep::FirmwareWrite) || request.wants(UpdateStep::FirmwareRead)) &&
        (!request.wants(UpdateStep::ConfigurationWrite) || request.wants(UpdateStep::ConfigurationRead));
    return verified ? QStringLiteral("Update completed and verified")
                    : QStringLiteral("Update completed; not every written file was read back");
}

UpdateResult UpdaterRun::run(const UpdaterRequest &request) {
    m_startMs = m_clock.nowMs();
    m_states.fill(StepState::Waiting);
    std::unique_ptr<LocalImage> images[2];
    for (int i = 0; i < Update_Step_Count; ++i) {
        const auto step = UpdateStep(i);
        const int which = isFirmware(step) ? 0 : 1;
        if (!request.wants(step) || images[which])
            continue;
        images[which] = std::make_unique<LocalImage>();
        if (!images[which]->open(which == 0 ? request.firmwareImage : request.configurationImage))
            return fail(step, images[which]->why);
    }
    // A write that the server may have cut is read back whether or not that was asked.
    UpdaterRequest done = request;
    for (int i = 0; i < Update_Step_Count; ++i) {
        const auto step = UpdateStep(i);
        if (!done.wants(step)) {
            setState(step, StepState::Skipped);
            continue;
        }
        if (cancelled())
            return interrupt(step, interruptedWord());
        if (msLeft() < Min_Step_Ms)
            return fail(step, outOfTimeText(step, QStringLiteral("not started")));
        setState(step, StepState::Running);
        m_suspect = false;
        m_cut = false;
        const QString failure = runStep(step, *images[isFirmware(step) ? 0 : 1]);
        if (m_cut)
            return interrupt(step, failure);
        if (!failure.isEmpty())
            return fail(step, msLeft() <= 0 ? outOfTimeText(step, failure) : failure);
        setState(step, StepState::Done);
        if (m_suspect)
            done.steps[size_t(i) + 1] = true;
    }
    return {UpdateResult::Code::Success, successText(done)};
}

QString UpdaterRun::failureText(UpdateStep step, const TftpOutcome &outcome, qint64 total) {
    // A transfer cut on the wire says how far it had got; a refusal speaks for itself.
    if (outcome.kind != TftpOutcome::Kind::NoAnswer && outcome.kind != TftpOutcome::Kind::Failed)
        return outcome.text;
    return QStringLiteral("%1; %2: %3 of %4 bytes confirmed")
        .arg(outcome.text, title(step))
        .arg(outcome.confirmed)
        .arg(total);
}

QString UpdaterRun::cutText(const TftpOutcome &outcome, qint64 total) {
    m_cut = true;
    return QStringLiteral("%1 after %2 of %3 bytes").arg(interruptedWord()).arg(outcome.confirmed).arg(total);
}

bool UpdaterRun::endedEarly(const TftpOutcome &outcome, qint64 received, qint64 expected) {
    return (outcome.ok() && received < expected) ||
           ((outcome.kind == TftpOutcome::Kind::NoAnswer || outcome.kind == TftpOutcome::Kind::Failed) && received > 0);
}

QString UpdaterRun::runStep(UpdateStep step, LocalImage &image) {
    const TftpProgress progress = [&](qint64 done, qint64 total) { m_report.progress(step, done, total); };
    image.why.clear();
    if (!isRead(step)) {
        const TftpSource source = [&](qint64 offset, char *into, qint64 max) { return image.read(offset, into, max); };
        const TftpOutcome outcome = transferClient()->put(remoteName(step), image.size, source, progress);
        m_suspect = outcome.suspect;
        if (outcome.kind == TftpOutcome::Kind::Cancelled)
            return cutText(outcome, image.size);
        if (outcome.ok())
            return QString();
        return image.why.isEmpty() ? failureText(step, outcome, image.size) : image.why;
    }
    // Compared as it arrives, so a wrong file stops at its first difference. A
    // read that ended short or broke off after the server had answered, with no
    // wrong byte seen, is read again: on a lossy line a read can end early.
    const qint64 stepStart = m_clock.nowMs();
    QByteArray expected;
    for (int attempt = 1;; ++attempt) {
        qint64 received = 0;
        qint64 difference = -1;
        const TftpSink sink = [&](const char *data, qint64 size) {
            // The file's bytes at this place; past its end there are none, so a longer read-back differs there.
            const qint64 wanted = qBound<qint64>(0, image.size - received, size);
            expected.resize(wanted);
            const qint64 got = image.read(received, expected.data(), wanted);
            if (got != wanted)
                return false;
            const qint64 at = firstDifference(expected, QByteArray::fromRawData(data, qsizetype(size)));
            if (at >= 0)
                difference = received + at;
            received += size;
            return at < 0;
        };
        const TftpOutcome outcome = transferClient()->get(remoteName(step), sink, progress);
        if (outcome.kind == TftpOutcome::Kind::Cancelled)
            return cutText(outcome, image.size);
        if (!image.why.isEmpty())
            return image.why;
        if (difference >= 0)
            return differsText(difference);
        if (outcome.ok() && received == image.size)
            return QString();
        if (!endedEarly(outcome, received, image.size) || attempt >= Max_Read_Attempts ||
            m_clock.nowMs() - stepStart >= Read_Again_Within_Ms || msLeft() < Min_Step_Ms)
            return outcome.ok() ? differsText(received) : failureText(step, outcome, image.size);
        // The read would be made again, but the user stopped the run.
        if (cancelled())
            return cutText({TftpOutcome::Kind::Cancelled, QString(), received}, image.size);
    }
}
