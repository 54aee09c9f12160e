#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct ChildRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
};

// Runs the tests of the child program that match filter, for at most 10 s, on
// the platform the window tests use.
ChildRun runChild(const QString &filter) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral(CQ_GUI_TEST_PLATFORM));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(CQ_MODAL_HELPER_CHILD), {QStringLiteral("--gtest_filter=") + filter});
    ChildRun run;
    run.finished = child.waitForFinished(10000);
    if (!run.finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.out = QString::fromUtf8(child.readAll());
    return run;
}

// A time the child printed after prefix; -1 when it printed none.
int reportedMilliseconds(const QString &out, const QString &prefix) {
    const QRegularExpressionMatch m =
        QRegularExpression(QRegularExpression::escape(prefix) + QStringLiteral("(\\d+)")).match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The time exec() took, from the child's report; -1 when it printed none.
int execMilliseconds(const QString &out) {
    return reportedMilliseconds(out, QStringLiteral("after exec: modal=0 visible=0 ms="));
}

TEST(ModalHelper, AFailureInTheActionClosesTheDialogAndFailsTheTestAtOnce) {
    const struct {
        const char *test;
        const char *message;
        int windowsClosed;
    } cases[] = {
        {"Fails.AnAssertionInTheAction", "failed on purpose", 1},
        {"Fails.AnExpectationAndAWindowLeftAboveTheDialog", "failed on purpose", 2},
        {"Fails.AnActionThatLeavesTheDialogOpen", "the action left the modal window LeftOpen open", 1},
        {"Fails.AnActionThatThrows", "the modal window's action threw: thrown on purpose", 1},
    };
    // What the platform itself spends taking each window down is not the helper's delay.
    const ChildRun probe = runChild(QStringLiteral("Probe.HideTime"));
    const int hideMs = reportedMilliseconds(probe.out, QStringLiteral("hide ms="));
    ASSERT_GE(hideMs, 0) << probe.out.toStdString();
    for (const auto &c : cases) {
        const ChildRun run = runChild(QLatin1String(c.test));
        ASSERT_TRUE(run.finished) << c.test << " hung:\n" << run.out.toStdString();
        EXPECT_EQ(run.exitCode, 1) << c.test << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String(c.message))) << c.test << "\n" << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("[  FAILED  ] ") + QLatin1String(c.test))) << c.test << "\n"
                                                                                               << run.out.toStdString();
        // Found within a few polls of 10 ms and closed at once.
        const int ms = execMilliseconds(run.out);
        EXPECT_GE(ms, 0) << c.test << ": a modal window was left up\n" << run.out.toStdString();
        EXPECT_LT(ms, 2000 + c.windowsClosed * hideMs) << c.test;
    }
    // The one failure of each: an action that failed is not also blamed for the open dialog.
    EXPECT_FALSE(
        runChild(QStringLiteral("Fails.AnAssertionInTheAction")).out.contains(QLatin1String("left the modal")));
    EXPECT_TRUE(runChild(QStringLiteral("Fails.AnExpectationAndAWindowLeftAboveTheDialog"))
                    .out.contains(QLatin1String("box visible=0")));
}

TEST(ModalHelper, AnActionThatClosesTheDialogPassesAndAnEarlierFailureClosesNothing) {
    const ChildRun passes = runChild(QStringLiteral("Passes.*"));
    ASSERT_TRUE(passes.finished) << passes.out.toStdString();
    EXPECT_EQ(passes.exitCode, 0) << passes.out.toStdString();
    EXPECT_GE(execMilliseconds(passes.out), 0) << passes.out.toStdString();

    const ChildRun earlier = runChild(QStringLiteral("Fails.EarlierButNotInTheAction"));
    ASSERT_TRUE(earlier.finished) << earlier.out.toStdString();
    EXPECT_EQ(earlier.exitCode, 1);
    EXPECT_TRUE(earlier.out.contains(QLatin1String("result=1"))) // accepted by the action
        << earlier.out.toStdString();
    EXPECT_FALSE(earlier.out.contains(QLatin1String("left the modal"))) << earlier.out.toStdString();
}

} // namespace
