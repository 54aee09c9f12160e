#include "ModalHelper.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <exception>
#include <gtest/gtest.h>

namespace {

// Failures recorded so far in the running test.
int failuresSoFar() {
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return 0;
    int failed = 0;
    for (int i = 0; i < test->result()->total_part_count(); ++i)
        failed += test->result()->GetTestPartResult(i).failed() ? 1 : 0;
    return failed;
}

void closeWindow(QWidget *window) {
    if (auto *dialog = qobject_cast<QDialog *>(window))
        dialog->reject();
    // A window that refuses to close must not hold the test either.
    if (window->isVisible())
        window->hide();
}

// Closes target and every modal window that came up above it, innermost
// first; the ones below belong to their own callers.
void closeDownTo(const QPointer<QWidget> &target) {
    constexpr int kMaxModals = 16;
    for (int i = 0; i < kMaxModals && target && target->isVisible(); ++i) {
        QWidget *top = QApplication::activeModalWidget();
        closeWindow(top ? top : target.data());
    }
}

// Runs action on modal. A failed assertion returns from the action early, and
// an exception must not reach Qt's event loop: either way, and whenever the
// action leaves the window up, the window is closed here, so that exec()
// returns and the test fails instead of waiting until it is killed.
void runOnModal(const std::function<void(QWidget *)> &action, QWidget *modal) {
    const QPointer<QWidget> window(modal);
    const int failuresBefore = failuresSoFar();
    try {
        action(modal);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "the modal window's action threw: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "the modal window's action threw";
    }
    const bool failed = failuresSoFar() > failuresBefore;
    const bool leftOpen = window && window->isVisible();
    if (!failed && !leftOpen)
        return;
    closeDownTo(window);
    if (!failed)
        ADD_FAILURE() << "the action left the modal window " << modal->objectName().toStdString()
                      << " open; it was rejected";
}

} // namespace

void whenModal(const std::function<void(QWidget *)> &action, int timeoutMs) {
    // Owned by the application, so a wait that outlives its test (no window came up)
    // is freed with the application rather than leaked at exit.
    auto *timer = new QTimer(QCoreApplication::instance());
    const QDeadlineTimer deadline(timeoutMs);
    // A timer left from a test that ended must not act on a later test's window.
    const testing::TestInfo *armedBy = testing::UnitTest::GetInstance()->current_test_info();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        if (testing::UnitTest::GetInstance()->current_test_info() != armedBy) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            runOnModal(action, modal);
            return;
        }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

bool waitFor(const std::function<bool()> &condition, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

void whileModal(QDialog &dialog, const std::function<void()> &steps, const std::function<void()> &open,
                bool acceptAtEnd) {
    bool ran = false;
    whenModal([&](QWidget *modal) {
        EXPECT_EQ(modal, &dialog) << "another window came up: " << modal->objectName().toStdString();
        steps();
        ran = true;
        if (dialog.isVisible())
            acceptAtEnd ? dialog.accept() : dialog.reject();
    });
    if (open)
        open();
    else
        dialog.exec();
    EXPECT_TRUE(ran) << dialog.objectName().toStdString() << " never came up";
}

void clickChild(QWidget &window, const QString &objectName) {
    auto *button = window.findChild<QWidget *>(objectName);
    ASSERT_NE(button, nullptr) << objectName.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}
