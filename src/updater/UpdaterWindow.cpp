#include "updater/UpdaterWindow.h"

#include "updater/ConsoleReport.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Hands a run's reports to the window on its own thread; progress goes out only
// when it has moved a little, so a fast transfer does not flood the queue.
class WindowReport : public IUpdateReport {
public:
    explicit WindowReport(UpdaterWindow *window) : m_window(window) {}
    void stepState(UpdateStep step, StepState state) override {
        m_lastShown = -1;
        post([step, state](UpdaterWindow *w) { w->showStep(step, state); });
    }
    void progress(UpdateStep, qint64 done, qint64 total) override {
        if (m_lastShown >= 0 && done - m_lastShown < Step_Bytes && done != total)
            return;
        m_lastShown = done;
        post([done, total](UpdaterWindow *w) { w->showProgress(done, total); });
    }
    void post(std::function<void(UpdaterWindow *)> show) {
        QPointer<UpdaterWindow> window = m_window;
        QMetaObject::invokeMethod(
            m_window,
            [window, show] {
                if (window)
                    show(window.data());
            },
            Qt::QueuedConnection);
    }

private:
    static constexpr qint64 Step_Bytes = 16 * 1024;
    UpdaterWindow *m_window;
    qint64 m_lastShown = -1;
};

} // namespace

UpdaterWindow::UpdaterWindow(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFUpdater"));
    setWindowTitle(QStringLiteral("TCP_40311_Update"));
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < Update_Step_Count; ++i) {
        m_rows[size_t(i)] = new QLabel(this);
        m_rows[size_t(i)]->setTextFormat(Qt::PlainText);
        m_rows[size_t(i)]->setObjectName(QStringLiteral("L_Step_") + stepWord(UpdateStep(i)));
        layout->addWidget(m_rows[size_t(i)]);
        showStep(UpdateStep(i), StepState::Waiting);
    }
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("PB_Progress"));
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setFormat(QString());
    layout->addWidget(m_progress);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("L_Result"));
    m_result->setWordWrap(true);
    // Paths and the server's words are shown as they are, never as markup.
    m_result->setTextFormat(Qt::PlainText);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_result);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Btn_Close"));
    m_close->setEnabled(false);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    setMinimumWidth(460);
}

UpdaterWindow::~UpdaterWindow() {
    // The window closes only after the result arrived, so this join is short.
    if (m_worker.joinable())
        m_worker.join();
}

void UpdaterWindow::start(Run run) {
    m_worker = std::thread([this, run = std::move(run)] {
        WindowReport report(this);
        UpdateResult result;
        try {
            result = run(report);
        } catch (const std::exception &e) {
            result = {UpdateResult::Code::StepFailed, QString::fromLocal8Bit(e.what())};
        }
        report.post([result](UpdaterWindow *w) { w->showResult(result); });
    });
}

void UpdaterWindow::showStep(UpdateStep step, StepState state) {
    m_rows[size_t(step)]->setText(stepLine(step, state));
    if (state == StepState::Running)
        showProgress(0, 0);
}

void UpdaterWindow::showProgress(qint64 done, qint64 total) {
    // The bar counts in KiB so that any image size fits its int range.
    const qint64 shownTotal = qMax<qint64>(total, done);
    m_progress->setRange(0, int(qMax<qint64>(1, shownTotal / 1024)));
    m_progress->setValue(int(done / 1024));
    m_progress->setFormat(total > 0 ? QStringLiteral("%1 of %2 bytes").arg(done).arg(total)
                                    : QStringLiteral("%1 bytes").arg(done));
}

void UpdaterWindow::showResult(const UpdateResult &result) {
    m_resultValue = result;
    m_result->setText(result.text);
    // In the title too, where a task bar (or a script) sees it.
    setWindowTitle(QStringLiteral("TCP_40311_Update - ") + result.text);
    m_finished = true;
    m_close->setEnabled(true);
    m_close->setFocus();
}

void UpdaterWindow::closeEvent(QCloseEvent *event) {
    if (m_finished)
        event->accept();
    else
        event->ignore();
}
