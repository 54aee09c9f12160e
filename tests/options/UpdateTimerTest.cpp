/*
 * Runs the program against a scripted HTTP client and checks the timer that looks for a newer
 * version: its two intervals, the announcement label it shows or hides, and how the options dialog
 * affects it. The fixture hands over the fake client and writes the settings before it starts the
 * program. A test then sets http.body, forces a tick, and reads the label, the requested addresses
 * or the stored state.
 */
#include "FakeHttp.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "widgets/LbButton.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// With both flags on the timer runs from the start, which the tests below rely on; clearing
// enable_internet alone is enough to stop it.
const QByteArray kBothOn = "<C><lastinternet><enable_internet>1</enable_internet>"
                           "<enable_update>1</enable_update></lastinternet></C>";

class UpdateTimer : public ::testing::Test {
protected:
    void SetUp() override {
        p.services.http = &http;
        p.writeFile("Velmoran.xml", kBothOn);
        p.start();
    }
    TFVelmoraneFirmWare &main() { return p.program().mainWindow(); }
    QTimer *timer() { return main().updateTimer(); }
    QLabel *announcement() { return main().findChild<QLabel *>("LL_Update"); }
    // Lets the next tick come at once instead of after a minute or two hours.
    bool tickNow() {
        const qsizetype before = http.urls.size();
        timer()->start(1);
        // start(1) also sets the interval to 1 ms, so a recorded request is not enough: the tick
        // is over only when the interval is back at 7200000 ms, which is two hours.
        return waitFor([&] { return http.urls.size() > before && timer()->interval() == 7200000; }, 3000);
    }

    TestProgram p;
    FakeHttp http;
};

TEST_F(UpdateTimer, FirstTickAfterAMinuteThenEveryTwoHours) {
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(timer()->interval(), 60000);
    // Starting the program sends no request by itself; the first one waits for the tick.
    EXPECT_TRUE(http.urls.isEmpty());

    http.body = QByteArray("VER. 1.001");
    ASSERT_TRUE(tickNow());
    EXPECT_TRUE(timer()->isActive());
    EXPECT_EQ(http.urls.last(), "https://www.quellnet.com/home/download/GetversionSW.asp?nomesw=CQ40311");
    // The reply 1.001 equals the program's own version, and an equal version is not announced.
    EXPECT_TRUE(announcement()->isHidden());
    // Stopping and starting again keeps the two-hour interval.
    timer()->stop();
    main().applyTimerRule();
    EXPECT_EQ(timer()->interval(), 7200000);
}

TEST_F(UpdateTimer, TickShowsAndHidesTheAnnouncement) {
    const QString target = "https://www.quellnet.com/Home/download/download.asp#GX40311";
    http.body = QByteArray("VER. 1.002");
    ASSERT_TRUE(tickNow());
    EXPECT_FALSE(announcement()->isHidden());
    EXPECT_EQ(announcement()->text(),
              "<a href=\"" + target + "\">New Version Available. Click Here for more Details</a>");

    main().show();
    // The click must land on the link text itself, so it goes 10 pixels in from the left edge at
    // half the label's height.
    QTest::mouseClick(announcement(), Qt::LeftButton, {}, QPoint(10, announcement()->height() / 2));
    EXPECT_EQ(p.urls.opened, QStringList{target});

    // Without a body the request has no answer. The tick then takes back the earlier announcement,
    // keeps the timer running and shows no error.
    http.body.reset();
    ASSERT_TRUE(tickNow());
    EXPECT_TRUE(announcement()->isHidden());
    EXPECT_TRUE(timer()->isActive());
    EXPECT_TRUE(p.messages.errors.isEmpty());
}

TEST_F(UpdateTimer, OptionsConfirmedLeaveARunningTimerCounting) {
    // A coarse timer may report its remaining time up to 5 % late; measure a precise one.
    timer()->setTimerType(Qt::PreciseTimer);
    timer()->start();
    QTest::qWait(300);
    // Arranged before the click, because click() returns only after the modal dialog has been
    // closed.
    whenModal([&](QWidget *dialog) { QTest::mouseClick(dialog->findChild<QWidget *>("Btn_OK"), Qt::LeftButton); });
    main().findChild<LbButton *>("Btn_Opz")->click();
    EXPECT_TRUE(QFile::exists(p.path("Velmoran.xml")));
    EXPECT_TRUE(timer()->isActive());
    // At least 300 of the 60000 ms have passed, so at most 59700 remain. Had confirming the
    // options restarted the countdown, the value would be close to 60000 and above this bound.
    EXPECT_LT(timer()->remainingTime(), 59800);
}

// The failed write is shown, and the timer still follows the options now stored.
TEST_F(UpdateTimer, OptionsConfirmedWithAnUnwritableSettingsFileStillSetTheTimer) {
    QFile::remove(p.path("Velmoran.xml"));
    // A folder that is not empty can neither be opened for writing nor replaced by renaming a file
    // over it, so saving fails whatever rights the user has.
    p.makeFolder("Velmoran.xml/inside"); // a folder where the file should be
    whenModal([&](QWidget *dialog) {
        dialog->findChild<QWidget *>("CB_En_Con")->setProperty("checked", false);
        QTest::mouseClick(dialog->findChild<QWidget *>("Btn_OK"), Qt::LeftButton);
    });
    main().findChild<LbButton *>("Btn_Opz")->click();
    EXPECT_EQ(p.messages.errors.size(), 1);
    // The new choice counts in memory although it did not reach the disk.
    EXPECT_FALSE(p.state().enable_internet);
    EXPECT_FALSE(timer()->isActive());
}

TEST_F(UpdateTimer, OptionsCancelledChangeNothing) {
    const QByteArray before = p.readFile("Velmoran.xml");
    whenModal([&](QWidget *dialog) {
        dialog->findChild<QWidget *>("CB_En_Con")->setProperty("checked", false);
        QTest::mouseClick(dialog->findChild<QWidget *>("Btn_Cancel"), Qt::LeftButton);
    });
    main().findChild<LbButton *>("Btn_Opz")->click();
    EXPECT_EQ(p.readFile("Velmoran.xml"), before);
    EXPECT_TRUE(p.state().enable_internet);
    EXPECT_TRUE(timer()->isActive());
}

} // namespace
