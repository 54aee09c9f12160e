#include "updater/UpdaterWindow.h"

#include "updater/ConsoleReport.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The wizard's colour for a converter that did not answer.
const QColor kErrorColour(255, 0, 0);
constexpr int Icon_Size = 16;

// A step's status drawn in code: a filled circle with a mark, a ring while waiting.
QPixmap statusIcon(StepState state, bool notRun) {
    QPixmap pixmap(Icon_Size, Icon_Size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(1.5, 1.5, Icon_Size - 3, Icon_Size - 3);
    const qreal s = Icon_Size;
    const QPen mark(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (state) {
    case StepState::Waiting:
        p.setPen(QPen(QColor(160, 160, 160), 1.5));
        p.drawEllipse(circle);
        break;
    case StepState::Running:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 110, 180));
        p.drawEllipse(circle);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({{s * 0.38, s * 0.28}, {s * 0.72, s * 0.5}, {s * 0.38, s * 0.72}}));
        break;
    case StepState::Done:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 128, 0));
        p.drawEllipse(circle);
        p.setPen(mark);
        p.drawPolyline(QPolygonF({{s * 0.28, s * 0.52}, {s * 0.44, s * 0.68}, {s * 0.72, s * 0.34}}));
        break;
    case StepState::Skipped:
        p.setPen(Qt::NoPen);
        p.setBrush(notRun ? QColor(200, 200, 200) : QColor(150, 150, 150));
        p.drawEllipse(circle);
        p.setPen(mark);
        p.drawLine(QPointF(s * 0.3, s * 0.5), QPointF(s * 0.7, s * 0.5));
        break;
    case StepState::Failed:
    case StepState::Interrupted: // only the command-line tool stops a run; drawn as a failure should one show
        p.setPen(Qt::NoPen);
        p.setBrush(kErrorColour);
        p.drawEllipse(circle);
        p.setPen(mark);
        p.drawLine(QPointF(s * 0.34, s * 0.34), QPointF(s * 0.66, s * 0.66));
        p.drawLine(QPointF(s * 0.66, s * 0.34), QPointF(s * 0.34, s * 0.66));
        break;
    }
    return pixmap;
}

void setTextColour(QLabel *label, const std::optional<QColor> &colour) {
    QPalette palette = label->palette();
    // Without a colour the parent's is put back, as the label's own palette may still hold the
    // error colour. The fallback is worked out even when a colour is given, so the label must have
    // a parent.
    palette.setColor(QPalette::WindowText,
                     colour.value_or(label->parentWidget()->palette().color(QPalette::WindowText)));
    label->setPalette(palette);
}

QString speedText(qint64 bytes, qint64 ms) {
    // With no time elapsed there is no rate to give, and the division below would be by zero.
    if (ms <= 0)
        return QString();
    // For example, 3145728 bytes in 2000 ms are 1572864 a second, shown as 1.5 MiB/s.
    const double perSecond = double(bytes) * 1000.0 / double(ms);
    if (perSecond >= 1024.0 * 1024.0)
        return QStringLiteral("%1 MiB/s").arg(perSecond / (1024.0 * 1024.0), 0, 'f', 1);
    return QStringLiteral("%1 KiB/s").arg(perSecond / 1024.0, 0, 'f', 1);
}

// Hands a run's reports to the window on its own thread; progress goes out only
// when it has moved a little, so a fast transfer does not flood the queue.
class WindowReport : public IUpdateReport {
public:
    explicit WindowReport(UpdaterWindow *window) : m_window(window) {}
    void stepState(UpdateStep step, StepState state) override {
        // Lets the first progress of the next step through, however small.
        m_lastShown = -1;
        post([step, state](UpdaterWindow *w) { w->showStep(step, state); });
    }
    void progress(UpdateStep, qint64 done, qint64 total) override {
        // With 0 shown and a total of 20000, 8192 is dropped and 16384 goes out; 20000 is only
        // 3616 further on, but goes out because it is the end.
        if (m_lastShown >= 0 && done - m_lastShown < Step_Bytes && done != total)
            return;
        m_lastShown = done;
        post([done, total](UpdaterWindow *w) { w->showProgress(done, total); });
    }
    // The call runs after post() has returned, so show must hold its values by copy, not refer to
    // the worker's locals. Calls are delivered in the order they were posted.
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
    // Bytes last passed on, or -1 for none yet in this step. Only the worker thread uses it, so it
    // needs no lock.
    qint64 m_lastShown = -1;
};

} // namespace

