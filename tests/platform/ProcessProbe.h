#pragma once

#include <QtGlobal>

// True once the process with this id has ended and nothing of it is left to
// wait for: on POSIX not even a zombie. One file per system beside this one.
bool processEnded(qint64 pid);
