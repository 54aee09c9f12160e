/*
 * Drives modal dialogs from a test whose own call is blocked inside the dialog's event loop. A
 * repeating timer set up beforehand fires within that nested loop, finds the active modal window
 * and hands it to the test's steps, so arming has to come before opening. Waiting for a plain
 * condition instead turns the event loop in short slices.
 */
#include "ModalHelper.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

void whenModal(const std::function<void(QWidget *)> &action, int timeoutMs) {
    auto *timer = new QTimer;
    const QDeadlineTimer deadline(timeoutMs);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Stopped before action runs: action may turn the event loop itself, and another tick
            // would start it again. deleteLater rather than delete, because this lambda belongs to
            // the timer's connection.
            timer->stop();
            timer->deleteLater();
            action(modal);
            return;
        }
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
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
        // The steps may have closed the dialog already; then its result is left as they set it.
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
