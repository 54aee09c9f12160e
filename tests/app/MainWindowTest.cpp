/*
 * Starts the program through TestProgram and checks the main window from outside: its texts, the
 * places of its controls, the dialogs it opens and the files it leaves. A test that needs folders
 * or a settings file lays them down before start(), which reads them; it then finds controls by
 * object name and presses them. Errors, questions and opened addresses are read back from lists in
 * TestProgram. Where a dialog opens, whenModal has to be armed before the click, because the click
 * does not return while the dialog is up.
 */
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "lang/ULanguage.h"
#include "widgets/LbButton.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct Geometry {
    const char *name;
    QRect rect;
    bool visible;
};

class MainWindow : public ::testing::Test {
protected:
    TFVelmoraneFirmWare &main() { return p.program().mainWindow(); }
    // ASSERT_NE cannot be used in a function that returns a value, so a missing control is
    // recorded with its name and the null pointer still goes back to the caller.
    template <typename T> T *child(const char *name) {
        T *w = main().findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char *name) { QTest::mouseClick(child<LbButton>(name), Qt::LeftButton); }
    // googletest builds a new fixture for each test, so each one begins with its own TestProgram
    // that has not been started.
    TestProgram p;
};

TEST_F(MainWindow, FirstStartMakesFoldersAndShowsNoConfiguration) {
    p.start();
    for (const char *f : {"MASTER", "PROJECTS", "LANGUAGE"})
        EXPECT_TRUE(QDir(p.path(f)).exists()) << f;
    EXPECT_EQ(main().size(), QSize(694, 352));
    // The blank at the end of this title, and of the label text below it, is part of the expected
    // string.
    EXPECT_EQ(main().windowTitle(), "Quellnet - Velmoran CQ40311 - EtherNet/IP / DeviceNet Slave ");
    EXPECT_EQ(child<QLabel>("L_Name_Conf")->text(), "None Configuration Opened ");
    EXPECT_EQ(child<QLabel>("L_Name_Conf_L2")->text(), "Use Step1 to open or create new configuration");
    EXPECT_EQ(child<QLabel>("L_SW_Code")->text(), "CQ40311");
    EXPECT_EQ(child<QLabel>("L_SW_Desc")->text(), "EtherNet/IP / DeviceNet Slave - Converter");
    EXPECT_EQ(p.state().Row_Clipboard, QStringList());
    EXPECT_FALSE(main().updateTimer()->isActive());
}

TEST_F(MainWindow, ControlsSitWhereDesigned) {
    p.start();
    const Geometry expected[] = {
        {"Btn_Info", {516, 8, 50, 50}, true},        {"Btn_Opz", {574, 8, 50, 50}, true},
        {"Btn_Close", {632, 8, 50, 50}, true},       {"Btn_New", {80, 112, 170, 36}, true},
        {"Btn_Open", {258, 112, 170, 36}, true},     {"Btn_Prm_Gen", {80, 156, 170, 36}, true},
        {"Btn_CreateBin", {80, 200, 170, 36}, true}, {"Shape2", {80, 70, 348, 36}, true},
        {"Shape1", {10, 251, 674, 1}, true},         {"LL_Update", {208, 19, 294, 17}, false},
    };
    for (const Geometry &g : expected) {
        QWidget *w = child<QWidget>(g.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), g.rect) << g.name;
        // isHidden() reads the control's own flag. isVisible() would be false for all of them
        // here, as the main window is not shown in this test.
        EXPECT_EQ(!w->isHidden(), g.visible) << g.name;
    }
    // Labels are checked by position only, since their size depends on the font the system
    // supplies.
    const std::pair<const char *, QPoint> labels[] = {
        {"L_SW_Code", {16, 8}},       {"L_Begin", {16, 84}},      {"L_Name_Conf", {87, 75}},
        {"L_Name_Conf_L2", {87, 88}}, {"L_Step_1", {16, 128}},    {"L_Step_2", {16, 172}},
        {"L_Step_3", {16, 216}},      {"L_Quellnet", {565, 216}}, {"L_Step_9", {16, 480}}};
    for (const auto &[name, pos] : labels)
        EXPECT_EQ(child<QWidget>(name)->pos(), pos) << name;
    // The description keeps its place unless the face given for the title is taller than Verdana leaves room for.
    EXPECT_EQ(child<QWidget>("L_SW_Desc")->pos(),
              QPoint(16, std::max(42, child<QWidget>("L_SW_Code")->geometry().bottom() + 1)));
    // The character pointer belongs to a temporary that lives until the end of the whole
    // statement, long enough for the lookup in child().
    for (int i = 4; i <= 9; ++i)
        EXPECT_TRUE(child<QWidget>(QStringLiteral("L_Step_%1").arg(i).toLatin1().constData())->isHidden());
    // The designed 24 and the files step's three.
    const auto buttons = main().findChildren<LbButton *>(Qt::FindDirectChildrenOnly);
    EXPECT_EQ(buttons.size(), 27);
    int hidden = 0;
    for (LbButton *b : buttons)
        hidden += b->isHidden() ? 1 : 0;
    // Leaves ten of the 27 in view. A button that is added, or that changes its state at first
    // start, alters this number or the total above.
    EXPECT_EQ(hidden, 17);
    EXPECT_EQ(child<LbButton>("Btn_CAN_Send_Info")->text(), "Info Send");
    EXPECT_EQ(child<LbButton>("Btn_CAN_Send_Info")->toolTip(),
              "Set rules for Byte of Transmit CAN Frames from EtherNet/IP array");
}

