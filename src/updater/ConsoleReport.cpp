/*
 * Turns a run's state changes and byte counts into text lines for the writer, with a progress line
 * only when the tenth reached differs from the last one written.
 */
#include "updater/ConsoleReport.h"

QString stateWord(StepState state) {
    switch (state) {
    case StepState::Waiting:
        return QStringLiteral("waiting");
    case StepState::Running:
        return QStringLiteral("running");
    case StepState::Done:
        return QStringLiteral("done");
    case StepState::Skipped:
        return QStringLiteral("skipped");
    case StepState::Failed:
        return QStringLiteral("failed");
    case StepState::Interrupted:
        return interruptedWord();
    }
    return QString();
}

QString stepLine(UpdateStep step, StepState state) {
    return QStringLiteral("%1 %2: %3").arg(stepWord(step), UpdaterRun::title(step), stateWord(state));
}

void ConsoleReport::stepState(UpdateStep step, StepState state) {
    // -1 equals no real tenth, so a step's first progress is written even at 0 bytes.
    if (state == StepState::Running)
        m_lastTenth = -1;
    m_writer(stepLine(step, state));
}

void ConsoleReport::progress(UpdateStep step, qint64 done, qint64 total) {
    if (total <= 0)
        return;
    // 250 of 1000 bytes gives tenth 2; 299 gives 2 again and writes nothing. A count beyond the
    // total stays at 10.
    const int tenth = int(qMin<qint64>(10, done * 10 / total));
    if (tenth == m_lastTenth)
        return;
    m_lastTenth = tenth;
    m_writer(QStringLiteral("%1 %2 of %3 bytes").arg(stepWord(step)).arg(done).arg(total));
}
