// Starting the updater on POSIX: posix_spawn with the parameters split as the
// Windows command line would split them, waitpid polling up to the limit, and a
// background reaper for a program that outlives it.
#include "platform/StartProgram.h"

#include "base/CqError.h"

#include <QFile>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace {

// The child starts in its own process group, with default signal handling and
// nothing blocked, so it does not inherit the configurator's signal set-up and
// a Ctrl+C aimed at the configurator does not reach it.
class SpawnAttributes {
public:
    SpawnAttributes() {
        posix_spawnattr_init(&m_attr);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&m_attr, &none);
        posix_spawnattr_setsigdefault(&m_attr, &all);
        posix_spawnattr_setpgroup(&m_attr, 0);
        posix_spawnattr_setflags(&m_attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attr); }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
    const posix_spawnattr_t *get() const { return &m_attr; }

private:
    posix_spawnattr_t m_attr;
};

// True once the child has ended and been reaped (or was reaped by someone else).
bool reaped(pid_t pid) {
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return true;
        if (r == 0)
            return false;
        if (errno != EINTR)
            return true; // ECHILD: not ours to wait for any more
    }
}

// A program still running at the wait limit keeps running; this thread waits for
// its end so that it does not stay behind as a zombie.
void reapInBackground(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

void StartProgram::startAndWait(const QString &program, const QString &parameters) {
    m_lastProcessId = -1;
    const QByteArray path = QFile::encodeName(program);
    std::vector<QByteArray> storage{path};
    for (const QString &argument : splitParameters(parameters))
        storage.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    const SpawnAttributes attributes;
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, path.constData(), nullptr, attributes.get(), argv.data(), environ);
    if (error != 0)
        throw CqError(startFailureText(program, QString::fromLocal8Bit(std::strerror(error))));
    m_lastProcessId = pid;

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    while (!reaped(pid)) {
        if (Clock::now() - start >= std::chrono::milliseconds(m_waitLimitMs)) {
            reapInBackground(pid);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(Step_Ms));
    }
}