TEST_F(MainWindow, StepsNeedingAConfigurationRefuse) {
    p.start();
    for (const char *name : {"Btn_Prm_Gen", "Btn_CreateBin", "Btn_Set_Access", "Btn_CAN_Send_Info"}) {
        // Emptied before each press, so the comparison below means exactly one error per button.
        p.messages.errors.clear();
        // click() triggers the button without a mouse position, so neither the window nor the
        // button has to be visible.
        main().findChild<LbButton *>(QLatin1String(name))->click();
        EXPECT_EQ(p.messages.errors, QStringList{"Error! Project not Valid"}) << name;
    }
}

TEST_F(MainWindow, RemembersAnExistingConfiguration) {
    // The folder has to exist, or the name in the settings file would be dropped, as the next test
    // shows with "Gone".
    p.makeFolder("PROJECTS/Line3");
    p.writeFile("Velmoran.xml", "<Conf_Settings><lastproj><projectname>Line3</projectname></lastproj></Conf_Settings>");
    p.start();
    EXPECT_EQ(p.state().Folder_Project, QDir(p.path("PROJECTS")).filePath("Line3"));
    EXPECT_EQ(child<QLabel>("L_Name_Conf")->text(), "Opened Configuration of the Converter : ");
    EXPECT_EQ(child<QLabel>("L_Name_Conf_L2")->text(), "Line3");
    EXPECT_EQ(p.state().File_ParGen, QDir(p.path("PROJECTS/Line3")).filePath("ParGen.xml"));
}

TEST_F(MainWindow, ForgetsADeletedOrUnsafeConfiguration) {
    // Only "Gone" has no folder. From PROJECTS, ".." and "../PROJECTS" lead to folders that exist,
    // and a/b is made below, so these three must be refused for the form of the name, not for a
    // missing folder.
    for (const char *name : {"Gone", "..", "../PROJECTS", "a/b"}) {
        TestProgram q;
        q.makeFolder("PROJECTS/a/b");
        q.writeFile("Velmoran.xml", QByteArray("<C><lastproj><projectname>") + name + "</projectname></lastproj></C>");
        q.start();
        EXPECT_FALSE(q.state().hasActiveProject()) << name;
        EXPECT_EQ(q.state().Name_Project, "") << name;
    }
}

TEST_F(MainWindow, TimerFollowsBothFlags) {
    // The remaining pair, both flags off, is the default, and the first-start test finds the timer
    // stopped there.
    const std::tuple<const char *, const char *, bool> cases[] = {
        {"1", "1", true}, {"1", "0", false}, {"0", "1", false}};
    for (const auto &[internet, update, on] : cases) {
        TestProgram q;
        // The root element is C where the program itself writes Conf_Settings. The pair 1 and 1
        // still starts the timer, so the reader does not insist on the root's name.
        q.writeFile("Velmoran.xml", QByteArray("<C><lastinternet><enable_internet>") + internet +
                                        "</enable_internet><enable_update>" + update +
                                        "</enable_update></lastinternet></C>");
        q.start();
        QTimer *timer = q.program().mainWindow().updateTimer();
        EXPECT_EQ(timer->isActive(), on) << internet << update;
        // In milliseconds, so one minute; the interval is set even when the timer is left stopped.
        EXPECT_EQ(timer->interval(), 60000);
    }
}

