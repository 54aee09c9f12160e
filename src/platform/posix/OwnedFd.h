#pragma once

#include <unistd.h>

// A file descriptor closed however the code that opened it ends.
class OwnedFd {
public:
    explicit OwnedFd(int fd) : m_fd(fd) {}
    ~OwnedFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OwnedFd(const OwnedFd &) = delete;
    OwnedFd &operator=(const OwnedFd &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};
