/*
 * Implements IClock with monotonic milliseconds and a sleep that blocks.
 */
#pragma once

#include "base/Services.h"

class SteadyClock : public IClock {
public:
    qint64 nowMs() override;
    void sleepMs(int ms) override;
};
