#pragma once

#include <atomic>
#include <memory>

// What the user does to stop a console program, as each system delivers it.
enum class InterruptEvent {
    Interrupt, // ^C (SIGINT; CTRL_C_EVENT)
    Break,     // Ctrl+Break (CTRL_BREAK_EVENT)
    Terminate, // SIGTERM: a service manager or kill asking politely
    Close,     // the console window is closed (CTRL_CLOSE_EVENT): the process ends ~5 s later whatever it does
    Other,     // log-off, shutdown and the like: not ours to answer
};

// What the handler does with an event.
enum class InterruptResponse {
    PassOn,         // leave it to the system's default
    Request,        // set the flag and return: the program finishes in its own time
    RequestAndWait, // set the flag and hold the event until the program has finished (or its grace is nearly over)
    EndNow,         // end the process at once with Interrupted_Exit_Code
};

// The exit code of a program ended by the user, as shells give it for ^C.
constexpr int Interrupted_Exit_Code = 130;
// How long a close event is held for the program to finish: inside the ~5 s the system allows.
constexpr int Close_Grace_Ms = 4500;

// The one rule both systems follow: the first request asks the program to
// finish; a second ^C, Ctrl+Break or SIGTERM ends it at once. A close is always
// held, since the system ends the process as soon as the handler returns.
InterruptResponse interruptResponse(InterruptEvent event, bool alreadyRequested);

// Catches the user's stop requests for as long as it lives (one at a time in a
// process) and puts them into a flag that long work polls; restores the
// previous handling when it goes, and lets a held close event go on then.
class InterruptCatcher {
public:
    InterruptCatcher();
    ~InterruptCatcher();
    InterruptCatcher(const InterruptCatcher &) = delete;
    InterruptCatcher &operator=(const InterruptCatcher &) = delete;

    // Set once the user asked to stop; safe to read from any thread.
    const std::atomic<bool> &flag() const;
    bool requested() const { return flag().load(); }

private:
    struct Saved; // the handling it replaced
    std::unique_ptr<Saved> m_saved;
};
