#include "TestProgram.h"
#include "UpdateFakes.h"
#include "platform/StartProgram.h"
#include "updatewizard/UBootTCP.h"
#include "widgets/LbButton.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Records each error with whether the wait cursor was still showing over it.
class CursorMessages : public IMessages {
public:
    void error(const QString &text) override {
        errors.append(text);
        busyCursor.append(QGuiApplication::overrideCursor() != nullptr);
    }
    bool question(const QString &) override { return false; }
    QStringList errors;
    QList<bool> busyCursor;
};

// The real starter behind the wizard's Update button, with no updater in the
// program folder: the user must see an error box naming the file and the reason.
TEST(UpdaterStart, MissingUpdaterShowsAnErrorBoxNamingTheFile) {
    ManualClock clock;
    ScriptedPinger pinger{clock};
    StartProgram starter;
    CursorMessages messages;
    TestProgram p;
    p.services.messages = &messages;
    p.services.clock = &clock;
    p.services.pinger = &pinger;
    p.services.programs = &starter;
    p.start();
    p.state().setActiveProject(QStringLiteral("Line3"));
    TFBootTCP &wizard = *p.program().windows().FBootTCP;
    wizard.show();
    const char *names[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
    const char *parts[] = {"127", "0", "0", "1"};
    for (int i = 0; i < 4; ++i)
        wizard.findChild<QLineEdit *>(QLatin1String(names[i]))->setText(QLatin1String(parts[i]));
    pinger.script.enqueue(EchoResult::Reply);
    QTest::mouseClick(wizard.findChild<LbButton *>(QStringLiteral("Btn_Ping")), Qt::LeftButton);
    QTest::mouseClick(wizard.findChild<LbButton *>(QStringLiteral("Btn_Next")), Qt::LeftButton);
    QTest::mouseClick(wizard.findChild<LbButton *>(QStringLiteral("Btn_Update")), Qt::LeftButton);

    const QString updater = p.shownPath(QStringLiteral("TCP_40311_Update" CQ_EXE_SUFFIX));
    EXPECT_EQ(messages.errors, QStringList({QStringLiteral("Cannot start %1: the file does not exist").arg(updater)}));
    EXPECT_EQ(messages.busyCursor, QList<bool>({false})) << "the error box appeared under the wait cursor";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(starter.lastProcessId(), -1);
}

} // namespace
