#pragma once

#include "base/Services.h"

#include <QQueue>
#include <QStringList>
#include <functional>

// Time that moves only when told to.
class ManualClock : public IClock {
public:
    qint64 nowMs() override { return now; }
    void sleepMs(int ms) override {
        now += ms;
        slept += ms;
    }
    qint64 now = 100000;
    qint64 slept = 0;
};

// Answers echo requests from a script; the last entry repeats. A request without
// a reply costs the whole wait on the manual clock, as a real one would.
class ScriptedPinger : public IPinger {
public:
    explicit ScriptedPinger(ManualClock &clock) : m_clock(clock) {}
    EchoResult echo(const QString &address, int timeoutMs) override {
        addresses.append(address);
        if (duringEcho)
            duringEcho();
        const EchoResult r =
            script.size() > 1 ? script.dequeue() : (script.isEmpty() ? EchoResult::NoReply : script.head());
        m_clock.now += r == EchoResult::Reply ? roundTripMs : (r == EchoResult::NoReply ? timeoutMs : 0);
        return r;
    }
    QQueue<EchoResult> script;
    QStringList addresses;
    int roundTripMs = 1;
    // Runs inside every attempt, as the user's clicks do while a real echo waits.
    std::function<void()> duringEcho;

private:
    ManualClock &m_clock;
};

class RecordingStarter : public IProgramStarter {
public:
    void startAndWait(const QString &program, const QString &commandLine) override {
        programs.append(program);
        parameters.append(commandLine);
    }
    QStringList programs;
    QStringList parameters;
};
