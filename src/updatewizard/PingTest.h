#pragma once

#include "base/Services.h"

#include <QString>
#include <functional>

// The echo test of the Update Device wizard: attempts until two replies have
// arrived or ten seconds have passed; only the last attempt decides.
class PingTest {
public:
    // NotOneDevice: four octets, but a broadcast, group or reserved address.
    enum class Outcome { Found, NotFound, CannotSend, NotPermitted, NotOneDevice };

    static constexpr int Reply_Wait_Ms = 400;
    static constexpr int Overall_Ms = 10000;
    static constexpr int Step_Ms = 10;

    struct Hooks {
        // The address text, built again before every attempt from what the fields hold then.
        std::function<QString()> address;
        // Runs between attempts so the window repaints and takes input.
        std::function<void()> processMessages;
        // Told the outcome of every attempt that could be sent.
        std::function<void(EchoResult)> reply;
        // Asked after every attempt; true ends the test there (the window is closing).
        std::function<bool()> stopRequested;
    };

    // The text-table index of an outcome's words, for the wizard and the command-line tool alike.
    static int resultText(Outcome outcome);

    PingTest(IPinger &pinger, IClock &clock) : m_pinger(pinger), m_clock(clock) {}

    Outcome run(const Hooks &hooks);
    // Echo requests made by the last run.
    int attempts() const { return m_attempts; }

private:
    IPinger &m_pinger;
    IClock &m_clock;
    int m_attempts = 0;
};