TEST_F(MainWindow, CloseWritesTheSettingsFile) {
    // No Deutsch.lng is laid down, so the language falls back to English and closing writes that
    // over the Deutsch read here. The empty address stays empty, and the flags this file leaves
    // out are written as 0.
    p.writeFile("Velmoran.xml", "<C><lastlang><language>Deutsch</language></lastlang>"
                                "<lastipadd><ipaddress></ipaddress></lastipadd></C>");
    p.start();
    main().show();
    click("Btn_Close");
    EXPECT_FALSE(main().isVisible());
    EXPECT_EQ(p.readFile("Velmoran.xml"),
              "<Conf_Settings><lastproj><projectname/></lastproj><lastipadd><ipaddress/></lastipadd>"
              "<lastlang><language>English</language></lastlang><lastinternet><enable_internet>0</enable_internet>"
              "<enable_update>0</enable_update><enable_jump_field_tables>0</enable_jump_field_tables>"
              "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>");
}

TEST_F(MainWindow, UnwritableSettingsStillClosesAfterOneError) {
    // The start comes before the folder is put in the way, so that only the save at closing meets
    // it.
    p.start();
    main().show();
    // A folder in the way of the settings file makes the save fail.
    p.makeFolder("Velmoran.xml");
    main().close();
    EXPECT_FALSE(main().isVisible());
    // ASSERT stops the test here when the list is empty, before errors[0] is read.
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_TRUE(p.messages.errors[0].contains("Velmoran.xml"));
}

TEST_F(MainWindow, LanguageChangeRelabels) {
    p.makeFolder("LANGUAGE");
    // The file opens with a UTF-8 byte order mark, which must not spoil the entry on its first
    // line. The pilcrow signs (C2 B6) enclose a text whose closing blank counts: they are removed
    // and the blank stays, as the label check below expects.
    p.writeFile("LANGUAGE/Italiano.lng", "\xEF\xBB\xBFSTR0015 = Nuova Configurazione\n"
                                         "STR0009 = \xC2\xB6Nessuna configurazione \xC2\xB6\nSTR0012 = Informazioni\n");
    p.start();
    p.state().Language_Name = "Italiano";
    // Loading fills the text table and Change_Language then puts the table on the controls. In the
    // other order the window would keep its English texts.
    Load_Language(p.state());
    main().Change_Language();
    EXPECT_EQ(child<LbButton>("Btn_New")->text(), "Nuova Configurazione");
    EXPECT_EQ(child<LbButton>("Btn_Info")->toolTip(), "Informazioni");
    EXPECT_EQ(child<QLabel>("L_Name_Conf")->text(), "Nessuna configurazione ");
    // The Italian file has no entry for this button, so its English text remains.
    EXPECT_EQ(child<LbButton>("Btn_Open")->text(), "Open Configuration");
}

TEST_F(MainWindow, StepLabelsFitTheirTextsWhenShownAfterARelabel) {
    p.start();
    main().show();
    // Entries 2 and 5 are the texts of L_Step_2 and L_Step_5; writing them directly saves a
    // language file.
    p.state().Text_Table[2] = "A much longer text for the second step of the work";
    p.state().Text_Table[5] = "A much longer text for the fifth step of the work";
    main().Change_Language();
    // A shown label is sized at once, a hidden one when it appears.
    auto *second = child<QLabel>("L_Step_2");
    EXPECT_EQ(second->size(), second->sizeHint());
    auto *fifth = child<QLabel>("L_Step_5");
    // The main window is already visible, so showing the label takes effect at once and its size
    // can be checked on the next line.
    fifth->show();
    EXPECT_EQ(fifth->size(), fifth->sizeHint());
}

TEST_F(MainWindow, HomePageLinkOpensTheMakersSite) {
    p.start();
    main().show();
    QTest::mouseClick(child<QWidget>("L_Quellnet"), Qt::LeftButton);
    ASSERT_EQ(p.urls.opened.size(), 1);
    // Only the scheme and the end of the address are fixed; the host between them is left open.
    EXPECT_TRUE(p.urls.opened[0].startsWith("https://"));
    EXPECT_TRUE(p.urls.opened[0].endsWith("/HOME/default.asp?frompg=CQ40311"));
}

