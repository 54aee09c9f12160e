#pragma once

#include "base/Services.h"

#include <QStringList>

// Starts a program file directly (never through a shell) and waits, without
// running the event loop, until it ends or the wait limit has passed. The program
// is never killed: one still running at the limit is left to run on and is
// reaped in the background when it ends, so it leaves no zombie.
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

    // The message for a program that could not be started with the given errno.
    static QString startFailureText(const QString &program, int error);

private:
    int m_waitLimitMs;
    qint64 m_lastProcessId = -1;
};
