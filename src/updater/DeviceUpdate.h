#pragma once

#include "base/Services.h"
#include "platform/TftpClient.h"
#include "updater/StepLog.h"
#include "updater/UpdaterArguments.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

// The transfers to one converter, made afresh for every run so that runs on
// several threads share nothing; cancel (may be null) is the flag that ends a
// running transfer, the server told.
using TftpFactory =
    std::function<std::unique_ptr<ITftp>(quint32 address, quint16 port, const std::atomic<bool> *cancel)>;
// The real client with its usual limits.
TftpFactory tftpClientFactory();

// One converter and what it gets.
struct DeviceUpdateRequest {
    QString programFolder; // where the program's own files are, for the configuration's state
    QString folder;        // the configuration folder, absolute
    QString addressText;   // as the user wrote it; the echo test sends to it
    quint32 address = 0;   // first octet highest
    quint16 port = Update_Port;
    bool echo = true;
    QString firmware; // empty: the firmware steps are not run
};

// What a run is given rather than doing itself.
struct DeviceUpdateServices {
    IPinger &pinger;
    IClock &clock;
    TftpFactory tftp;
    IUpdateReport *progress = nullptr;          // told every step's state and progress
    std::function<void(const QString &)> phase; // told "echo test" as it starts
    // Set from any thread (the user's ^C): nothing more is started, the echo
    // test ends after its attempt, a running transfer is cut and its server told.
    const std::atomic<bool> *cancel = nullptr;
};

struct DeviceUpdateOutcome {
    // Interrupted: the cancel flag stopped it; nothing says the converter or the line is at fault.
    enum class Result { Ok, Failed, Interrupted };
    Result result = Result::Failed;
    // The updater's result line, or "<phase>: <why>" where it stopped
    // ("compile", "echo test", or a step's word); "not started" when the flag
    // was set before anything was done.
    QString message;
    std::array<StepLog::Entry, Update_Step_Count> steps{};
    bool ok() const { return result == Result::Ok; }
};

// The outcome of a converter whose turn never came: the run was interrupted first.
DeviceUpdateOutcome notStartedOutcome();

// Update Device for one converter without its windows: compile bin/bank.bin of
// the folder, run the echo test, then write the images and read them back.
// texts is the text table, for the echo test's words.
DeviceUpdateOutcome updateDevice(const DeviceUpdateRequest &request, const QStringList &texts,
                                 const DeviceUpdateServices &services);

// bank.bin read from a converter. A read cut short on the wire is read once
// more, as the configuration's read-back step does; no more than maxBytes are
// taken.
struct ImageReadBack {
    TftpOutcome outcome;
    QByteArray bytes;
};
ImageReadBack readConverterImage(ITftp &tftp, qint64 expectedBytes, qint64 maxBytes);
