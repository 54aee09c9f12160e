/*
 * Drives the dialog that opens an existing configuration and checks its list, its preselection and
 * what OK, Cancel and a double click do to the active configuration. A test lays out folders under
 * PROJECTS, names the active one with remember() where it needs one, and then calls start(). The
 * list is filled when the dialog is shown, so folders deleted after start() are already gone from
 * it. Tests of the list show the dialog directly, while tests of the outcome go through Btn_Open
 * with a callback that must close the dialog before click() can return.
 */
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "projects/UOpenConf.h"
#include "widgets/LbButton.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class OpenConf : public ::testing::Test {
protected:
    TFOpenConf &dialog() { return *p.program().windows().FOpenConf; }
    template <typename T = QWidget> T *child(const char *name) {
        T *w = dialog().findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QListWidget *list() { return child<QListWidget>("ListBox1"); }
    QString selected() {
        const auto items = list()->selectedItems();
        return items.isEmpty() ? QString() : items.first()->text();
    }
    QString mainLine(const char *name) {
        return p.program().mainWindow().findChild<QLabel *>(QLatin1String(name))->text();
    }
    // Opens the dialog from the main window and closes it with the given button after optional clicks.
    void openThroughMainWindow(const char *button, const QString &clickOn = {}) {
        whenModal([=, this](QWidget *w) {
            if (!clickOn.isEmpty()) {
                auto *box = w->findChild<QListWidget *>("ListBox1");
                const auto found = box->findItems(clickOn, Qt::MatchExactly);
                // The click goes to the viewport because visualItemRect() is in viewport
                // coordinates. A name that is not listed is passed over, and the button then acts
                // on whatever is preselected.
                if (!found.isEmpty())
                    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(found[0]).center());
            }
            QTest::mouseClick(w->findChild<LbButton *>(button), Qt::LeftButton);
        });
        p.program().mainWindow().findChild<LbButton *>("Btn_Open")->click();
    }
    // Called before start(), so that the program finds the name as its last project. The name goes
    // into the XML unescaped, so it suits only names without markup characters.
    void remember(const char *name) {
        p.writeFile("Velmoran.xml", QByteArray("<C><lastproj><projectname>") + name + "</projectname></lastproj></C>");
    }
    TestProgram p;
};

TEST_F(OpenConf, LooksAsDesignedAndFollowsItsSize) {
    p.start();
    dialog().show();
    EXPECT_EQ(dialog().windowTitle(), "Open Configuration");
    EXPECT_EQ(dialog().size(), QSize(377, 351));
    EXPECT_EQ(child<QLabel>("L_SW_Desc")->text(), "Open an Existing Configuration");
    EXPECT_EQ(child<QLabel>("Label1")->text(), "List of Avaliable Configurations");
    EXPECT_EQ(list()->toolTip(), "Select from this list the configuration to open");
    EXPECT_EQ(child<LbButton>("Btn_OK")->toolTip(), "Open the Selected Configuration");
    EXPECT_EQ(child<LbButton>("Btn_Cancel")->toolTip(), "Cancel open of Configuration");
    // The resize adds 100 to the width of 377 and 50 to the height of 351. The list must grow by
    // exactly that, while the buttons move by it. mapTo() gives positions in the dialog, whatever
    // widget the buttons sit in.
    const QRect listBefore = list()->geometry();
    const QPoint okBefore = child("Btn_OK")->mapTo(&dialog(), QPoint());
    const QPoint cancelBefore = child("Btn_Cancel")->mapTo(&dialog(), QPoint());
    dialog().resize(477, 401);
    EXPECT_EQ(list()->geometry(), listBefore.adjusted(0, 0, 100, 50));
    EXPECT_EQ(child("Btn_OK")->mapTo(&dialog(), QPoint()), okBefore + QPoint(100, 50));
    EXPECT_EQ(child("Btn_Cancel")->mapTo(&dialog(), QPoint()), cancelBefore + QPoint(100, 50));
    EXPECT_EQ(child("P_Title")->width(), 477);
}

