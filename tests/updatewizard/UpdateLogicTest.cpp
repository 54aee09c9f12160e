/*
 * Table-driven tests for three pieces of the updater: the echo test that looks for a converter,
 * the splitting of a typed IP address, and the parameter string given to the updater program. The
 * echo tests run on a manual clock shared with a scripted pinger, so ten seconds of waiting pass
 * without real time. The other two call plain functions and compare the returned text exactly.
 */
#include "UpdateFakes.h"
#include "updatewizard/AddressFields.h"
#include "updatewizard/PingTest.h"
#include "updatewizard/UpdaterCommand.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using R = EchoResult;
using O = PingTest::Outcome;

struct PingCase {
    const char *what;
    // Results handed out in order. The last one repeats once the rest are used up, so a lone Reply
    // is enough for the two replies that Found needs.
    QList<R> script;
    O outcome;
    // A range, because a run that ends on time may need one attempt more when an early reply used
    // less of the ten seconds.
    int minAttempts;
    int maxAttempts;
};

TEST(PingTestRun, TwoRepliesOrTenSecondsAndTheLastAttemptDecides) {
    const PingCase cases[] = {
        {"answers every echo", {R::Reply}, O::Found, 2, 2},
        {"replies need not be consecutive", {R::Reply, R::NoReply, R::Reply}, O::Found, 3, 3},
        {"answered once, then silent", {R::Reply, R::NoReply}, O::NotFound, 25, 26},
        {"no converter", {R::NoReply}, O::NotFound, 25, 26},
        {"cannot send", {R::CannotSend}, O::CannotSend, 1, 1},
        {"cannot send after a reply", {R::Reply, R::CannotSend}, O::CannotSend, 2, 2},
        {"no ICMP socket allowed", {R::NotPermitted}, O::NotPermitted, 1, 1},
    };
    for (const PingCase &c : cases) {
        ManualClock clock;
        ScriptedPinger pinger(clock);
        // Queued before run(), which takes one result per attempt.
        for (R r : c.script)
            pinger.script.enqueue(r);
        int processed = 0;
        QList<R> replies;
        PingTest test(pinger, clock);
        const qint64 start = clock.now;
        const O outcome = test.run(
            {[] { return QStringLiteral("127.0.0.1"); }, [&] { ++processed; }, [&](R r) { replies.append(r); }, {}});
        EXPECT_EQ(outcome, c.outcome) << c.what;
        EXPECT_GE(test.attempts(), c.minAttempts) << c.what;
        EXPECT_LE(test.attempts(), c.maxAttempts) << c.what;
        // An attempt that could not be sent is counted in attempts() but ends the run before the
        // callbacks and the 10 ms pause. Reply then CannotSend gives attempts 2, sent 1 and slept
        // 10.
        const int sent = test.attempts() - (outcome == O::CannotSend || outcome == O::NotPermitted ? 1 : 0);
        EXPECT_EQ(processed, sent) << c.what;
        EXPECT_EQ(replies.size(), sent) << c.what;
        EXPECT_EQ(clock.slept, 10 * sent) << c.what;
        // 24 attempts take about 9840 ms and 25 about 10250 ms, so the 25th is the first to pass
        // the limit.
        if (c.outcome == O::NotFound) { // about 410 ms per attempt for a little over ten seconds
            EXPECT_GT(clock.now - start, 10000) << c.what;
        }
    }
}

TEST(PingTestRun, BuildsTheAddressAgainForEveryAttempt) {
    ManualClock clock;
    ScriptedPinger pinger(clock);
    pinger.script.enqueue(R::Reply);
    int n = 0;
    PingTest test(pinger, clock);
    // The counter rises with each call, so the two addresses also prove one call per attempt. The
    // other three callbacks may be left empty.
    test.run({[&] { return QStringLiteral("127.0.0.%1").arg(++n); }, {}, {}, {}});
    EXPECT_EQ(pinger.addresses, QStringList({"127.0.0.1", "127.0.0.2"}));
}

