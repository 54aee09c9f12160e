#pragma once

#include "updater/UpdaterRun.h"

#include <QWidget>
#include <array>
#include <functional>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

// The updater's window: one row per step, a progress bar for the running
// transfer, one result line and Close. It only shows what the run reports; it
// cannot be closed while a transfer runs, so the run always ends first.
class UpdaterWindow : public QWidget {
    Q_OBJECT
public:
    // A run that reports to the given report and returns its result.
    using Run = std::function<UpdateResult(IUpdateReport &report)>;

    explicit UpdaterWindow(QWidget *parent = nullptr);
    ~UpdaterWindow() override;

    // Runs on a worker thread so the window stays live; its reports arrive here
    // through the event loop. result() holds the outcome once Close is enabled.
    void start(Run run);
    const UpdateResult &result() const { return m_resultValue; }

    void showStep(UpdateStep step, StepState state);
    void showProgress(qint64 done, qint64 total);
    void showResult(const UpdateResult &result);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::array<QLabel *, Update_Step_Count> m_rows{};
    QProgressBar *m_progress = nullptr;
    QLabel *m_result = nullptr;
    QPushButton *m_close = nullptr;
    bool m_finished = false;
    UpdateResult m_resultValue;
    std::thread m_worker;
};
