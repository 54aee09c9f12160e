#include "updater/UpdaterWindow.h"
#include "LoopbackTftpServer.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {

QString text(const UpdaterWindow &window, const QString &name) {
    const auto *label = window.findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

bool closable(const UpdaterWindow &window) {
    return window.findChild<QPushButton *>(QStringLiteral("Btn_Close"))->isEnabled();
}

// The real transfer behind the window: rows, bar and result line follow the run,
// and Close ends it.
TEST(UpdaterWindow, ShowsEachStepTheProgressAndTheResult) {
    LoopbackTftpServer server;
    ASSERT_TRUE(server.running() && server.error().isEmpty()) << server.error().toStdString();
    QTemporaryDir files;
    UpdaterRequest request;
    request.address = 0x7F000001;
    request.port = server.port();
    request.steps = {false, false, true, true};
    request.firmwareImage = writeLocalFile(files.path(), "sim40311.sim", "firmware");
    request.configurationImage = writeLocalFile(files.path(), "bank.bin", QByteArray(2048, 'c'));

    UpdaterWindow window;
    window.show();
    window.start([request](IUpdateReport &report) {
        TftpClient tftp(request.address, request.port);
        return UpdaterRun(tftp, report).run(request);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return closable(window); }, 10000));
    EXPECT_EQ(text(window, "L_Result"), "Update completed and verified");
    EXPECT_EQ(window.result().code, UpdateResult::Code::Success);
    EXPECT_EQ(text(window, "L_Step_FW"), "FW Write firmware: skipped");
    EXPECT_EQ(text(window, "L_Step_FR"), "FR Verify firmware: skipped");
    EXPECT_EQ(text(window, "L_Step_PW"), "PW Write configuration: done");
    EXPECT_EQ(text(window, "L_Step_PR"), "PR Verify configuration: done");
    EXPECT_EQ(window.findChild<QProgressBar *>("PB_Progress")->format(), "2048 of 2048 bytes");
    QTest::mouseClick(window.findChild<QPushButton *>("Btn_Close"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// The configurator waits for the updater's end, so the window must not vanish
// while a transfer still runs.
TEST(UpdaterWindow, CannotBeClosedWhileTheRunGoesOn) {
    std::atomic<bool> release{false};
    UpdaterWindow window;
    window.show();
    window.start([&release](IUpdateReport &report) {
        report.stepState(UpdateStep::FirmwareWrite, StepState::Running);
        for (int i = 0; i < 1000 && !release.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        report.stepState(UpdateStep::FirmwareWrite, StepState::Failed);
        return UpdateResult{UpdateResult::Code::StepFailed, QStringLiteral("file missing: /tmp/<b>x</b>/bank.bin")};
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(window, "L_Step_FW").endsWith("running"); }, 5000));
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(closable(window));
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return closable(window); }, 5000));
    EXPECT_EQ(text(window, "L_Step_FW"), "FW Write firmware: failed");
    EXPECT_EQ(text(window, "L_Result"), "file missing: /tmp/<b>x</b>/bank.bin");
    // A path or a server's words never turn into markup.
    EXPECT_EQ(window.findChild<QLabel *>("L_Result")->textFormat(), Qt::PlainText);
    window.close();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
