// Tests that fail on purpose, run as a child by ModalHelperTest: a failure
// inside a modal window's action must end the test at once, with no modal
// window left up. Each test prints what it saw after the dialog returned.
#include "ModalHelper.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Shows dialog modally and prints whether any modal window is still up and how long exec() took.
void execAndReport(QDialog &dialog, const std::function<void(QWidget *)> &action) {
    whenModal(action);
    QElapsedTimer clock;
    clock.start();
    dialog.exec();
    std::printf("after exec: modal=%d visible=%d ms=%lld\n", QApplication::activeModalWidget() != nullptr,
                dialog.isVisible(), static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
}

// Not a test of the helper: how long the platform takes to take a shown dialog
// down (Wine without a window manager waits two seconds for one), which the
// parent allows for when it times the closing.
TEST(Probe, HideTime) {
    QDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QElapsedTimer clock;
    clock.start();
    dialog.hide();
    std::printf("hide ms=%lld\n", static_cast<long long>(clock.elapsed()));
    std::fflush(stdout);
}

TEST(Fails, AnAssertionInTheAction) {
    QDialog dialog;
    execAndReport(dialog, [](QWidget *) { ASSERT_EQ(1, 2) << "failed on purpose"; });
}

TEST(Fails, AnExpectationAndAWindowLeftAboveTheDialog) {
    QDialog dialog;
    QMessageBox box(QMessageBox::Warning, "above", "above", QMessageBox::Ok, &dialog);
    execAndReport(dialog, [&](QWidget *) {
        box.open(); // window-modal above the dialog; open() does not wait
        EXPECT_TRUE(false) << "failed on purpose";
    });
    std::printf("box visible=%d\n", box.isVisible());
}

TEST(Fails, AnActionThatLeavesTheDialogOpen) {
    QDialog dialog;
    dialog.setObjectName("LeftOpen");
    execAndReport(dialog, [](QWidget *) {});
}

TEST(Fails, AnActionThatThrows) {
    QDialog dialog;
    execAndReport(dialog, [](QWidget *) { throw std::runtime_error("thrown on purpose"); });
}

TEST(Passes, AnActionThatClosesTheDialog) {
    QDialog dialog;
    execAndReport(dialog, [&](QWidget *w) {
        EXPECT_EQ(w, &dialog);
        dialog.accept();
    });
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A failure recorded before the dialog came up is no reason to close it.
TEST(Fails, EarlierButNotInTheAction) {
    ADD_FAILURE() << "failed on purpose before the dialog";
    QDialog dialog;
    execAndReport(dialog, [&](QWidget *) { dialog.accept(); });
    std::printf("result=%d\n", dialog.result());
}

} // namespace
