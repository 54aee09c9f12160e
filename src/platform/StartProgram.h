#pragma once

#include "base/Services.h"

#include <QStringList>

// Starts a program file directly (never through a shell) and waits, without
// running the event loop, until it ends or the wait limit has passed. The program
// is never killed: one still running at the limit is left to run on (on POSIX it
// is reaped in the background when it ends, so it leaves no zombie). The system
// part lives in platform/<system>/StartProgram.cpp: posix_spawn on POSIX, where
// the parameters are split here as the Windows command line would be; on
// Windows the command line goes to the program as given and its own C run-time
// splits it.
class StartProgram : public IProgramStarter {
public:
    static constexpr int Wait_Limit_Ms = 150000;
    static constexpr int Step_Ms = 10;

    explicit StartProgram(int waitLimitMs = Wait_Limit_Ms) : m_waitLimitMs(waitLimitMs) {}

    // A program that is missing or cannot be started throws a CqError naming the
    // file and the reason at once, so that the user never believes it ran.
    void startAndWait(const QString &program, const QString &parameters) override;

    // The process id of the last program started, or -1 when none could be.
    qint64 lastProcessId() const { return m_lastProcessId; }

    // Splits a parameter string into arguments as the Windows command line does:
    // blanks separate them and double quotes group blanks into one argument.
    static QStringList splitParameters(const QString &parameters);

    // The message for a program that could not be started, with the system's
    // reason; a missing file is named as such whatever the system said.
    static QString startFailureText(const QString &program, const QString &reason);

private:
    int m_waitLimitMs;
    qint64 m_lastProcessId = -1;
};
