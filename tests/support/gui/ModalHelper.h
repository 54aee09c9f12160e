#pragma once

#include <QDialog>
#include <QWidget>
#include <functional>

// Runs action on the next modal window that appears within timeoutMs (polling
// the application's active modal widget). Use it before a call that opens a
// modal dialog. The action must close the dialog. When it does not, or when it
// records a failure (a failed ASSERT returns from it early) or throws, the
// dialog and every modal window left above it are rejected, so the call that
// opened it returns and the test fails instead of hanging. A window that never
// comes up within the time stops the wait; the action then never runs.
void whenModal(const std::function<void(QWidget *)> &action, int timeoutMs = 5000);

// Opens dialog modally (by open, for example a click on the main-window button
// that shows it; by exec() when open is empty), runs steps while it is the
// active modal window and closes it (reject, or accept when asked) if the steps
// left it open. The test fails when the dialog never came up as the modal window.
void whileModal(QDialog &dialog, const std::function<void()> &steps, const std::function<void()> &open = {},
                bool acceptAtEnd = false);

// A mouse click on the window's child button of that object name; the test
// fails when there is none.
void clickChild(QWidget &window, const QString &objectName);

// Waits, processing events, until condition holds or timeoutMs passes.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000);
