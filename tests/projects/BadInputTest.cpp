// Configuration names in the New dialog against bad input: the message the
// user sees, the dialog staying open, and no folder made or configuration
// changed anywhere.
#include "BadInput.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "base/SettingsFile.h"
#include "projects/UNew_Project.h"
#include "widgets/LbButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace BadInput;

class NameBadInput : public ::testing::Test {
protected:
    void SetUp() override {
        p.makeFolder("PROJECTS/Line3/bin");
        p.writeFile("Velmoran.xml", "<C><lastproj><projectname>Line3</projectname></lastproj></C>");
        p.start();
    }
    TFNew_Project &dialog() { return *p.program().windows().FNew_Project; }
    QString mainLine(const char *name) {
        return p.program().mainWindow().findChild<QLabel *>(QLatin1String(name))->text();
    }
    void enter(const QString &name) {
        dialog().show();
        dialog().findChild<QLineEdit *>(QStringLiteral("E_New_Proj"))->setText(name);
        QTest::mouseClick(dialog().findChild<LbButton *>(QStringLiteral("Btn_OK")), Qt::LeftButton);
    }
    TestProgram p;
};

// Each refused name: message 105 "Error! Name project is not valid", the
// dialog stays open, the program folder (so PROJECTS too) is unchanged and
// Line3 stays the active configuration.
TEST_F(NameBadInput, RefusedNamesChangeNothing) {
    const std::pair<const char *, QString> cases[] = {
        {"a slash", QStringLiteral("a/b")},
        {"a backslash", QStringLiteral("a\\b")},
        {"two dots", QStringLiteral("..")},
        {"a climb out of PROJECTS", QStringLiteral("../Outside")},
        {"300 characters", QString(300, QLatin1Char('n'))},
        {"300 two-byte characters", QString(300, QChar(0x00E9))},
        {"one blank", QStringLiteral(" ")},
        {"blanks only", QStringLiteral("     ")},
        {"blanks and a tab", QStringLiteral(" \t ")},
        {"a control character", QStringLiteral("Line") + QChar(1) + QStringLiteral("4")},
        {"a double quote", QStringLiteral("a\" EXTRA \"b")},
    };
    const QStringList before = snapshot(p.folder());
    for (const auto &[what, name] : cases) {
        p.messages.errors.clear();
        enter(name);
        EXPECT_EQ(p.messages.errors, QStringList{"Error! Name project is not valid"}) << what;
        EXPECT_TRUE(dialog().isVisible()) << what;
        EXPECT_EQ(snapshot(p.folder()), before) << what;
        EXPECT_EQ(p.state().Name_Project, "Line3") << what;
        EXPECT_EQ(p.state().Folder_Project, p.path("PROJECTS/Line3")) << what;
        EXPECT_EQ(mainLine("L_Name_Conf_L2"), "Line3") << what;
    }
}

// The longest name the file system takes is still a configuration.
TEST_F(NameBadInput, TheLongestFolderNameIsAccepted) {
    const QString name(255, QLatin1Char('n'));
    enter(name);
    EXPECT_TRUE(p.messages.errors.isEmpty());
    EXPECT_FALSE(dialog().isVisible());
    EXPECT_EQ(p.state().Name_Project, name);
}

// Names with blanks come back from the settings file as they were written.
TEST(NameRoundTrip, BlanksSurviveTheSettingsFile) {
    SettingsValues values;
    values.projectname = QStringLiteral("   ");
    EXPECT_EQ(SettingsFile::parse(SettingsFile::serialize(values)).projectname, "   ");
    values.projectname = QStringLiteral(" Line 3 ");
    EXPECT_EQ(SettingsFile::parse(SettingsFile::serialize(values)).projectname, " Line 3 ");
}

} // namespace
