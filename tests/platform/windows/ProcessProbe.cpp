/*
 * Opens the process by its id and polls the handle with a zero timeout, without waiting.
 */
#include "ProcessProbe.h"

#include <windows.h>

bool processEnded(qint64 pid) {
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return true; // no such process any more
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}
