#pragma once

#include "updater/StepLog.h"
#include "updater/UpdaterRun.h"
#include "updater/UpdaterTexts.h"

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class TitlePanel;

// The updater's window: the title panel of every window of the product, one row
// per step with a status icon (a step after a failed one reads "not run"), a
// progress bar with the bytes and the speed of the running transfer, one result
// line (a failure in the error colour, the window growing to show all of it) and
// Close. It opens centred, in the language of its texts. It only shows what the
// run reports; it cannot be closed while a transfer runs, so the run always ends first.
class UpdaterWindow : public QWidget {
    Q_OBJECT
public:
    // A run that reports to the given report and returns its result.
    using Run = std::function<UpdateResult(IUpdateReport &report)>;

    explicit UpdaterWindow(const UpdaterTexts &texts = UpdaterTexts::english(), QWidget *parent = nullptr);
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
    void showEvent(QShowEvent *event) override;

private:
    UpdaterTexts m_texts;
    bool m_placed = false;
    TitlePanel *m_title = nullptr;
    std::array<QLabel *, Update_Step_Count> m_icons{};
    std::array<QLabel *, Update_Step_Count> m_rows{};
    QProgressBar *m_progress = nullptr;
    QLabel *m_speed = nullptr;
    StepLog m_steps;           // what each row shows, on the window's thread
    QElapsedTimer m_stepClock; // since the running step began, for its speed
    QLabel *m_result = nullptr;
    QPushButton *m_close = nullptr;
    bool m_finished = false;
    UpdateResult m_resultValue;
    std::thread m_worker;
};