TEST_F(OpenConf, PreselectsTheActiveConfigurationIgnoringCase) {
    p.makeFolder("PROJECTS/LINE3");
    p.makeFolder("PROJECTS/Pump");
    p.writeFile("PROJECTS/notes.txt", "not a configuration");
    remember("LINE3");
    p.start();
    // The active name as the user typed it elsewhere differs only in case.
    p.state().setActiveProject("Line3");
    dialog().show();
    QStringList shown;
    for (int i = 0; i < list()->count(); ++i)
        shown.append(list()->item(i)->text());
    EXPECT_EQ(shown, dialog().SL);
    QStringList sorted = shown;
    sorted.sort();
    EXPECT_EQ(sorted, QStringList({"LINE3", "Pump"}));
    EXPECT_EQ(selected(), "LINE3");
    // The name comes from the list, LINE3, and not from the active name Line3, so it matches the
    // folder on disk.
    EXPECT_EQ(dialog().Name_Conf, "LINE3");
}

TEST_F(OpenConf, DeletedActiveFolderPreselectsTheFirstEntry) {
    p.makeFolder("PROJECTS/Line3");
    p.makeFolder("PROJECTS/Pump");
    remember("Line3");
    p.start();
    // Deleted only after start() has read Line3 as the last project; showing the dialog then lists
    // Pump alone and falls back to it.
    QDir(p.path("PROJECTS/Line3")).removeRecursively();
    dialog().show();
    ASSERT_EQ(list()->count(), 1);
    EXPECT_EQ(selected(), "Pump");
    EXPECT_EQ(dialog().Name_Conf, "Pump");
}

TEST_F(OpenConf, ClickedEntryIsOpened) {
    p.makeFolder("PROJECTS/Line3");
    p.makeFolder("PROJECTS/Pump");
    remember("Line3");
    p.start();
    // Line3 is the active entry and would be preselected, so only the click can make Pump the
    // result.
    openThroughMainWindow("Btn_OK", "Pump");
    EXPECT_EQ(p.state().Name_Project, "Pump");
    EXPECT_EQ(p.state().Folder_Project, QDir(p.path("PROJECTS")).filePath("Pump"));
    EXPECT_EQ(p.state().File_ParGen, QDir(p.path("PROJECTS/Pump")).filePath("ParGen.xml"));
    EXPECT_EQ(mainLine("L_Name_Conf"), "Opened Configuration of the Converter : ");
    EXPECT_EQ(mainLine("L_Name_Conf_L2"), "Pump");
}

// Sorted as Windows lists them, whatever order the file system keeps.
TEST_F(OpenConf, ListsTheConfigurationsByNameWithoutRegardToCase) {
    for (const char *name : {"pump", "Line3", "alpha", "Boiler"})
        p.makeFolder(QStringLiteral("PROJECTS/") + QLatin1String(name));
    p.start();
    dialog().show();
    QStringList shown;
    for (int i = 0; i < list()->count(); ++i)
        shown << list()->item(i)->text();
    // Compared by character code, the capitals would come first: Boiler, Line3, alpha, pump.
    EXPECT_EQ(shown, QStringList({"alpha", "Boiler", "Line3", "pump"}));
    EXPECT_EQ(dialog().SL, shown);
    dialog().reject();
}

TEST_F(OpenConf, ADoubleClickOpensTheEntry) {
    p.makeFolder("PROJECTS/Line3");
    p.makeFolder("PROJECTS/Pump");
    remember("Line3");
    p.start();
    // No button is pressed here: the double click must close the dialog by itself, or click() on
    // Btn_Open would not return.
    whenModal([](QWidget *w) {
        auto *box = w->findChild<QListWidget *>("ListBox1");
        const QRect pump = box->visualItemRect(box->findItems("Pump", Qt::MatchExactly).value(0));
        // The first press selects; the double-click event of the second opens.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, pump.center());
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, pump.center());
    });
    p.program().mainWindow().findChild<LbButton *>("Btn_Open")->click();
    EXPECT_EQ(p.state().Name_Project, "Pump");
    EXPECT_EQ(mainLine("L_Name_Conf_L2"), "Pump");
    EXPECT_TRUE(p.messages.errors.isEmpty());
}

