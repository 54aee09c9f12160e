// Ctrl+C, Ctrl+Break and the console's close on Windows through
// SetConsoleCtrlHandler. The system calls the handler on a thread of its own; a
// close ends the process as soon as the handler returns (and ~5 s after the
// event at the latest), so that event is held until the catcher goes.
#include "platform/Interrupt.h"

#include <windows.h>

namespace {

// The handler is given no context, so what it shares with the catcher lives at
// file scope: the flag, and the event that lets a held close go.
struct Shared {
    std::atomic<bool> requested{false};
    std::atomic<HANDLE> finished{nullptr};
};
Shared s_shared;

InterruptEvent eventOf(DWORD type) {
    switch (type) {
    case CTRL_C_EVENT:
        return InterruptEvent::Interrupt;
    case CTRL_BREAK_EVENT:
        return InterruptEvent::Break;
    case CTRL_CLOSE_EVENT:
        return InterruptEvent::Close;
    default:
        return InterruptEvent::Other;
    }
}

BOOL WINAPI onControl(DWORD type) {
    const InterruptEvent event = eventOf(type);
    const bool already = event != InterruptEvent::Other && s_shared.requested.exchange(true);
    switch (interruptResponse(event, already)) {
    case InterruptResponse::PassOn:
        return FALSE;
    case InterruptResponse::Request:
        return TRUE;
    case InterruptResponse::RequestAndWait:
        if (const HANDLE finished = s_shared.finished.load())
            WaitForSingleObject(finished, Close_Grace_Ms);
        return TRUE;
    case InterruptResponse::EndNow:
        // At once, as _exit does on POSIX: no other thread's work is waited for.
        TerminateProcess(GetCurrentProcess(), Interrupted_Exit_Code);
    }
    return FALSE;
}

} // namespace

struct InterruptCatcher::Saved {
    HANDLE finished = nullptr;
};

InterruptCatcher::InterruptCatcher() : m_saved(std::make_unique<Saved>()) {
    s_shared.requested.store(false);
    m_saved->finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    s_shared.finished.store(m_saved->finished);
    SetConsoleCtrlHandler(onControl, TRUE);
}

InterruptCatcher::~InterruptCatcher() {
    SetConsoleCtrlHandler(onControl, FALSE);
    s_shared.finished.store(nullptr);
    // A held close may now let the process end. The event stays open: a
    // handler that has just read it may yet wait on it, and one handle for the
    // rest of the process costs nothing.
    if (m_saved->finished)
        SetEvent(m_saved->finished);
}

const std::atomic<bool> &InterruptCatcher::flag() const {
    return s_shared.requested;
}
