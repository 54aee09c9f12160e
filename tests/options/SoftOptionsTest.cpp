/*
 * Drives the software options dialog through its own widgets and checks the labels, the program
 * state, the settings file and the calls that result. Most tests write their files into a test
 * program, start it, and then either show the dialog directly or open it modally with the main
 * window's Options button. Questions take their answers from a queue, and an empty queue means No,
 * so a test that wants a language switch queues true before the click. Web replies and opened
 * links go through fakes. The last test builds the dialog alone, with a host that records what it
 * is asked.
 */
#include "FakeHttp.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "options/SoftOptionsHost.h"
#include "options/USoftOptions.h"
#include "widgets/LbButton.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#ifndef CQ_LANGUAGE_SOURCE_DIR
#error "CQ_LANGUAGE_SOURCE_DIR must name the shipped language folder"
#endif

namespace {

// Gives an empty array when the file cannot be opened; the missing translation then shows up in
// the text checks of the test.
QByteArray shippedFile(const QString &name) {
    QFile f(QStringLiteral(CQ_LANGUAGE_SOURCE_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A 48 x 48 bitmap: one colour in the middle on a key colour around it.
QByteArray flagBytes(const QColor &colour) {
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    // The temporary painter ends with this statement, so the drawing is finished before the image
    // is saved. The square covers pixels 8 to 39 both ways: (24, 24) has the flag colour and (2,
    // 45) the key colour.
    QPainter(&image).fillRect(8, 8, 32, 32, colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// The parentheses around each choice are needed because + binds tighter than ?:. For example,
// settingsWith(true, false) stores 1 for the Internet and 0 for the update.
QByteArray settingsWith(bool internet, bool update) {
    return QByteArray("<C><lastinternet><enable_internet>") + (internet ? "1" : "0") +
           "</enable_internet><enable_update>" + (update ? "1" : "0") + "</enable_update></lastinternet></C>";
}

class SoftOptions : public ::testing::Test {
protected:
    // Runs before the test body, so the fake is in place when the test calls p.start().
    void SetUp() override { p.services.http = &http; }
    TFVelmoraneFirmWare &main() { return p.program().mainWindow(); }
    TFSoftOptions &dialog() { return *p.program().windows().FSoftOptions; }
    // Use it only after the dialog has been shown once, since the controls do not exist before
    // that. A wrong name is reported as a test failure.
    template <typename T> T *child(const QString &name) {
        T *w = dialog().findChild<T *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QString text(const QString &label) { return child<QLabel>(label)->text(); }
    // Asks for the widget's own hidden state rather than isVisible(), so a control on a tab that
    // is not in front still counts as shown.
    bool shown(const QString &name) { return !child<QWidget>(name)->isHidden(); }
    void click(const QString &name) { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }
    // Opens the dialog with the main window's Options button and runs action while it is up;
    // a dialog the action leaves open is cancelled.
    bool throughOptionsButton(const std::function<void()> &action) {
        bool ran = false;
        // The action has to be registered before the click below, because the dialog is open only
        // during that click. The flag is captured by reference and read once the click has
        // returned; it stays false if no modal window came up or if it was another window.
        whenModal([&](QWidget *w) {
            ran = w == &dialog();
            action();
            if (dialog().isVisible())
                dialog().reject();
        });
        main().findChild<LbButton *>(QStringLiteral("Btn_Opz"))->click();
        return ran;
    }
    // Collects names in slot order and skips hidden slots. A slot that is shown but blank adds an
    // empty string, so the list length is the number of visible slots.
    QStringList slotNames() {
        QStringList names;
        for (int k = 1; k <= 6; ++k)
            if (shown(QStringLiteral("L_L%1").arg(k)))
                names.append(text(QStringLiteral("L_L%1").arg(k)));
        return names;
    }

    TestProgram p;
    FakeHttp http;
};

TEST_F(SoftOptions, ShownWithItsLayoutAndWithoutTheAdvancedTab) {
    p.start();
    EXPECT_EQ(dialog().size(), QSize(509, 373));
    EXPECT_EQ(dialog().windowTitle(), "Software Options");
    // The controls are built on the first showing.
    EXPECT_EQ(dialog().findChild<QWidget *>("PC_Options"), nullptr);
    EXPECT_TRUE(throughOptionsButton([&] {
        EXPECT_EQ(child<QLabel>("L_SW_Code")->text(), "CQ40311");
        auto *tabs = child<QTabWidget>("PC_Options");
        // The checks below use tab indexes, so the order is fixed first. The hidden advanced tab
        // still keeps index 3.
        const char *order[] = {"TS_Language", "TS_Con_Options", "TS_Soft_Settings", "TS_AdvanceFunctions"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tabs->widget(i)->objectName(), order[i]);
        EXPECT_EQ(tabs->tabText(1), "Connection Options");
        EXPECT_TRUE(tabs->isTabVisible(0));
        EXPECT_FALSE(tabs->isTabVisible(3));
        // Slots 1 to 3 run down the left column and 4 to 6 down the right. Positions are relative
        // to each control's parent, not to the dialog.
        const std::pair<const char *, QPoint> places[] = {
            {"I_L1", {24, 40}},       {"I_L2", {26, 94}},          {"I_L3", {24, 148}},     {"I_L4", {254, 40}},
            {"I_L5", {254, 94}},      {"I_L6", {254, 148}},        {"L_L1", {80, 56}},      {"L_L2", {80, 110}},
            {"L_L3", {80, 164}},      {"L_L4", {310, 56}},         {"L_L5", {310, 110}},    {"L_L6", {310, 164}},
            {"L_Sel_Lang", {12, 11}}, {"L_Page_Lang", {220, 212}}, {"Btn_Prev", {12, 204}}, {"Btn_Next", {379, 205}},
            {"Btn_OK", {16, 6}},      {"Btn_Cancel", {134, 6}}};
        for (const auto &[name, place] : places)
            EXPECT_EQ(child<QWidget>(name)->pos(), place) << name;
        EXPECT_EQ(child<QWidget>("I_L1")->size(), QSize(48, 48));
        // No language files here: the page count is that of an empty list.
        EXPECT_EQ(text("L_Page_Lang"), "Page 1 / 0");
        // Unlike shown(), isVisible() also needs every parent to be visible, so this proves the
        // controls are really on screen.
        for (const char *name : {"PC_Options", "L_Sel_Lang", "Btn_OK"})
            EXPECT_TRUE(child<QWidget>(name)->isVisible()) << name;
    }));
}

TEST_F(SoftOptions, SevenLanguagesMakeTwoPagesAndFlagsFallBack) {
    // Written out of order and in mixed case to exercise the sorting. Seven names are one more
    // than a page holds, which gives a second page with a single slot.
    for (const char *name : {"Golf", "alfa", "Echo", "Delta", "bravo", "Foxtrot", "Charlie"})
        p.writeFile(QStringLiteral("LANGUAGE/%1.lng").arg(QLatin1String(name)), "STR0000 = x\n");
    p.writeFile("LANGUAGE/ReadOnly.lng", "STR0000 = x\n");
    // Without write permission the file must stay out of the list; otherwise there would be eight
    // languages.
    QFile::setPermissions(p.path("LANGUAGE/ReadOnly.lng"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Only bravo, in slot 2, has a flag of its own. Slot 1, alfa, has to take the default one, so
    // red and blue tell the two cases apart.
    p.writeFile("LANGUAGE/bravo.bmp", flagBytes(Qt::red));
    p.writeFile("LANGUAGE/DefaultFlag.bmp", flagBytes(Qt::blue));
    p.start();
    dialog().show();

    EXPECT_EQ(dialog().SL_Languages, QStringList({"alfa.lng", "bravo.lng", "Charlie.lng", "Delta.lng", "Echo.lng",
                                                  "Foxtrot.lng", "Golf.lng"}));
    EXPECT_EQ(text("L_Sel_Lang"), "Selected Language : English");
    EXPECT_EQ(text("L_Page_Lang"), "Page 1 / 2");
    EXPECT_FALSE(shown("Btn_Prev"));
    EXPECT_TRUE(shown("Btn_Next"));
    EXPECT_EQ(slotNames(), QStringList({"alfa", "bravo", "Charlie", "Delta", "Echo", "Foxtrot"}));
    const QImage own = child<QLabel>("I_L2")->pixmap().toImage();
    const QImage fallback = child<QLabel>("I_L1")->pixmap().toImage();
    EXPECT_EQ(own.pixelColor(24, 24), QColor(Qt::red));
    EXPECT_EQ(fallback.pixelColor(24, 24), QColor(Qt::blue));
    // The key colour around the flag is see-through.
    EXPECT_EQ(own.pixelColor(2, 45).alpha(), 0);

    click("Btn_Next");
    EXPECT_EQ(text("L_Page_Lang"), "Page 2 / 2");
    EXPECT_EQ(slotNames(), QStringList{"Golf"});
    for (int k = 2; k <= 6; ++k)
        EXPECT_FALSE(shown(QStringLiteral("I_L%1").arg(k))) << k;
    EXPECT_TRUE(shown("Btn_Prev"));
    EXPECT_FALSE(shown("Btn_Next"));
    // The button is hidden on the last page, so it is pressed through click() instead of the
    // mouse. The page number must not run past 2.
    dialog().findChild<LbButton *>("Btn_Next")->click();
    EXPECT_EQ(dialog().Show_Page, 2);

    // Switching while on page 2 shows page 1 of 1 until the user pages again.
    p.messages.answers.enqueue(true);
    // Slot 1 on page 2 is the seventh file, Golf. A slot has to be resolved with the page in mind,
    // or this click would choose alfa.
    click("L_L1");
    EXPECT_EQ(text("L_Page_Lang"), "Page 1 / 1");
    EXPECT_EQ(slotNames(), QStringList{"Golf"});
    EXPECT_EQ(text("L_Sel_Lang"), "Selected Language : Golf");

    // Paging again brings back the real count of two pages.
    click("Btn_Prev");
    EXPECT_EQ(text("L_Page_Lang"), "Page 1 / 2");
    // The dialog was opened with show(), so the test has to close it itself.
    dialog().reject();
}

TEST_F(SoftOptions, WithoutAnyFlagTheNameStandsAlone) {
    p.writeFile("LANGUAGE/Italiano.lng", "STR0000 = Inizio\n");
    p.start();
    dialog().show();
    EXPECT_EQ(slotNames(), QStringList{"Italiano"});
    EXPECT_FALSE(shown("I_L1"));
    dialog().reject();
}

// No files means page 1 of 0, and Next stays shown although there is nowhere to go. The test pins
// that pressing it moves nothing, and that clicking the blank name or its flag asks no question
// and loads no texts.
TEST_F(SoftOptions, EmptyFolderLeavesOneBlankSlotThatDoesNothing) {
    p.start();
    // A copy of the loaded texts; comparing it at the end shows whether a language was loaded.
    const QStringList before = p.state().Text_Table;
    dialog().show();
    EXPECT_EQ(text("L_Page_Lang"), "Page 1 / 0");
    EXPECT_FALSE(shown("Btn_Prev"));
    EXPECT_TRUE(shown("Btn_Next"));
    click("Btn_Next");
    EXPECT_EQ(text("L_Page_Lang"), "Page 1 / 0");
    EXPECT_TRUE(shown("L_L1"));
    EXPECT_EQ(text("L_L1"), "");
    for (int k = 2; k <= 6; ++k)
        EXPECT_FALSE(shown(QStringLiteral("L_L%1").arg(k))) << k;
    click("L_L1");
    click("I_L1");
    EXPECT_TRUE(p.messages.questions.isEmpty());
    EXPECT_EQ(p.state().Text_Table, before);
    dialog().reject();
}

// Leaving without OK gives the program back the language it had when the dialog opened.
TEST_F(SoftOptions, SwitchThenCancelRestoresTheActiveLanguage) {
    // The shipped files are used because the test compares real translated captions. Sorted, they
    // fill slot 1 with Deutsch, slot 2 with English and slot 3 with Italiano.
    for (const char *file : {"English.lng", "Italiano.lng", "Deutsch.lng"})
        p.writeFile(QStringLiteral("LANGUAGE/") + QLatin1String(file), shippedFile(QLatin1String(file)));
    p.start();
    const bool ran = throughOptionsButton([&] {
        EXPECT_EQ(slotNames(), QStringList({"Deutsch", "English", "Italiano"}));
        p.messages.answers.enqueue(true);
        click("L_L3");
        EXPECT_EQ(main().findChild<LbButton *>("Btn_New")->text(), "Nuova configurazione");
        EXPECT_EQ(dialog().windowTitle(), "Opzioni del software");
        EXPECT_EQ(text("L_Sel_Lang"), "Lingua selezionata: Italiano");
        // The switch changes the captions at once, but the stored language name waits for OK. This
        // difference is what lets Cancel go back.
        EXPECT_EQ(p.state().Language_Name, "English");
        click("Btn_Cancel");
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(p.messages.questions, QStringList{"Do you want to change the Language from English to Italiano?"});
    EXPECT_EQ(p.state().Language_Name, "English");
    // Cancel must neither write a settings file nor start the update timer.
    EXPECT_FALSE(QFile::exists(p.path("Velmoran.xml")));
    EXPECT_FALSE(main().updateTimer()->isActive());
    EXPECT_EQ(main().findChild<LbButton *>("Btn_New")->text(), "New Configuration");
    EXPECT_EQ(main().findChild<QLabel *>("L_Name_Conf")->text(), "None Configuration Opened ");
    EXPECT_EQ(dialog().windowTitle(), "Software Options");

    // Italiano stored by OK is what Escape and the close box give back after a switch to Deutsch.
    throughOptionsButton([&] {
        p.messages.answers.enqueue(true);
        click("L_L3");
        click("Btn_OK");
    });
    // The rounds below expect Italiano as the language to return to, so the test stops here if OK
    // did not store it.
    ASSERT_EQ(p.state().Language_Name, "Italiano");
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"Escape", [&] { QTest::keyClick(&dialog(), Qt::Key_Escape); }},
        {"close box", [&] { dialog().close(); }},
    };
    for (const auto &[what, leave] : ways) {
        throughOptionsButton([&] {
            // Each round needs its own answer. The previous round gave Italiano back, so choosing
            // Deutsch is a real change each time.
            p.messages.answers.enqueue(true);
            click("L_L1");
            EXPECT_EQ(main().findChild<LbButton *>("Btn_New")->text(), "Neue Konfiguration") << what;
            leave();
            // Checked inside the action, because throughOptionsButton would otherwise cancel an
            // open dialog and hide that this way of leaving had failed.
            EXPECT_FALSE(dialog().isVisible()) << what;
        });
        EXPECT_EQ(p.state().Language_Name, "Italiano") << what;
        EXPECT_EQ(main().findChild<LbButton *>("Btn_New")->text(), "Nuova configurazione") << what;
    }
}

// Tab reaches the language names in slot order; Space and Enter choose as a click does.
TEST_F(SoftOptions, LanguageIsChoosableByKeyboard) {
    for (const char *file : {"English.lng", "Italiano.lng", "Deutsch.lng"})
        p.writeFile(QStringLiteral("LANGUAGE/") + QLatin1String(file), shippedFile(QLatin1String(file)));
    p.start();
    throughOptionsButton([&] {
        // Without an active window there is no focus widget to send keys to. A failed ASSERT here
        // leaves only the lambda; the dialog is then still cancelled by throughOptionsButton.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog()));
        child<QWidget>("L_L1")->setFocus(Qt::TabFocusReason);
        // Keys go to whichever widget has the focus, as from a real keyboard, so a wrong tab order
        // makes the checks fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>("L_L2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), child<QWidget>("L_L3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // answered No
        EXPECT_EQ(p.messages.questions.size(), 1);
        EXPECT_TRUE(dialog().isVisible());
        p.messages.answers.enqueue(true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(p.messages.questions.size(), 2);
        // Enter chose the language and did not press the dialog's buttons.
        EXPECT_TRUE(dialog().isVisible());
        // The language in use follows the choice immediately; Language_Name is checked only after
        // OK.
        EXPECT_EQ(dialog().Language_In_Use, "Italiano");
        click("Btn_OK");
    });
    EXPECT_EQ(p.state().Language_Name, "Italiano");
}

// Pressing OK after a refused switch must still keep English, so the refusal has to leave no trace
// that OK could store.
TEST_F(SoftOptions, NoToTheQuestionChangesNothing) {
    p.writeFile("LANGUAGE/Italiano.lng", shippedFile("Italiano.lng"));
    p.start();
    const QStringList before = p.state().Text_Table;
    throughOptionsButton([&] {
        click("L_L1");
        EXPECT_EQ(text("L_Sel_Lang"), "Selected Language : English");
        click("Btn_OK");
    });
    EXPECT_EQ(p.messages.questions.size(), 1);
    EXPECT_EQ(p.state().Text_Table, before);
    EXPECT_EQ(p.state().Language_Name, "English");
}

TEST_F(SoftOptions, OkStoresTheOptionsWritesTheSettingsAndSetsTheTimer) {
    // The last field is the expected timer state: it runs only when both the Internet and the
    // update are on. The three cases cover both on and each one off alone.
    struct Case {
        bool internet, update, jump, autoSize, timer;
    };
    const Case cases[] = {
        {true, true, true, false, true}, {true, false, false, true, false}, {false, true, false, false, false}};
    for (const Case &c : cases) {
        // A program of its own for each case, so no settings file or language carries over from
        // the case before.
        TestProgram q;
        q.writeFile("LANGUAGE/Italiano.lng", shippedFile("Italiano.lng"));
        q.start();
        TFSoftOptions *options = q.program().windows().FSoftOptions;
        whenModal([&](QWidget *) {
            q.messages.answers.enqueue(true);
            QTest::mouseClick(options->findChild<QWidget *>("L_L1"), Qt::LeftButton);
            // Ticking Update first: it is only enabled while the Internet is allowed.
            options->findChild<QCheckBox *>("CB_En_Con")->setChecked(true);
            // Update is set before the Internet box takes its final value. In the third case
            // Update is ticked and the Internet is then switched off, and the file must hold 0 for
            // the Internet and 1 for the update.
            options->findChild<QCheckBox *>("CB_Update")->setChecked(c.update);
            options->findChild<QCheckBox *>("CB_En_Con")->setChecked(c.internet);
            options->findChild<QCheckBox *>("CB_Soft_Set_Jump_Table")->setChecked(c.jump);
            options->findChild<QCheckBox *>("CB_DoubleClick_Auto_Size")->setChecked(c.autoSize);
            QTest::mouseClick(options->findChild<QWidget *>("Btn_OK"), Qt::LeftButton);
        });
        q.program().mainWindow().findChild<LbButton *>("Btn_Opz")->click();
        auto flag = [](bool on) { return QByteArray(on ? "1" : "0"); };
        // The whole file is compared as bytes, so element order and the untouched defaults, such
        // as the empty project name, are checked along with the options.
        EXPECT_EQ(q.readFile("Velmoran.xml"),
                  "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress>192.168.2.205</ipaddress>"
                  "</lastipadd><lastlang><language>Italiano</language></lastlang><lastinternet><enable_internet>" +
                      flag(c.internet) + "</enable_internet><enable_update>" + flag(c.update) +
                      "</enable_update><enable_jump_field_tables>" + flag(c.jump) +
                      "</enable_jump_field_tables><Double_Click_Auto_Size>" + flag(c.autoSize) +
                      "</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
        QTimer *timer = q.program().mainWindow().updateTimer();
        EXPECT_EQ(timer->isActive(), c.timer) << c.internet << c.update;
        // The interval is one minute, in milliseconds, and is set even when the timer is not
        // running.
        EXPECT_EQ(timer->interval(), 60000);
    }
}

// Update can be ticked only while the Internet is allowed, and the check button needs both boxes
// ticked. Switching the Internet off greys out Update but keeps its tick, so switching it on again
// enables the check button without another click.
TEST_F(SoftOptions, EnablingRulesOfTheConnectionTab) {
    p.writeFile("Velmoran.xml", settingsWith(true, false));
    p.start();
    dialog().show();
    auto *internet = child<QCheckBox>("CB_En_Con");
    auto *update = child<QCheckBox>("CB_Update");
    auto *check = child<QWidget>("Btn_Check_Update");
    // As stored: Internet on, update off.
    EXPECT_TRUE(update->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    update->click();
    EXPECT_TRUE(check->isEnabled());
    internet->click();
    EXPECT_FALSE(update->isEnabled());
    EXPECT_TRUE(update->isChecked());
    EXPECT_FALSE(check->isEnabled());
    internet->click();
    EXPECT_TRUE(check->isEnabled());
    dialog().reject();
}

TEST_F(SoftOptions, CheckButtonShowsTheAnswerAndItsLinkOpensTheDownloadPage) {
    p.writeFile("Velmoran.xml", settingsWith(true, true));
    p.start();
    dialog().show();
    auto *result = child<QLabel>("LL_Check_Update");
    EXPECT_FALSE(shown("LL_Check_Update"));

    http.body = QByteArray("VER. 1.002");
    // One press sends one request, which is why the list of addresses is compared before the later
    // presses add to it.
    click("Btn_Check_Update");
    const QString target = "https://www.quellnet.com/Home/download/download.asp#GX40311";
    EXPECT_EQ(http.urls, QStringList{"https://www.quellnet.com/home/download/GetversionSW.asp?nomesw=CQ40311"});
    EXPECT_TRUE(shown("LL_Check_Update"));
    EXPECT_EQ(result->text(), "<a href=\"" + target + "\">New Version Available. Click Here for more Details</a>");
    // Pressed near the left edge at mid-height, where the link text begins; the default centre of
    // the label could lie beyond the text.
    QTest::mouseClick(result, Qt::LeftButton, {}, QPoint(10, result->height() / 2));
    EXPECT_EQ(p.urls.opened, QStringList{target});

    // The empty optional stands for a request that got no reply. It must read like a reply with no
    // newer version and raise no error message.
    for (const std::optional<QByteArray> &reply :
         {std::optional<QByteArray>("VER. 1.001"), std::optional<QByteArray>()}) {
        http.body = reply;
        click("Btn_Check_Update");
        EXPECT_EQ(result->text(), "No Update Available");
        EXPECT_TRUE(shown("LL_Check_Update"));
    }
    EXPECT_TRUE(p.messages.errors.isEmpty());
    // Showing the dialog again must clear the old result, so the label is hidden until the next
    // check.
    dialog().hide();
    dialog().show();
    EXPECT_FALSE(shown("LL_Check_Update"));
    dialog().reject();
}

// Records what the dialog asks of the program.
class RecordingHost : public ISoftOptionsHost {
public:
    void relabelWindows() override { calls.append(QStringLiteral("relabel")); }
    void applyTimerRule() override { calls.append(QStringLiteral("timer")); }
    void openAdvanceFunctions() override { calls.append(QStringLiteral("advance")); }
    // Never cleared during the test, so each expected list repeats the earlier calls and also
    // proves that no extra call came in between.
    QStringList calls;
};

// The dialog reaches the program only through its host: it works without a main window.
TEST(SoftOptionsWithoutMainWindow, EachActionAsksItsHostOnlyWhenItHappens) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    UComon state(dir.path());
    // The folder must exist before the file can be created in it.
    QDir().mkpath(state.Language_Folder);
    QFile file(QDir(state.Language_Folder).filePath(QStringLiteral("Italiano.lng")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(shippedFile(QStringLiteral("Italiano.lng")));
    // Closing writes out the buffered text, so the dialog finds the complete file when it loads
    // the language.
    file.close();
    FakeMessages messages;
    Services services;
    services.messages = &messages;
    RecordingHost host;
    // Declared after the state, services and host it is given, so it is destroyed before them.
    TFSoftOptions dialog(state, services, host, nullptr);
    dialog.show();
    const auto click = [&](const char *name) {
        QTest::mouseClick(dialog.findChild<QWidget *>(QLatin1String(name)), Qt::LeftButton);
    };

    click("L_L1"); // answered No
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(host.calls.isEmpty());
    messages.answers.enqueue(true);
    click("L_L1");
    EXPECT_EQ(host.calls, QStringList{"relabel"});
    // The tab of this button is hidden in this model; the button still asks the host.
    dialog.findChild<LbButton *>(QStringLiteral("Btn_Advance_Functions"))->click();
    EXPECT_EQ(host.calls, QStringList({"relabel", "advance"}));
    // Cancel after the switch loads the language the program had and relabels again.
    click("Btn_Cancel");
    EXPECT_EQ(host.calls, QStringList({"relabel", "advance", "relabel"}));
    // The folder holds only Italiano.lng, so going back to English works without an English file.
    EXPECT_EQ(state.T(300), "Software Options");
    dialog.show();
    // OK without a language switch applies the timer rule but does not relabel the windows.
    click("Btn_OK");
    EXPECT_EQ(host.calls, QStringList({"relabel", "advance", "relabel", "timer"}));
}

} // namespace