TEST_F(OpenConf, OkWithNothingHighlightedOpensNoEntry) {
    p.makeFolder("PROJECTS/Line3");
    p.makeFolder("PROJECTS/Pump");
    remember("Line3");
    p.start();
    whenModal([&](QWidget *w) {
        auto *box = w->findChild<QListWidget *>("ListBox1");
        const auto pump = box->findItems("Pump", Qt::MatchExactly);
        const QPoint at = box->visualItemRect(pump[0]).center();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
        // The plain click selects Pump, and Ctrl with a second click on the same row takes the
        // selection away again. This is needed because a dialog opened afresh already has an entry
        // preselected.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        EXPECT_TRUE(box->selectedItems().isEmpty());
        QTest::mouseClick(w->findChild<LbButton *>("Btn_OK"), Qt::LeftButton);
    });
    p.program().mainWindow().findChild<LbButton *>("Btn_Open")->click();
    EXPECT_NE(p.state().Name_Project, "Pump");
    // Unlike Cancel, OK without a selection also gives up Line3, so no configuration is active
    // afterwards.
    EXPECT_FALSE(p.state().hasActiveProject());
}

// A folder made outside the program whose name New refuses is not made active.
// Each name runs where this system can hold it as a folder (Linux holds them
// all; Windows only the blank one), since such folders come from elsewhere.
TEST_F(OpenConf, AnUnsafeNameIsRefusedAndTheDialogStaysOpen) {
    p.makeFolder("PROJECTS/Line3");
    remember("Line3");
    p.start();
    const QString names[] = {"a\" EXTRA \"b", "CON",     "nul.txt", "a.",
                             "Line 3 ",       "c:Line3", "a|b",     QString(QChar(0xA0))};
    int ran = 0;
    for (const QString &name : names) {
        const QDir projects(p.path("PROJECTS"));
        // A system may accept mkdir() but store another name, as Windows does when it drops the
        // trailing dot of "a.", so the exact name must also appear in the listing. Otherwise the
        // name is skipped and what was made is removed.
        if (!projects.mkdir(name) || !projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot).contains(name)) {
            projects.rmdir(name);
            continue;
        }
        ++ran;
        p.messages.errors.clear();
        bool stayedOpen = false;
        whenModal([&](QWidget *w) {
            auto *box = w->findChild<QListWidget *>("ListBox1");
            const auto found = box->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(found[0]).center());
            QTest::mouseClick(w->findChild<LbButton *>("Btn_OK"), Qt::LeftButton);
            stayedOpen = w->isVisible();
            QTest::mouseClick(w->findChild<LbButton *>("Btn_Cancel"), Qt::LeftButton);
        });
        p.program().mainWindow().findChild<LbButton *>("Btn_Open")->click();
        EXPECT_TRUE(stayedOpen) << name.toStdString();
        EXPECT_EQ(p.messages.errors, QStringList{"Error! Name project is not valid"}) << name.toStdString();
        EXPECT_EQ(p.state().Name_Project, "Line3") << name.toStdString();
        // rmdir() removes only an empty folder, so this also shows that the refused name got no
        // bin folder, and it clears the list for the next name.
        ASSERT_TRUE(projects.rmdir(name)) << name.toStdString();
    }
    // Without this the test would pass even if the system had refused every name.
    EXPECT_GE(ran, 1);
}

TEST_F(OpenConf, CancelChangesNothing) {
    p.makeFolder("PROJECTS/Line3");
    p.makeFolder("PROJECTS/Pump");
    remember("Line3");
    p.start();
    openThroughMainWindow("Btn_Cancel", "Pump");
    EXPECT_EQ(p.state().Name_Project, "Line3");
    EXPECT_EQ(mainLine("L_Name_Conf_L2"), "Line3");
}

TEST_F(OpenConf, OkOnAnEmptyListLeavesNoConfiguration) {
    p.makeFolder("PROJECTS/Line3");
    remember("Line3");
    p.start();
    // Removes the one configuration, so the dialog has nothing to preselect and OK finds no name.
    QDir(p.path("PROJECTS/Line3")).removeRecursively();
    openThroughMainWindow("Btn_OK");
    EXPECT_FALSE(p.state().hasActiveProject());
    EXPECT_EQ(p.state().Name_Project, "");
    EXPECT_EQ(mainLine("L_Name_Conf"), "None Configuration Opened ");
    EXPECT_EQ(mainLine("L_Name_Conf_L2"), "Use Step1 to open or create new configuration");
}

} // namespace
