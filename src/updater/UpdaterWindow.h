#pragma once

#include "updater/UpdaterRun.h"

#include <QWidget>
#include <array>

class QLabel;
class QProgressBar;
class QPushButton;

// The updater's window: one row per step, a progress bar for the running
// transfer, one result line and Close. It only shows what the run reports; it
// cannot be closed while a transfer runs, so the run always ends first.
class UpdaterWindow : public QWidget {
    Q_OBJECT
public:
    explicit UpdaterWindow(QWidget *parent = nullptr);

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
};
