#pragma once

#include "platform/TftpClient.h"
#include "updater/UpdaterArguments.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>

// Interrupted: the user stopped the run during the step (a transfer cut, the
// server told); distinct from a failure of the converter or the line.
enum class StepState { Waiting, Running, Done, Skipped, Failed, Interrupted };

// Where a run reports what it does; the window and the console both listen.
class IUpdateReport {
public:
    virtual ~IUpdateReport() = default;
    virtual void stepState(UpdateStep step, StepState state) = 0;
    virtual void progress(UpdateStep step, qint64 done, qint64 total) = 0;
};

struct UpdateResult {
    enum class Code { Success = 0, StepFailed = 1, BadCommandLine = 2, Interrupted = 130 };
    Code code = Code::Success;
    QString text;
};

// Runs the requested steps in order over TFTP: write the firmware image as
// sim40311.sim, read it back and compare, then the same for the configuration
// image as bank.bin. Every local file a step needs is opened before anything is
// sent, so a missing file sends nothing; the first failing step stops the rest.
// A write the client reports suspect is read back even where that was not asked.
// A set cancel flag starts no further step; the transfer it cut (the client
// tells the server) leaves its step Interrupted and the run's code Interrupted.
class UpdaterRun {
public:
    static constexpr qint64 Max_Image_Bytes = 32 * 1024 * 1024;
    // A read-back cut short on the wire is read again, up to this many reads in
    // all, none started once the step has run this long.
    static constexpr int Max_Read_Attempts = 3;
    static constexpr int Read_Again_Within_Ms = 20000;

    // cancel is the flag the transfers poll too (TftpClient::Limits::cancel).
    UpdaterRun(ITftp &tftp, IUpdateReport &report, const std::atomic<bool> *cancel = nullptr);
    ~UpdaterRun();

    UpdateResult run(const UpdaterRequest &request);

    // The remote file of a step.
    static QString remoteName(UpdateStep step);
    // A plain description of a step, for its row and its lines.
    static QString title(UpdateStep step);

private:
    struct LocalImage;
    QString runStep(UpdateStep step, LocalImage &image);
    static QString failureText(UpdateStep step, const TftpOutcome &outcome, qint64 total);
    // The result of a cancelled transfer; marks the step cut.
    QString cutText(const TftpOutcome &outcome, qint64 total);
    void setState(UpdateStep step, StepState state);
    void skipWaiting();
    UpdateResult fail(UpdateStep step, const QString &why);
    UpdateResult interrupt(UpdateStep step, const QString &why);
    bool cancelled() const { return m_cancel && m_cancel->load(); }
    static QString successText(const UpdaterRequest &request);

    ITftp &m_tftp;
    IUpdateReport &m_report;
    const std::atomic<bool> *m_cancel;
    std::array<StepState, Update_Step_Count> m_states{};
    bool m_suspect = false; // the write just run may have been cut on the server
    bool m_cut = false;     // the transfer just run was cancelled
};

// One run of the request against its server through the real TFTP client.
UpdateResult runUpdate(const UpdaterRequest &request, IUpdateReport &report);

// The first offset at which received differs from expected (a shorter or longer
// received counts as differing at the end of the shorter one), or -1.
qint64 firstDifference(const QByteArray &expected, const QByteArray &received);

// The result line of a read-back that did not match.
QString differsText(qint64 offset);

// The word of a run or converter the user stopped, for rows and reports.
QString interruptedWord();
