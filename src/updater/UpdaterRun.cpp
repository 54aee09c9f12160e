#include "updater/UpdaterRun.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

bool isRead(UpdateStep step) {
    return step == UpdateStep::FirmwareRead || step == UpdateStep::ConfigurationRead;
}

bool isFirmware(UpdateStep step) {
    return step == UpdateStep::FirmwareWrite || step == UpdateStep::FirmwareRead;
}

// The whole file, or the reason it cannot be had.
std::optional<QByteArray> readImage(const QString &path, QString &why) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        why = QStringLiteral("file missing: ") + path;
        return std::nullopt;
    }
    if (info.size() > UpdaterRun::Max_Image_Bytes) {
        why = QStringLiteral("file too large (over %1 bytes): %2").arg(UpdaterRun::Max_Image_Bytes).arg(path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

qint64 firstDifference(const QByteArray &expected, const QByteArray &received) {
    const qint64 common = qMin(expected.size(), received.size());
    for (qint64 i = 0; i < common; ++i) {
        if (expected[i] != received[i])
            return i;
    }
    return expected.size() == received.size() ? -1 : common;
}

UpdateResult runUpdate(const UpdaterRequest &request, IUpdateReport &report) {
    TftpClient tftp(request.address, request.port);
    return UpdaterRun(tftp, report).run(request);
}

QString differsText(qint64 offset) {
    return QStringLiteral("read-back differs from the file at byte offset %1").arg(offset);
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
    m_states.fill(StepState::Waiting);
    QByteArray images[2];
    for (int i = 0; i < Update_Step_Count; ++i) {
        const auto step = UpdateStep(i);
        const int which = isFirmware(step) ? 0 : 1;
        if (!request.wants(step) || !images[which].isNull())
            continue;
        QString why;
        const std::optional<QByteArray> image =
            readImage(which == 0 ? request.firmwareImage : request.configurationImage, why);
        if (!image)
            return fail(step, why);
        // An empty file still counts as read.
        images[which] = image->isNull() ? QByteArray("") : *image;
    }
    for (int i = 0; i < Update_Step_Count; ++i) {
        const auto step = UpdateStep(i);
        if (!request.wants(step)) {
            setState(step, StepState::Skipped);
            continue;
        }
        setState(step, StepState::Running);
        const QString failure = runStep(step, images[isFirmware(step) ? 0 : 1]);
        if (!failure.isEmpty())
            return fail(step, failure);
        setState(step, StepState::Done);
    }
    return {UpdateResult::Code::Success, successText(request)};
}

QString UpdaterRun::runStep(UpdateStep step, const QByteArray &image) {
    const TftpProgress progress = [&](qint64 done, qint64 total) { m_report.progress(step, done, total); };
    if (!isRead(step)) {
        const TftpOutcome outcome = m_tftp.put(remoteName(step), image, progress);
        return outcome.ok() ? QString() : outcome.text;
    }
    // Compared as it arrives, so a wrong file stops at its first difference.
    qint64 received = 0;
    qint64 difference = -1;
    const TftpSink sink = [&](const char *data, qint64 size) {
        const QByteArray piece = QByteArray::fromRawData(data, qsizetype(size));
        const QByteArray expected = image.mid(received, size);
        const qint64 at = firstDifference(expected, piece);
        if (at >= 0)
            difference = received + at;
        received += size;
        return at < 0;
    };
    const TftpOutcome outcome = m_tftp.get(remoteName(step), sink, progress);
    if (difference >= 0)
        return differsText(difference);
    if (!outcome.ok())
        return outcome.text;
    return received == image.size() ? QString() : differsText(received);
}
