#include "updater/UpdaterWindow.h"

#include "updater/ConsoleReport.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

UpdaterWindow::UpdaterWindow(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFUpdater"));
    setWindowTitle(QStringLiteral("TCP_40311_Update"));
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < Update_Step_Count; ++i) {
        m_rows[size_t(i)] = new QLabel(this);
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
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_result);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Btn_Close"));
    m_close->setEnabled(false);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    setMinimumWidth(460);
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
    m_result->setText(result.text);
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
