#pragma once

#include <QWidget>
#include <functional>

// Runs action on the next modal window that appears within timeoutMs (polling
// the application's active modal widget). Use it before a call that opens a
// modal dialog; the dialog must be closed by the action, or it is rejected when
// the time runs out so a test never hangs.
void whenModal(const std::function<void(QWidget *)> &action, int timeoutMs = 5000);

// Waits, processing events, until condition holds or timeoutMs passes.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