UpdaterWindow::UpdaterWindow(const UpdaterTexts &texts, QWidget *parent) : QWidget(parent), m_texts(texts) {
    setObjectName(QStringLiteral("TFUpdater"));
    setWindowTitle(QStringLiteral("TCP_40311_Update"));
    setMinimumWidth(460);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_title = new TitlePanel(this);
    m_title->setDescription(m_texts.description);
    m_title->setFixedHeight(m_title->height());
    outer->addWidget(m_title);
    auto *layout = new QVBoxLayout;
    // A nested layout has no margins of its own; the rows keep the title panel's left edge.
    layout->setContentsMargins(16, 8, 16, 12);
    outer->addLayout(layout);
    for (int i = 0; i < Update_Step_Count; ++i) {
        auto *row = new QHBoxLayout;
        m_icons[size_t(i)] = new QLabel(this);
        m_icons[size_t(i)]->setObjectName(QStringLiteral("I_Step_") + stepWord(UpdateStep(i)));
        m_icons[size_t(i)]->setFixedSize(Icon_Size, Icon_Size);
        row->addWidget(m_icons[size_t(i)]);
        m_rows[size_t(i)] = new QLabel(this);
        m_rows[size_t(i)]->setTextFormat(Qt::PlainText);
        m_rows[size_t(i)]->setObjectName(QStringLiteral("L_Step_") + stepWord(UpdateStep(i)));
        row->addWidget(m_rows[size_t(i)], 1);
        layout->addLayout(row);
        showStep(UpdateStep(i), StepState::Waiting);
    }
    auto *transfer = new QHBoxLayout;
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("PB_Progress"));
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setFormat(QString());
    transfer->addWidget(m_progress, 1);
    m_speed = new QLabel(this);
    m_speed->setObjectName(QStringLiteral("L_Speed"));
    m_speed->setMinimumWidth(90);
    m_speed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    transfer->addWidget(m_speed);
    layout->addLayout(transfer);
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("L_Result"));
    m_result->setWordWrap(true);
    // Paths and the server's words are shown as they are, never as markup.
    m_result->setTextFormat(Qt::PlainText);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_result);
    m_close = new QPushButton(m_texts.close, this);
    m_close->setObjectName(QStringLiteral("Btn_Close"));
    m_close->setEnabled(false);
    layout->addWidget(m_close, 0, Qt::AlignRight);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

// The thread is not joinable if start() was never called; destroying one that still is would end
// the program.
UpdaterWindow::~UpdaterWindow() {
    // The window closes only after the result arrived, so this join is short.
    if (m_worker.joinable())
        m_worker.join();
}

// Call this once per window: assigning to m_worker while it is joinable ends the program. Whatever
// run refers to must live until the thread has finished.
void UpdaterWindow::start(Run run) {
    m_worker = std::thread([this, run = std::move(run)] {
        WindowReport report(this);
        UpdateResult result;
        // An exception that leaves a thread function ends the program, so a std::exception becomes
        // a failed result, which also lets the window close.
        try {
            result = run(report);
        } catch (const std::exception &e) {
            result = {UpdateResult::Code::StepFailed, QString::fromLocal8Bit(e.what())};
        }
        report.post([result](UpdaterWindow *w) { w->showResult(result); });
    });
}

void UpdaterWindow::showStep(UpdateStep step, StepState state) {
    m_steps.stepState(step, state);
    const bool notRun = m_steps.entry(step).afterFailure;
    QLabel *row = m_rows[size_t(step)];
    const QString word = m_texts.stateWord(state, notRun);
    row->setText(QStringLiteral("%1 %2: %3").arg(stepWord(step), m_texts.steps[size_t(step)], word));
    setTextColour(row, state == StepState::Failed ? std::optional<QColor>(kErrorColour) : std::nullopt);
    m_icons[size_t(step)]->setPixmap(statusIcon(state, notRun));
    m_icons[size_t(step)]->setToolTip(word);
    if (state == StepState::Running) {
        m_stepClock.start();
        showProgress(0, 0);
    }
}

void UpdaterWindow::showProgress(qint64 done, qint64 total) {
    // The bar counts in KiB so that any image size fits its int range.
    const qint64 shownTotal = qMax<qint64>(total, done);
    m_progress->setRange(0, int(qMax<qint64>(1, shownTotal / 1024)));
    m_progress->setValue(int(done / 1024));
    m_progress->setFormat(total > 0 ? QStringLiteral("%1 / %2 %3").arg(done).arg(total).arg(m_texts.bytes)
                                    : QStringLiteral("%1 %2").arg(done).arg(m_texts.bytes));
    m_speed->setText(m_stepClock.isValid() ? speedText(done, m_stepClock.elapsed()) : QString());
}

void UpdaterWindow::showResult(const UpdateResult &result) {
    m_resultValue = result;
    m_result->setText(result.text);
    // A wrapped label does not make its window taller by itself: without this
    // a second line of the result would be cut off at the window's edge.
    m_result->setMinimumHeight(m_result->heightForWidth(m_result->width()));
    setTextColour(m_result,
                  result.code == UpdateResult::Code::Success ? std::nullopt : std::optional<QColor>(kErrorColour));
    // In the title too, where a task bar (or a script) sees it.
    setWindowTitle(QStringLiteral("TCP_40311_Update - ") + result.text);
    m_finished = true;
    m_close->setEnabled(true);
    m_close->setFocus();
}

void UpdaterWindow::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        centreOnScreen(this);
    }
}

// Covers the title bar's own close button as well, which disabling m_close does not. Destroying
// the window in mid-run would block its thread in the join until the transfer ended.
void UpdaterWindow::closeEvent(QCloseEvent *event) {
    if (m_finished)
        event->accept();
    else
        event->ignore();
}
