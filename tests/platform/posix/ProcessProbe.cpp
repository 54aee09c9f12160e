#include "ProcessProbe.h"

#include <cerrno>
#include <csignal>

// A zombie still takes signal 0; only a reaped process is gone.
bool processEnded(qint64 pid) {
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}
