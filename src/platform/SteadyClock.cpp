/*
 * Reads a monotonic clock, so only differences between readings have meaning, not a single
 * reading.
 */
#include "platform/SteadyClock.h"

#include <chrono>
#include <thread>

qint64 SteadyClock::nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::sleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
