#pragma once

#include "updater/UpdaterRun.h"

#include <QString>
#include <array>

// What became of each step of a run, for a window's rows and a report: the last
// state, the bytes moved, and whether it came after a failed step. Reports on
// to another listener, so it can sit between a run and its display.
class StepLog : public IUpdateReport {
public:
    struct Entry {
        StepState state = StepState::Waiting;
        qint64 bytes = 0;
        bool afterFailure = false; // a skip here means the step never got its turn (a step failed or was cut)
    };

    explicit StepLog(IUpdateReport *next = nullptr) : m_next(next) {}

    void stepState(UpdateStep step, StepState state) override;
    void progress(UpdateStep step, qint64 done, qint64 total) override;

    const Entry &entry(UpdateStep step) const { return m_entries[size_t(step)]; }
    // The step that failed or was interrupted, if one was.
    std::optional<UpdateStep> failedStep() const;

private:
    IUpdateReport *m_next;
    std::array<Entry, Update_Step_Count> m_entries{};
    bool m_failed = false;
};

// The word for a step's outcome: "done", "running", "skipped", "failed",
// "interrupted", and "not run" for a step skipped because an earlier one failed
// or was interrupted.
QString stepResultWord(StepState state, bool afterFailure);
