// The rule every system's stop handler follows.
#include "platform/Interrupt.h"

#include <gtest/gtest.h>

TEST(InterruptRule, FirstRequestAsksSecondEndsCloseIsHeld) {
    using E = InterruptEvent;
    using R = InterruptResponse;
    const struct {
        E event;
        bool already;
        R response;
    } cases[] = {
        {E::Interrupt, false, R::Request},
        {E::Interrupt, true, R::EndNow},
        {E::Break, false, R::Request},
        {E::Break, true, R::EndNow},
        {E::Terminate, false, R::Request},
        {E::Terminate, true, R::EndNow},
        // The system ends the process once the handler returns: a close after a
        // ^C still waits for the table and the report.
        {E::Close, false, R::RequestAndWait},
        {E::Close, true, R::RequestAndWait},
        {E::Other, false, R::PassOn},
        {E::Other, true, R::PassOn},
    };
    for (const auto &c : cases)
        EXPECT_EQ(interruptResponse(c.event, c.already), c.response) << int(c.event) << " " << c.already;
    EXPECT_LT(Close_Grace_Ms, 5000);
}