TEST(PingTestRun, AStopAskedForEndsTheTestAfterTheCurrentAttempt) {
    ManualClock clock;
    ScriptedPinger pinger(clock);
    bool stop = false;
    PingTest test(pinger, clock);
    const O outcome =
        test.run({[] { return QStringLiteral("127.0.0.1"); }, [&] { stop = true; }, {}, [&] { return stop; }});
    // A stop has no outcome of its own and is reported as NotFound.
    EXPECT_EQ(outcome, O::NotFound);
    EXPECT_EQ(test.attempts(), 1);
}

TEST(ValidIp, SplitsAtTheFirstThreeDotsAndChecksTheRange) {
    struct Case {
        const char *ip;
        bool valid;
        // The parts as text: blanks around them are trimmed, but leading zeros stay, as in "002".
        QStringList parts;
    };
    // With only three dots split, "1.2.3.4.5" leaves "4.5" as the fourth part, which is refused as
    // a number.
    const Case cases[] = {
        {"192.168.2.205", true, {"192", "168", "2", "205"}},
        {" 192 . 168 .0. 5 ", true, {"192", "168", "0", "5"}},
        {"192.168.002.010", true, {"192", "168", "002", "010"}},
        {"0.0.0.0", true, {"0", "0", "0", "0"}},
        {"255.255.255.255", true, {"255", "255", "255", "255"}},
        {"192.168.1", false, {}},
        {"10.0.0.300", false, {}},
        {"1.2.3.4.5", false, {}},
        {"192..2.205", false, {}},
        {"a.b.c.d", false, {}},
        {"-1.0.0.0", false, {}},
        {"", false, {}},
        {"192168", false, {}},
    };
    for (const Case &c : cases) {
        QString p1, p2, p3, p4;
        EXPECT_EQ(Valid_IP(QLatin1String(c.ip), p1, p2, p3, p4), c.valid) << c.ip;
        // The parts are compared only for an accepted address; their content after a refusal is
        // left open.
        if (c.valid) {
            EXPECT_EQ(QStringList({p1, p2, p3, p4}), c.parts) << c.ip;
        }
    }
}

TEST(UpdaterCommandLine, EightTokensWithPlaceholdersAndQuotedPaths) {
    struct Case {
        const char *what;
        QString address;
        // Empty braces mean all four options on. An option that is off puts NO in its place, so
        // the later tokens keep their positions: {false, true, false, true} gives NO FR NO PR.
        UpdateOptions options;
        QString firmware;
        QString image;
        QString expected;
    };
    const Case cases[] = {
        {"all options",
         "192.168.2.205",
         {},
         "/p/MASTER/sim40311.sim",
         "/p/PROJECTS/Line3/bin/bank.bin",
         R"(192.168.2.205 2007 FW FR PW PR "/p/MASTER/sim40311.sim" "/p/PROJECTS/Line3/bin/bank.bin")"},
        {"none", "10.0.0.1", {false, false, false, false}, "/f", "/i", R"(10.0.0.1 2007 NO NO NO NO "/f" "/i")"},
        {"firmware only",
         "10.0.0.1",
         {true, false, false, false},
         "/f",
         "/i",
         R"(10.0.0.1 2007 FW NO NO NO "/f" "/i")"},
        {"blank in a field goes through",
         "192 .168.2.205",
         {},
         "/f",
         "/i",
         R"(192 .168.2.205 2007 FW FR PW PR "/f" "/i")"},
        {"blank in a path stays quoted",
         "1.2.3.4",
         {false, true, false, true},
         "/my cfg/MASTER/sim40311.sim",
         "/my cfg/PROJECTS/Line 3/bin/bank.bin",
         R"(1.2.3.4 2007 NO FR NO PR "/my cfg/MASTER/sim40311.sim" "/my cfg/PROJECTS/Line 3/bin/bank.bin")"},
    };
    // The paths go out as the system writes them, for the updater to open.
    for (const Case &c : cases)
        EXPECT_EQ(updaterParameters(c.address, c.options, c.firmware, c.image), QDir::toNativeSeparators(c.expected))
            << c.what;
}

} // namespace
