#pragma once

#include "updater/UpdaterRun.h"

#include <QString>
#include <functional>

// The words of a step's state, shared by the window's rows and the console.
QString stateWord(StepState state);

// The line of a step in a given state, for example "FW Write firmware: done".
QString stepLine(UpdateStep step, StepState state);

// Reports a run as lines of text, for --no-window: one line per state change,
// progress in tenths of the transfer, so a script sees the same as the window.
class ConsoleReport : public IUpdateReport {
public:
    using Writer = std::function<void(const QString &line)>;

    explicit ConsoleReport(Writer writer) : m_writer(std::move(writer)) {}

    void stepState(UpdateStep step, StepState state) override;
    void progress(UpdateStep step, qint64 done, qint64 total) override;

private:
    Writer m_writer;
    int m_lastTenth = -1;
};
