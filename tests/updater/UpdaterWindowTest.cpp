/*
 * Drives the updater's window in the test process and reads back what its widgets show, finding
 * them by object name. Some tests hand start() a function that performs the run and reports steps
 * and progress; start() returns while that function is still working, and the test keeps the event
 * loop turning with qWaitFor until Close is enabled. Others call showStep, showProgress and
 * showResult directly, with no run behind them, to check a single display rule. The order of the
 * steps matters, since a step skipped after a failure is shown differently from one skipped before
 * it.
 */
#include "updater/UpdaterWindow.h"
#include "LoopbackTftpServer.h"
#include "base/SettingsFile.h"
#include "base/UComon.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// A missing label gives a text that names it, so the comparison fails with a readable message
// instead of a crash.
QString text(const UpdaterWindow &window, const QString &name) {
    const auto *label = window.findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

// False while a run goes on and true once it has ended, which is why the tests wait on it before
// they read the result.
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
    // In the order FW, FR, PW, PR: only the configuration is written and verified.
    request.steps = {false, false, true, true};
    request.firmwareImage = writeLocalFile(files.path(), "sim40311.sim", "firmware");
    request.configurationImage = writeLocalFile(files.path(), "bank.bin", QByteArray(2048, 'c'));

    UpdaterWindow window;
    window.show();
    // The request is captured by value and the client is created inside the function, so the run
    // depends on no local variable of the test.
    window.start([request](IUpdateReport &report) {
        TftpClient tftp(request.address, request.port);
        return UpdaterRun(tftp, report).run(request);
    });
    // Waiting this way handles events, without which the window could not show what the run
    // reports; after 10 s the test gives up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closable(window); }, 10000));
    EXPECT_EQ(text(window, "L_Result"), "Update completed and verified");
    EXPECT_EQ(window.result().code, UpdateResult::Code::Success);
    EXPECT_EQ(text(window, "L_Step_FW"), "FW Write firmware: skipped");
    EXPECT_EQ(text(window, "L_Step_FR"), "FR Verify firmware: skipped");
    EXPECT_EQ(text(window, "L_Step_PW"), "PW Write configuration: done");
    EXPECT_EQ(text(window, "L_Step_PR"), "PR Verify configuration: done");
    // The bar keeps the last progress of the last step, here the 2048 bytes read back by PR.
    EXPECT_EQ(window.findChild<QProgressBar *>("PB_Progress")->format(), "2048 / 2048 bytes");
    QTest::mouseClick(window.findChild<QPushButton *>("Btn_Close"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

// The configurator waits for the updater's end, so the window must not vanish
// while a transfer still runs.
TEST(UpdaterWindow, CannotBeClosedWhileTheRunGoesOn) {
    // Atomic because the test sets it while the run's function reads it. Declared before the
    // window, so it is destroyed after it.
    std::atomic<bool> release{false};
    UpdaterWindow window;
    window.show();
    window.start([&release](IUpdateReport &report) {
        report.stepState(UpdateStep::FirmwareWrite, StepState::Running);
        // At most 1000 pauses of 10 ms, about 10 s, so the function ends even if an assertion
        // leaves the test before release is set.
        for (int i = 0; i < 1000 && !release.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        report.stepState(UpdateStep::FirmwareWrite, StepState::Failed);
        // The tags in the path would vanish from view if the label took the text as rich text.
        return UpdateResult{UpdateResult::Code::StepFailed, QStringLiteral("file missing: /tmp/<b>x</b>/bank.bin")};
    });
    // Makes sure the run has really begun; a close tried earlier would not test the refusal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(window, "L_Step_FW").endsWith("running"); }, 5000));
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(closable(window));
    release = true;
    // Close is enabled only after the function has returned, so the result text is in place when
    // it is read below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return closable(window); }, 5000));
    EXPECT_EQ(text(window, "L_Step_FW"), "FW Write firmware: failed");
    EXPECT_EQ(text(window, "L_Result"), "file missing: /tmp/<b>x</b>/bank.bin");
    // A path or a server's words never turn into markup.
    EXPECT_EQ(window.findChild<QLabel *>("L_Result")->textFormat(), Qt::PlainText);
    // The same call that was refused during the run now closes the window.
    window.close();
    EXPECT_FALSE(window.isVisible());
}

// A server that takes part of the configuration and then stays silent.
class FailingWrite : public ITftp {
public:
    // Reports half the size as progress, 1024 of 2048, and then fails without ever reading the
    // source.
    TftpOutcome put(const QString &, qint64 size, const TftpSource &, const TftpProgress &progress) override {
        progress(size / 2, size);
        return {TftpOutcome::Kind::NoAnswer, QStringLiteral("no answer from 127.0.0.1:2007 after 5 s")};
    }
    // The read step must not run after the failed write; if it did, this text would turn up in the
    // result.
    TftpOutcome get(const QString &, const TftpSink &, const TftpProgress &) override {
        return {TftpOutcome::Kind::Failed, QStringLiteral("not asked for")};
    }
};

// Turned into an image because QImage compares by pixels, which QPixmap does not offer.
QImage iconImage(const UpdaterWindow &window, const char *step) {
    return window.findChild<QLabel *>(QStringLiteral("I_Step_") + QLatin1String(step))->pixmap().toImage();
}

// Reads the colour from the label's palette, so a colour set only by a style sheet would not be
// noticed here.
QColor textColour(const UpdaterWindow &window, const char *name) {
    return window.findChild<QLabel *>(QLatin1String(name))->palette().color(QPalette::WindowText);
}

// Like the product's other windows: the title panel, an icon per step, the failure
// in the error colour and the steps after it as not run rather than skipped.
TEST(UpdaterWindow, ShowsTitleIconsErrorColourAndStepsNotRun) {
    QTemporaryDir files;
    UpdaterRequest request;
    // With both firmware steps off, the firmware path can stay empty.
    request.steps = {false, false, true, true};
    request.configurationImage = writeLocalFile(files.path(), "bank.bin", QByteArray(2048, 'c'));

    UpdaterWindow window;
    window.show();
    EXPECT_EQ(text(window, "L_SW_Code"), UComon::SW_Code);
    // Taken before the start, while the row still waits. It must not be empty, or the comparison
    // with the later icon would hold for the wrong reason.
    const QImage waiting = iconImage(window, "PR");
    EXPECT_FALSE(waiting.isNull());
    // The ordinary text colour, kept from before the run as the measure for a row that did not
    // fail.
    const QColor normal = textColour(window, "L_Step_PW");
    window.start([request](IUpdateReport &report) {
        FailingWrite tftp;
        return UpdaterRun(tftp, report).run(request);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return closable(window); }, 10000));
    EXPECT_EQ(text(window, "L_Step_FW"), "FW Write firmware: skipped");
    EXPECT_EQ(text(window, "L_Step_PW"), "PW Write configuration: failed");
    // The run reports this step as skipped, just like FW; the window calls it "not run" because a
    // step before it failed.
    EXPECT_EQ(text(window, "L_Step_PR"), "PR Verify configuration: not run");
    // The failure and how far the step had got.
    EXPECT_TRUE(
        text(window, "L_Result").startsWith("no answer from 127.0.0.1:2007 after 5 s; Write configuration: 0 of "))
        << text(window, "L_Result").toStdString();
    EXPECT_TRUE(text(window, "L_Result").endsWith(" bytes confirmed")) << text(window, "L_Result").toStdString();
    EXPECT_EQ(textColour(window, "L_Step_PW"), QColor(255, 0, 0));
    EXPECT_EQ(textColour(window, "L_Result"), QColor(255, 0, 0));
    // A step left out by choice keeps the ordinary colour.
    EXPECT_EQ(textColour(window, "L_Step_FW"), normal);
    // Four states, four different icons; a step not run is told apart from one skipped by choice.
    const QImage skipped = iconImage(window, "FW"), failed = iconImage(window, "PW"), notRun = iconImage(window, "PR");
    EXPECT_NE(skipped, failed);
    EXPECT_NE(skipped, notRun);
    // Both images come from the PR row, one from before the start and one from after the failure.
    EXPECT_NE(waiting, notRun);
    // The bar shows the last reported progress, 1024, while the result text counts 0 bytes as
    // confirmed: the failed outcome carries only its kind and text, no byte count.
    EXPECT_EQ(window.findChild<QProgressBar *>("PB_Progress")->format(), "1024 / 2048 bytes");
}

// The running transfer shows its bytes and its speed; a new step starts both again.
TEST(UpdaterWindow, ShowsBytesAndSpeedOfTheRunningTransfer) {
    UpdaterWindow window;
    window.show();
    window.showStep(UpdateStep::FirmwareWrite, StepState::Running);
    const QImage running = iconImage(window, "FW");
    // Lets some measurable time pass, as a speed needs more than zero milliseconds. 64 KiB in 50
    // ms is about 1.2 MiB/s, in 100 ms only 640 KiB/s, so the pattern below accepts either unit.
    QTest::qWait(50);
    window.showProgress(65536, 1 << 20);
    EXPECT_EQ(window.findChild<QProgressBar *>("PB_Progress")->format(), "65536 / 1048576 bytes");
    EXPECT_TRUE(text(window, "L_Speed").contains(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9] (KiB|MiB)/s$"))))
        << text(window, "L_Speed").toStdString();
    window.showStep(UpdateStep::FirmwareWrite, StepState::Done);
    EXPECT_NE(iconImage(window, "FW"), running);
    window.showStep(UpdateStep::FirmwareRead, StepState::Running);
    // The new step has reported no total yet, so the bar shows no "of" part and nothing is left of
    // the 1048576 from before.
    EXPECT_EQ(window.findChild<QProgressBar *>("PB_Progress")->format(), "0 bytes");
    // A slow machine may already have drawn the new step's first (zero) speed.
    const QString speed = text(window, "L_Speed");
    EXPECT_TRUE(speed.isEmpty() || speed.startsWith(QLatin1String("0.0 "))) << speed.toStdString();
}

// A failure of two or more lines is shown whole: the window grows to hold it.
TEST(UpdaterWindow, ALongFailureIsShownWhole) {
    UpdaterWindow window;
    window.show();
    // Before the window is exposed its size may still change, and the height compared at the end
    // would be unreliable.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QSize before = window.size();
    window.showResult({UpdateResult::Code::StepFailed,
                       QStringLiteral("Verify configuration ran out of time: the whole update has to end within 140 s "
                                      "(no answer from 192.168.2.205:2007 after 5 s; Verify configuration: 1024 of "
                                      "2048 bytes confirmed)")});
    // Gives the layout a turn of the event loop to settle before the geometry is measured.
    QTest::qWait(20);
    const auto *result = window.findChild<QLabel *>(QStringLiteral("L_Result"));
    const auto *close = window.findChild<QPushButton *>(QStringLiteral("Btn_Close"));
    // heightForWidth is the height the wrapped text needs at the label's present width. It must
    // exceed two lines, or the checks below would pass without any growth.
    ASSERT_GT(result->heightForWidth(result->width()), result->fontMetrics().height() * 2) << "the text fits one line";
    // Together these checks rule out cut text: the label is as high as its text needs, it ends
    // above the button, and the button ends inside the window.
    EXPECT_GE(result->height(), result->heightForWidth(result->width()));
    EXPECT_LE(result->geometry().bottom(), close->geometry().top());
    EXPECT_LE(close->geometry().bottom(), window.rect().bottom());
    EXPECT_GT(window.height(), before.height());
}

TEST(UpdaterWindow, OpensCentredOnItsScreen) {
    UpdaterWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint centre = window.screen()->availableGeometry().center();
    // The frame with its title bar is measured against the area free of task bars. The distance
    // adds both directions, so 2 pixels off in each still passes.
    EXPECT_LE((window.frameGeometry().center() - centre).manhattanLength(), 4)
        << window.frameGeometry().center().x() << "," << window.frameGeometry().center().y();
}

// The window speaks the language the configurator stored in its settings beside
// the program; without settings, English.
TEST(UpdaterWindow, SpeaksTheConfiguratorsLanguage) {
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("LANGUAGE"));
    // The German texts are there from the start, so the first window is English because settings
    // are missing, not because the language file is.
    ASSERT_TRUE(QFile::copy(QStringLiteral(CQ_LANGUAGE_SOURCE_DIR "/Deutsch.lng"),
                            QDir(folder.path()).filePath(QStringLiteral("LANGUAGE/Deutsch.lng"))));
    {
        UpdaterWindow english(UpdaterTexts::ofProgramFolder(folder.path()));
        EXPECT_EQ(text(english, "L_Step_FW"), "FW Write firmware: waiting");
        EXPECT_EQ(english.findChild<QPushButton *>(QStringLiteral("Btn_Close"))->text(), "Close");
    }
    SettingsValues settings;
    settings.language = QStringLiteral("Deutsch");
    QFile file(QDir(folder.path()).filePath(QStringLiteral("Velmoran.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written in the form the settings class itself produces, so the test needs no copy of the
    // format.
    file.write(SettingsFile::serialize(settings));
    // Closing flushes the buffered bytes; otherwise the window's texts could be looked up from an
    // incomplete file.
    file.close();

    // The texts are fetched anew from the folder, now that the settings exist.
    UpdaterWindow window(UpdaterTexts::ofProgramFolder(folder.path()));
    EXPECT_EQ(text(window, "L_Step_FW"), "FW Firmware schreiben: wartet");
    EXPECT_EQ(window.findChild<QPushButton *>(QStringLiteral("Btn_Close"))->text(), "Schließen");
    window.showStep(UpdateStep::ConfigurationWrite, StepState::Failed);
    // Reported as skipped, but after the failure on the line above, so the row reads as not run.
    window.showStep(UpdateStep::ConfigurationRead, StepState::Skipped);
    EXPECT_EQ(text(window, "L_Step_PW"), "PW Konfiguration schreiben: fehlgeschlagen");
    EXPECT_EQ(text(window, "L_Step_PR"), "PR Konfiguration prüfen: nicht ausgeführt");
    // An interrupted step is shown with the same words as a failed one.
    window.showStep(UpdateStep::FirmwareWrite, StepState::Interrupted);
    EXPECT_EQ(text(window, "L_Step_FW"), "FW Firmware schreiben: fehlgeschlagen");
    window.showProgress(1024, 2048);
    // The unit is translated too, here with a capital letter.
    EXPECT_EQ(window.findChild<QProgressBar *>("PB_Progress")->format(), "1024 / 2048 Bytes");
}

} // namespace
