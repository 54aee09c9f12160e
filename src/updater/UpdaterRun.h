#pragma once

#include "base/Services.h"
#include "platform/SteadyClock.h"
#include "platform/TftpClient.h"
#include "updater/UpdaterArguments.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>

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

// The client for one transfer, within the limits given.
using TftpWithin = std::function<std::unique_ptr<ITftp>(const TftpClient::Limits &limits)>;

// Runs the requested steps in order over TFTP: write the firmware image as
// sim40311.sim, read it back and compare, then the same for the configuration
// image as bank.bin. Every local file a step needs is opened before anything is
// sent, so a missing file sends nothing; the first failing step stops the rest.
// The whole run ends within its run limit: each transfer's limits are clipped to
// what is left, and a step that runs out of it says so.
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
    // The configurator waits 150 s for the updater; the run ends well before, so
    // that it never stops waiting while the converter is still being written.
    static constexpr int Run_Limit_Ms = 140000;
    // A run through one stand-in client (the command-line tool's) is bounded by
    // that client's own limits only: no configurator waits for it.
    static constexpr int No_Run_Limit_Ms = std::numeric_limits<int>::max();
    // Less than this left, and no further step is started.
    static constexpr int Min_Step_Ms = 1000;

    // Each transfer through its own client from tftpWithin; time from clock. The
    // cancel flag of limits is the one the transfers poll, and the run too.
    UpdaterRun(TftpWithin tftpWithin, IUpdateReport &report, IClock &clock, int runLimitMs = Run_Limit_Ms,
               const TftpClient::Limits &limits = {});
    // Every transfer through one stand-in client, which keeps its own limits, with
    // no run limit; cancel is the flag that client polls too.
    UpdaterRun(ITftp &tftp, IUpdateReport &report, const std::atomic<bool> *cancel = nullptr);
    ~UpdaterRun();

    UpdateResult run(const UpdaterRequest &request);
    // A read-back that ended short, or broke off after the server had sent
    // something, with no wrong byte seen: on a lossy line such a read is made again.
    static bool endedEarly(const TftpOutcome &outcome, qint64 received, qint64 expected);

    // The remote file of a step.
    static QString remoteName(UpdateStep step);
    // A plain description of a step, for its row and its lines.
    static QString title(UpdateStep step);

private:
    struct LocalImage;
    QString runStep(UpdateStep step, LocalImage &image);
    qint64 msLeft() const;
    std::unique_ptr<ITftp> transferClient();
    QString outOfTimeText(UpdateStep step, const QString &why) const;
    static QString failureText(UpdateStep step, const TftpOutcome &outcome, qint64 total);
    // The result of a cancelled transfer; marks the step cut.
    QString cutText(const TftpOutcome &outcome, qint64 total);
    void setState(UpdateStep step, StepState state);
    void skipWaiting();
    UpdateResult fail(UpdateStep step, const QString &why);
    UpdateResult interrupt(UpdateStep step, const QString &why);
    bool cancelled() const { return m_cancel && m_cancel->load(); }
    static QString successText(const UpdaterRequest &request);

    SteadyClock m_steadyClock;
    TftpWithin m_tftpWithin;
    IUpdateReport &m_report;
    IClock &m_clock;
    int m_runLimitMs;
    TftpClient::Limits m_limits;
    qint64 m_startMs = 0;
    const std::atomic<bool> *m_cancel;
    std::array<StepState, Update_Step_Count> m_states{};
    bool m_suspect = false; // the write just run may have been cut on the server
    bool m_cut = false;     // the transfer just run was cancelled
};

// One run of the request against its server through the real TFTP client,
// ended within runLimitMs.
UpdateResult runUpdate(const UpdaterRequest &request, IUpdateReport &report, int runLimitMs = UpdaterRun::Run_Limit_Ms);

// The first offset at which received differs from expected (a shorter or longer
// received counts as differing at the end of the shorter one), or -1.
qint64 firstDifference(const QByteArray &expected, const QByteArray &received);

// The result line of a read-back that did not match.
QString differsText(qint64 offset);

// The word of a run or converter the user stopped, for rows and reports.
QString interruptedWord();
