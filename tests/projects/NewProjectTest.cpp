/*
 * Drives the New Configuration dialog inside a whole test program and checks what it leaves on
 * disk, in the program state, in the recorded messages and in the main window. The folders and
 * settings a test begins with are written before start(). After that the dialog is either shown
 * without a modal loop, mostly through enter(), so it can be checked while open, or run modally by
 * a click on Btn_New, with a callback registered beforehand through whenModal(). Refusals collect
 * in p.messages.errors, which tests clear between steps to see one outcome at a time.
 */
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "projects/UNew_Project.h"
#include "widgets/LbButton.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class NewProject : public ::testing::Test {
protected:
    TFNew_Project &dialog() { return *p.program().windows().FNew_Project; }
    // A lookup fails on a wrong name and on a wrong type alike, and either is reported by name.
    // EXPECT_NE is used because the ASSERT macros need a function returning void.
    template <typename T = QWidget> T *child(const char *name) {
        T *w = dialog().findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString mainLine(const char *name) {
        return p.program().mainWindow().findChild<QLabel *>(QLatin1String(name))->text();
    }
    // Shows the dialog, types name and confirms it with the given key or button.
    void enter(const QString &name, bool withEnter = false) {
        // show() returns at once, so the caller can check whether the dialog stayed open. A dialog
        // still open from a refused name stays as it is, and setText() replaces what was typed
        // before.
        dialog().show();
        child<QLineEdit>("E_New_Proj")->setText(name);
        if (withEnter)
            QTest::keyClick(child<QLineEdit>("E_New_Proj"), Qt::Key_Return);
        else
            QTest::mouseClick(child<LbButton>("Btn_OK"), Qt::LeftButton);
    }
    QStringList projects() const {
        return QDir(p.path("PROJECTS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    TestProgram p;
};

TEST_F(NewProject, LooksAsDesigned) {
    p.start();
    dialog().show();
    EXPECT_EQ(dialog().windowTitle(), "Create New Configuration");
    EXPECT_EQ(dialog().size(), QSize(331, 162));
    EXPECT_EQ(child<QLabel>("L_SW_Code")->text(), "CQ40311");
    EXPECT_EQ(child<QLabel>("L_SW_Desc")->text(), "Create New Configuration");
    EXPECT_EQ(child<QLabel>("Label1")->text(), "Name of the new Configuration");
    EXPECT_EQ(child("E_New_Proj")->geometry(), QRect(16, 94, 297, 21));
    EXPECT_EQ(child("E_New_Proj")->toolTip(), "Insert here the name of new configuration");
    EXPECT_EQ(child<LbButton>("Btn_OK")->text(), "OK");
    EXPECT_EQ(child<LbButton>("Btn_OK")->toolTip(), "Confirm the Name of new Configuration");
    EXPECT_EQ(child<LbButton>("Btn_Cancel")->text(), "Cancel");
    EXPECT_EQ(child<LbButton>("Btn_Cancel")->toolTip(), "Cancel the New Configuration");
    EXPECT_EQ(child("P_Title")->height(), 69);
    // The panel starts at 122 and is 40 high, which ends exactly at the dialog's height of 162,
    // and it spans the full width of 331.
    EXPECT_EQ(child("P_Bottom")->geometry(), QRect(0, 122, 331, 40));
}

TEST_F(NewProject, NewLine3BecomesActiveThroughTheMainWindow) {
    p.start();
    // Registered before the click on Btn_New, since click() returns only after the modal dialog
    // has closed.
    whenModal([&](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>("E_New_Proj");
        EXPECT_TRUE(edit->text().isEmpty());
        QTest::keyClicks(edit, "Line3");
        QTest::mouseClick(w->findChild<LbButton *>("Btn_OK"), Qt::LeftButton);
    });
    p.program().mainWindow().findChild<LbButton *>("Btn_New")->click();
    EXPECT_TRUE(QFileInfo(p.path("PROJECTS/Line3/bin")).isDir());
    EXPECT_EQ(p.state().Name_Project, "Line3");
    EXPECT_EQ(p.state().Folder_Project, QDir(p.path("PROJECTS")).filePath("Line3"));
    EXPECT_EQ(p.state().File_ParGen, QDir(p.path("PROJECTS/Line3")).filePath("ParGen.xml"));
    EXPECT_EQ(mainLine("L_Name_Conf"), "Opened Configuration of the Converter : ");
    EXPECT_EQ(mainLine("L_Name_Conf_L2"), "Line3");
    EXPECT_TRUE(p.messages.errors.isEmpty());
}

TEST_F(NewProject, CancelChangesNothing) {
    // An active configuration is set up first, so that both a switch to another one and a loss of
    // the old one would show.
    p.makeFolder("PROJECTS/Old");
    p.writeFile("Velmoran.xml", "<C><lastproj><projectname>Old</projectname></lastproj></C>");
    p.start();
    whenModal([&](QWidget *w) {
        // A name that OK would accept, so only Cancel keeps it from being created.
        w->findChild<QLineEdit *>("E_New_Proj")->setText("Other");
        QTest::mouseClick(w->findChild<LbButton *>("Btn_Cancel"), Qt::LeftButton);
    });
    p.program().mainWindow().findChild<LbButton *>("Btn_New")->click();
    EXPECT_EQ(p.state().Name_Project, "Old");
    EXPECT_EQ(mainLine("L_Name_Conf_L2"), "Old");
    EXPECT_EQ(projects(), QStringList{"Old"});
}

TEST_F(NewProject, RefusedNamesKeepTheDialogOpen) {
    p.makeFolder("PROJECTS/Line3");
    p.start();
    // The empty name has a message of its own, spelt "Project" where the others say "project", and
    // the comparison is exact.
    const std::pair<QString, QString> cases[] = {
        {"", "Error! Name Project is not valid"},
        {"Line3", "Error! Name project is not valid because directory already exists"},
        {"../Outside", "Error! Name project is not valid"},
        {"a\\b", "Error! Name project is not valid"},
        {"..", "Error! Name project is not valid"},
        // Names Windows cannot hold as folders, refused on both systems.
        {"c:probe_escape", "Error! Name project is not valid"},
        {"CON", "Error! Name project is not valid"},
        {"nul.txt", "Error! Name project is not valid"},
        {"a.", "Error! Name project is not valid"},
        {"Line 3 ", "Error! Name project is not valid"},
        {"Line<3>", "Error! Name project is not valid"},
        // On Windows the same folder as Line3.
        {"LINE3", "Error! Name project is not valid because directory already exists"},
    };
    for (const auto &[name, message] : cases) {
        p.messages.errors.clear();
        enter(name);
        EXPECT_EQ(p.messages.errors, QStringList{message}) << name.toStdString();
        EXPECT_TRUE(dialog().isVisible()) << name.toStdString();
    }
    EXPECT_EQ(projects(), QStringList{"Line3"});
    // "../Outside" taken from PROJECTS would land here, beside it, where projects() does not look.
    EXPECT_FALSE(QFile::exists(p.path("Outside")));
    EXPECT_FALSE(p.state().hasActiveProject());
}

// A valid name whose folder still cannot be made: the message names the folder and says why.
TEST_F(NewProject, AFolderThatCannotBeMadeIsExplained) {
    p.start();
    const QString projects = p.path("PROJECTS") + QLatin1Char('/');
    // A name longer than a file system takes fails for real; the folder's access tells why.
    const QString tooLong(300, QLatin1Char('L'));
    // This mark is what turns the failure into the read-only message: once it is cleared below,
    // the same name gets the plain refusal.
    p.folders.makeReadOnly(p.path("PROJECTS"));
    enter(tooLong);
    EXPECT_EQ(p.messages.errors.join('|').toStdString(),
              QString("Error! The folder " + QDir::toNativeSeparators(projects + tooLong) +
                      " cannot be created: the program may not write in the PROJECTS folder")
                  .toStdString());
    EXPECT_TRUE(dialog().isVisible());
    p.folders.readOnly.clear();
    p.messages.errors.clear();
    enter(tooLong);
    EXPECT_EQ(p.messages.errors.join('|').toStdString(), QString("Error! Name project is not valid").toStdString());

    const QString line3 = QDir::toNativeSeparators(projects + "Line3");
    // A file blocks the folder here, which is a different outcome from a folder of that name:
    // there the message is that the directory already exists.
    p.writeFile("PROJECTS/Line3", "not a folder");
    p.messages.errors.clear();
    enter("Line3");
    EXPECT_EQ(p.messages.errors.join('|').toStdString(),
              QString("Error! The folder " + line3 + " cannot be created: a file of that name exists").toStdString());
    // Takes the file Line3 away together with PROJECTS, so the missing parent is the one cause
    // left to report.
    ASSERT_TRUE(QDir(p.path("PROJECTS")).removeRecursively());
    p.messages.errors.clear();
    enter("Line3");
    EXPECT_EQ(
        p.messages.errors.join('|').toStdString(),
        QString("Error! The folder " + line3 + " cannot be created: the PROJECTS folder does not exist").toStdString());
    EXPECT_TRUE(dialog().isVisible());
    EXPECT_FALSE(p.state().hasActiveProject());
}

// Through the main window, as the user meets it: a drive prefix names no
// folder outside PROJECTS, and the dialog stays open until cancelled.
TEST_F(NewProject, ADrivePrefixIsRefusedAndCreatesNothing) {
    p.makeFolder("PROJECTS/Line3");
    p.start();
    // Taken after start(), so that anything made at start is already in it and only the refused
    // name could change it.
    const QStringList before = QDir(p.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    bool stayedOpen = false;
    whenModal([&](QWidget *w) {
        QTest::keyClicks(w->findChild<QLineEdit *>("E_New_Proj"), "c:probe_escape");
        QTest::keyClick(w->findChild<QLineEdit *>("E_New_Proj"), Qt::Key_Return);
        // Has to be read between Return and Cancel: once click() below has returned, the dialog is
        // closed either way.
        stayedOpen = w->isVisible();
        QTest::mouseClick(w->findChild<LbButton *>("Btn_Cancel"), Qt::LeftButton);
    });
    p.program().mainWindow().findChild<LbButton *>("Btn_New")->click();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(p.messages.errors, QStringList{"Error! Name project is not valid"});
    EXPECT_EQ(projects(), QStringList{"Line3"});
    EXPECT_EQ(QDir(p.folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    EXPECT_FALSE(p.state().hasActiveProject());
}

TEST_F(NewProject, EnterInTheEditBoxActsAsOk) {
    p.start();
    enter("", true);
    EXPECT_EQ(p.messages.errors, QStringList{"Error! Name Project is not valid"});
    EXPECT_TRUE(dialog().isVisible());
    enter(" Line 3", true);
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(dialog().result(), QDialog::Accepted);
    // Leading blanks are part of the name.
    EXPECT_EQ(p.state().Name_Project, " Line 3");
    EXPECT_TRUE(QFileInfo(p.path("PROJECTS/ Line 3/bin")).isDir());
}

TEST_F(NewProject, ShowEmptiesTheEditBox) {
    p.start();
    // The refused empty name leaves the dialog open, ready for text that a hide and a new show
    // should clear.
    enter("");
    child<QLineEdit>("E_New_Proj")->setText("left over");
    dialog().hide();
    dialog().show();
    EXPECT_EQ(child<QLineEdit>("E_New_Proj")->text(), "");
}

} // namespace
