// SIGINT and SIGTERM as the catcher takes them: the first sets the flag and the
// process goes on, a second ends it with 130, and the handling before it is back
// when it goes.
#include "platform/Interrupt.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

volatile std::sig_atomic_t s_earlier = 0;
extern "C" void earlierHandler(int) {
    s_earlier = 1;
}

class InterruptSignal : public testing::TestWithParam<int> {};

TEST_P(InterruptSignal, FirstSetsTheFlagAndTheEarlierHandlerComesBack) {
    const int signal = GetParam();
    struct sigaction earlier {};
    earlier.sa_handler = earlierHandler;
    sigemptyset(&earlier.sa_mask);
    struct sigaction before {};
    ASSERT_EQ(sigaction(signal, &earlier, &before), 0);
    s_earlier = 0;
    {
        const InterruptCatcher catcher;
        EXPECT_FALSE(catcher.requested());
        ASSERT_EQ(raise(signal), 0);
        EXPECT_TRUE(catcher.requested());
        EXPECT_EQ(s_earlier, 0);
    }
    ASSERT_EQ(raise(signal), 0);
    EXPECT_EQ(s_earlier, 1);
    // A new catcher starts unset.
    {
        const InterruptCatcher catcher;
        EXPECT_FALSE(catcher.requested());
    }
    sigaction(signal, &before, nullptr);
}

TEST_P(InterruptSignal, SecondEndsTheProcessAtOnceWith130) {
    const int signal = GetParam();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const InterruptCatcher catcher;
            raise(signal);
            raise(signal);
            std::exit(3); // not reached
        },
        testing::ExitedWithCode(Interrupted_Exit_Code), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptSignal, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int> &p) {
                             return std::string(p.param == SIGINT ? "SIGINT" : "SIGTERM");
                         });

} // namespace
