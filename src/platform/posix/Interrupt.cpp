// SIGINT and SIGTERM on POSIX through sigaction. The handler only touches a
// lock-free atomic and calls _exit, both async-signal-safe; the long work polls
// the flag, so no self-pipe is needed.
#include "platform/Interrupt.h"

#include <csignal>
#include <unistd.h>

namespace {

// A signal handler is given no context, so the flag it sets must live at file
// scope: the one mutable static of this piece. Only the handler and the
// catcher's constructor write it.
std::atomic<bool> s_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler needs a lock-free flag");

InterruptEvent eventOf(int signal) {
    return signal == SIGINT ? InterruptEvent::Interrupt : InterruptEvent::Terminate;
}

extern "C" void onSignal(int signal) {
    const bool already = s_requested.exchange(true);
    if (interruptResponse(eventOf(signal), already) == InterruptResponse::EndNow)
        _exit(Interrupted_Exit_Code);
}

constexpr int Caught[] = {SIGINT, SIGTERM};

} // namespace

struct InterruptCatcher::Saved {
    struct sigaction previous[std::size(Caught)];
};

InterruptCatcher::InterruptCatcher() : m_saved(std::make_unique<Saved>()) {
    s_requested.store(false);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : Caught)
        sigaddset(&action.sa_mask, signal);
    // Waits that the flag ends are bounded anyway; restarting keeps the rest of the program unaware.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Caught); ++i)
        sigaction(Caught[i], &action, &m_saved->previous[i]);
}

InterruptCatcher::~InterruptCatcher() {
    for (size_t i = 0; i < std::size(Caught); ++i)
        sigaction(Caught[i], &m_saved->previous[i], nullptr);
}

const std::atomic<bool> &InterruptCatcher::flag() const {
    return s_requested;
}
