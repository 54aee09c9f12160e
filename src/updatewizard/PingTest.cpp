#include "updatewizard/PingTest.h"

#include "updater/ConverterAddress.h"
#include "updatewizard/AddressFields.h"

PingTest::Outcome PingTest::run(const Hooks &hooks) {
    // 0 = nothing recorded yet, 1 = the latest attempt got a reply, 2 = it did not.
    int ping = 0;
    int successes = 0;
    m_attempts = 0;
    const qint64 t0 = m_clock.nowMs();
    do {
        // An echo to a broadcast or group address asks every device that
        // listens, and the updater refuses such an address: nothing is sent to it.
        const QString address = hooks.address();
        QString ip1, ip2, ip3, ip4;
        if (Valid_IP(address, ip1, ip2, ip3, ip4) && !ConverterAddress::parse(address).address)
            return Outcome::NotOneDevice;
        const EchoResult result = m_pinger.echo(address, Reply_Wait_Ms);
        ++m_attempts;
        if (result == EchoResult::CannotSend)
            return Outcome::CannotSend;
        if (result == EchoResult::NotPermitted)
            return Outcome::NotPermitted;
        ping = result == EchoResult::Reply ? 1 : 2;
        if (hooks.reply)
            hooks.reply(result);
        // The echo waits for its own reply, so one pause per attempt is all the window needs.
        m_clock.sleepMs(Step_Ms);
        if (hooks.processMessages)
            hooks.processMessages();
        if (ping == 1)
            ++successes;
    } while (successes < 2 && m_clock.nowMs() - t0 <= Overall_Ms && !(hooks.stopRequested && hooks.stopRequested()));
    return ping == 1 ? Outcome::Found : Outcome::NotFound;
}

int PingTest::resultText(Outcome outcome) {
    switch (outcome) {
    case Outcome::Found:
        return 1712;
    case Outcome::NotFound:
        return 1713;
    case Outcome::CannotSend:
        return 1714;
    case Outcome::NotPermitted:
        return 1716;
    case Outcome::NotOneDevice:
        return 1717;
    }
    return 1714;
}