// Without ParGen.xml the image would carry 0.0.0.0, node 0 and baud 0: never offered without a word.
TEST_F(MainWindow, UpdateDeviceWithoutParametersAsksForSetCommunicationFirst) {
    p.makeFolder("PROJECTS/Line3/bin");
    p.writeFile("Velmoran.xml", "<C><lastproj><projectname>Line3</projectname></lastproj></C>");
    p.start();
    QStringList shown;
    // One press of Btn_CreateBin with a watcher waiting. The watcher adds the class of the window
    // it meets to shown, then confirms TFParGen if asked to and rejects anything else.
    const auto pressUpdateDevice = [&](bool acceptSetCommunication) {
        whenModal(
            [&, acceptSetCommunication](QWidget *w) {
                shown << w->metaObject()->className();
                // The inner watcher is armed before OK is pressed, so that it is already waiting
                // when the wizard opens.
                if (acceptSetCommunication && w->inherits("TFParGen")) {
                    // Its defaults pass; the wizard that follows is closed at once.
                    whenModal([&](QWidget *next) {
                        shown << next->metaObject()->className();
                        qobject_cast<QDialog *>(next)->reject();
                    });
                    QTest::mouseClick(w->findChild<QWidget *>("Btn_OK"), Qt::LeftButton);
                } else {
                    qobject_cast<QDialog *>(w)->reject();
                }
            },
            300);
        // Returns only after the watchers have closed what was opened. The wait of 350 ms below
        // then outlasts the 300 given to whenModal.
        click("Btn_CreateBin");
        // A watcher that found no window must be gone before the next press.
        QTest::qWait(350);
    };
    // Nothing is queued in answers, and the question then counts as No.
    pressUpdateDevice(false); // answered No
    EXPECT_EQ(p.messages.questions, QStringList{"no communication parameters yet: open Set Communication?"});
    EXPECT_TRUE(shown.isEmpty());
    p.messages.answers.enqueue(true); // Yes, then Set Communication cancelled
    pressUpdateDevice(false);
    EXPECT_EQ(shown, QStringList{"TFParGen"});
    EXPECT_FALSE(QFile::exists(p.path("PROJECTS/Line3/bin/bank.bin")));

    // Drops the TFParGen of the second press, so that the list shows the third press alone and in
    // order.
    shown.clear();
    p.messages.answers.enqueue(true); // Yes, and Set Communication confirmed: on to the wizard
    pressUpdateDevice(true);
    EXPECT_EQ(shown, QStringList({"TFParGen", "TFBootTCP"}));
    EXPECT_TRUE(QFile::exists(p.path("PROJECTS/Line3/ParGen.xml")));
    EXPECT_EQ(p.readFile("PROJECTS/Line3/bin/bank.bin").size(), 2048);
    // The questions are not cleared between presses: three presses, one question each.
    EXPECT_EQ(p.messages.questions.size(), 3);
    EXPECT_TRUE(p.messages.errors.isEmpty()) << p.messages.errors.value(0).toStdString();
}

TEST_F(MainWindow, AReadOnlyInstallIsSaidAtStartNamingTheFolder) {
    p.folders.makeReadOnly(p.folder());
    p.start();
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_EQ(p.messages.errors[0], p.state().T(75).arg(QDir::toNativeSeparators(p.folder())));
    // The check above takes its wording from the same table as the program, so this one pins the
    // English words themselves.
    EXPECT_TRUE(p.messages.errors[0].startsWith("The program cannot write in the folder " +
                                                QDir::toNativeSeparators(p.folder()) + ":"));

    TestProgram writable;
    writable.start();
    EXPECT_TRUE(writable.messages.errors.isEmpty());
    // Shows that the folder check did run, so the empty error list is not the result of a check
    // left out.
    EXPECT_FALSE(writable.folders.asked.isEmpty());
}

TEST_F(MainWindow, InfoShowsAboutModally) {
    p.start();
    main().show();
    // Copied out by the watcher, because the dialog is already closed when the title is compared.
    QString caption;
    whenModal([&](QWidget *w) {
        caption = w->windowTitle();
        QTest::mouseClick(w->findChild<QWidget *>("LbButton1"), Qt::LeftButton);
    });
    click("Btn_Info");
    EXPECT_EQ(caption, "About...");
}

} // namespace
