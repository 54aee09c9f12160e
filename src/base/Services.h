#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// The seams through which the program touches the user or the outside world,
// so that tests can stand in for them.

class IMessages {
public:
    virtual ~IMessages() = default;
    // Modal error box: error icon, one OK button.
    virtual void error(const QString &text) = 0;
    // Modal question box: question icon, Yes and No; true for Yes.
    virtual bool question(const QString &text) = 0;
};

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // Asks the desktop to open an address; a failure is ignored by callers.
    virtual void open(const QString &url) = 0;
};

// Monotonic time and sleeping, so that waits can be tested without waiting.
class IClock {
public:
    virtual ~IClock() = default;
    virtual qint64 nowMs() = 0;
    virtual void sleepMs(int ms) = 0;
};

// One ICMP echo attempt. NotPermitted: this computer lets the program open no
// ICMP socket at all, so no address can ever be tested.
enum class EchoResult { Reply, NoReply, CannotSend, NotPermitted };

class IPinger {
public:
    virtual ~IPinger() = default;
    // Sends one echo request to an IPv4 address and waits up to timeoutMs for its reply.
    virtual EchoResult echo(const QString &address, int timeoutMs) = 0;
};

// Starts an external program and waits for it (or for a time bound); never kills it.
class IProgramStarter {
public:
    virtual ~IProgramStarter() = default;
    // Throws a CqError naming the program and the reason when it cannot be started.
    virtual void startAndWait(const QString &program, const QString &parameters) = 0;
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // The body of a GET, or nothing on any failure.
    virtual std::optional<QByteArray> get(const QString &url) = 0;
};

// Asks the user for the name of a file to write.
class ISaveFileDialog {
public:
    virtual ~ISaveFileDialog() = default;
    // filter as the file dialog shows it, e.g. "Electronic Data Sheet (*.eds)";
    // suggestedName the name it proposes, none when empty; nothing when the
    // user cancels. The dialog does not ask about an existing file: the caller does.
    virtual std::optional<QString> savePath(const QString &filter, const QString &initialFolder,
                                            const QString &suggestedName) = 0;
};

// The local date and time, for what a written file records of its making.
class IWallClock {
public:
    virtual ~IWallClock() = default;
    virtual QDateTime now() = 0;
};

// Whether the program may create files in a folder (a read-only install may not).
class IFolderAccess {
public:
    virtual ~IFolderAccess() = default;
    virtual bool canWrite(const QString &folder) = 0;
};

struct Services {
    IMessages *messages = nullptr;
    IUrlOpener *urls = nullptr;
    IClock *clock = nullptr;
    IPinger *pinger = nullptr;
    IProgramStarter *programs = nullptr;
    IHttpClient *http = nullptr;
    ISaveFileDialog *saveDialogs = nullptr;
    IWallClock *wallClock = nullptr;
    // Not asked when null: every folder counts as writable.
    IFolderAccess *folders = nullptr;
};
