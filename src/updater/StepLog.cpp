/*
 * Records each step's latest state and byte count, then passes the report on to the next listener
 * if there is one.
 */
#include "updater/StepLog.h"

#include "updater/ConsoleReport.h"

void StepLog::stepState(UpdateStep step, StepState state) {
    Entry &e = m_entries[size_t(step)];
    e.state = state;
    // A step skipped before any failure stays "skipped"; if PW fails and PR is then skipped, PR
    // becomes "not run". m_failed is never cleared, so one log serves one run.
    e.afterFailure = m_failed && state == StepState::Skipped;
    if (state == StepState::Failed || state == StepState::Interrupted)
        m_failed = true;
    if (m_next)
        m_next->stepState(step, state);
}

void StepLog::progress(UpdateStep step, qint64 done, qint64 total) {
    m_entries[size_t(step)].bytes = done;
    if (m_next)
        m_next->progress(step, done, total);
}

std::optional<UpdateStep> StepLog::failedStep() const {
    for (int i = 0; i < Update_Step_Count; ++i)
        if (m_entries[size_t(i)].state == StepState::Failed || m_entries[size_t(i)].state == StepState::Interrupted)
            return UpdateStep(i);
    return std::nullopt;
}

QString stepResultWord(StepState state, bool afterFailure) {
    if (state == StepState::Skipped && afterFailure)
        return QStringLiteral("not run");
    return stateWord(state);
}
