// The main window's files step and its background menu: both data sheets and the commissioning sheet.
#include "GridDriver.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "descriptors/ConverterExports.h"
#include "descriptors/GsdWriter.h"
#include "widgets/LbButton.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const QByteArray kTypical =
    "<Par_Gen><EtherNetIP_IP1>192</EtherNetIP_IP1><EtherNetIP_IP2>168</EtherNetIP_IP2>"
    "<EtherNetIP_IP3>0</EtherNetIP_IP3><EtherNetIP_IP4>20</EtherNetIP_IP4>"
    "<EtherNetIP_NB_Input>100</EtherNetIP_NB_Input><EtherNetIP_NB_Output>10</EtherNetIP_NB_Output>"
    "<DNETS_ID_DEV>12</DNETS_ID_DEV><DNETS_BAUDRATE>1</DNETS_BAUDRATE></Par_Gen>";

// One export of the step: its button, its menu entry, the name proposed for the configuration X.
struct Entry {
    const char *button;
    const char *action;
    // Selects the row of exportRow (dialog filter and extension) and the content that
    // converterExportBytes produces, so expected values come from the same table the program uses.
    ConverterExport kind;
    const char *suggested;
    // Exact error text when the configuration has no ParGen.xml; it differs per entry because it
    // names the file asked for.
    const char *missingParGen;
};
// The order matters: the layout test pairs the entries by index with its captions and expects them
// from left to right, and other tests pick the DeviceNet EDS as [1] and the sheet as [2].
const Entry kEntries[] = {
    {"Btn_EIP_EDS", "Act_Export_EIP_EDS", ConverterExport::EtherNetIpEds, "X_EtherNetIP.eds",
     "Error! Please set the Set Communication Parameter before to create the EtherNet/IP EDS file"},
    {"Btn_DNET_EDS", "Act_Export_DNET_EDS", ConverterExport::DeviceNetEds, "X_DeviceNet.eds",
     "Error! Please set the Set Communication Parameter before to create the DeviceNet EDS file"},
    {"Btn_Commissioning_Sheet", "Act_Commissioning_Sheet", ConverterExport::CommissioningSheet, "X_Commissioning.html",
     "Error! Please set the Set Communication Parameter before to create the commissioning sheet"},
};

// The two ways to start an export: the visible button and the background menu.
enum class Start { Button, Menu };
const Start kStarts[] = {Start::Button, Start::Menu};

// Each test gets its own TestProgram and must start it first, with p.start() for no configuration
// or startWithConfiguration for the configuration X.
class FilesStep : public ::testing::Test {
protected:
    TFVelmoraneFirmWare &main() { return p.program().mainWindow(); }
    // Both ways look the object up by its name under the main window and use the result unchecked,
    // so the names in kEntries must exist there. The export has finished when this returns, so
    // tests can look at messages, dialogs and files directly afterwards.
    void run(const Entry &e, Start how) {
        if (how == Start::Button)
            main().findChild<LbButton *>(QLatin1String(e.button))->click();
        else
            main().findChild<QAction *>(QLatin1String(e.action))->trigger();
    }
    QString asked(const Entry &e) const {
        return exportRow(e.kind).filter + QStringLiteral(" @ ") + p.state().Folder_Project + QStringLiteral(" / ") +
               QLatin1String(e.suggested);
    }
    // Failure label for the loops, since one expectation there serves six combinations of entry
    // and start.
    static QString where(const Entry &e, Start how) {
        return QLatin1String(e.button) + (how == Start::Button ? QStringLiteral(" button") : QStringLiteral(" menu"));
    }
    // Mutable so that the const asked() can call state() on it.
    mutable TestProgram p;
};

TEST_F(FilesStep, AVisibleFourthStepBelowTheSeparatorLeavesTheDesignedControlsInPlace) {
    p.start();
    auto *label = main().findChild<QLabel *>(QStringLiteral("L_Files_Step"));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), QStringLiteral("Step 4 \u2014 files for the PLC and the DeviceNet master"));
    const QWidget *separator = main().findChild<QWidget *>(QStringLiteral("Shape1"));
    EXPECT_EQ(separator->geometry(), QRect(10, 251, 674, 1));
    EXPECT_GT(label->y(), separator->y());
    const QStringList captions{"EtherNet/IP EDS", "DeviceNet EDS", "Commissioning Sheet"};
    // Starts at -1 so that a first button at x = 0 would still pass.
    int left = -1;
    for (qsizetype i = 0; i < std::ssize(kEntries); ++i) {
        const LbButton *b = main().findChild<LbButton *>(QLatin1String(kEntries[i].button));
        ASSERT_NE(b, nullptr) << kEntries[i].button;
        EXPECT_FALSE(b->isHidden()) << kEntries[i].button;
        EXPECT_EQ(b->text(), captions[i]);
        EXPECT_FALSE(b->toolTip().isEmpty());
        EXPECT_GT(b->x(), left);
        EXPECT_GT(b->y(), label->geometry().bottom());
        EXPECT_TRUE(main().rect().contains(b->geometry())) << kEntries[i].button;
        // right() is x + width - 1, so the next button may touch this one but not overlap it.
        left = b->geometry().right();
    }
    EXPECT_EQ(main().size(), QSize(694, 352));

    // The step follows the language like the others.
    p.state().Text_Table[64] = QStringLiteral("Schritt 4");
    // Slot 64 holds the step's label and slot 66 the DeviceNet button; changing the table has no
    // visible effect until Set_Lang copies the texts to the controls.
    p.state().Text_Table[66] = QStringLiteral("DeviceNet-EDS");
    main().Set_Lang();
    EXPECT_EQ(label->text(), QStringLiteral("Schritt 4"));
    EXPECT_EQ(main().findChild<LbButton *>(QStringLiteral("Btn_DNET_EDS"))->text(), QStringLiteral("DeviceNet-EDS"));
}

TEST_F(FilesStep, ARightClickOnTheBackgroundOffersTheSameThreeInTheChosenLanguage) {
    p.start();
    QMenu *menu = main().backgroundMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    // The menu order is the order of text slots 61, 62 and 63, which is also the order of the
    // buttons.
    EXPECT_EQ(texts, (QStringList{p.state().T(61), p.state().T(62), p.state().T(63)}));
    EXPECT_EQ(texts.value(0), QStringLiteral("Export EtherNet/IP EDS\u2026"));
    main().show();
    // Emitting the signal takes the place of a real right click. The handler has to show the menu
    // and return at once: one that waited for a choice would hold up the test here.
    emit main().customContextMenuRequested(QPoint(600, 300));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    p.state().Text_Table[62] = QStringLiteral("DeviceNet-EDS exportieren\u2026");
    main().Set_Lang();
    EXPECT_EQ(main().findChild<QAction *>(QStringLiteral("Act_Export_DNET_EDS"))->text(),
              QStringLiteral("DeviceNet-EDS exportieren\u2026"));
}

TEST_F(FilesStep, RefusesWithoutAConfiguration) {
    p.start();
    for (Start how : kStarts)
        for (const Entry &e : kEntries)
            run(e, how);
    // Two starts times three entries give six refusals, one message each.
    EXPECT_EQ(p.messages.errors, QStringList(6, QStringLiteral("Error! Project not Valid")));
    EXPECT_TRUE(p.saveDialogs.asked.isEmpty());
}

// Without ParGen.xml there is nothing to describe: the message names the file the user asked for.
TEST_F(FilesStep, WithoutParametersTheRefusalNamesTheFileAsked) {
    startWithConfiguration(p);
    for (Start how : kStarts)
        for (const Entry &e : kEntries) {
            // Cleared each turn so that the comparison below sees just this run's message and also
            // catches a second one.
            p.messages.errors.clear();
            run(e, how);
            EXPECT_EQ(p.messages.errors, QStringList{QLatin1String(e.missingParGen)}) << where(e, how).toStdString();
        }
    EXPECT_TRUE(p.saveDialogs.asked.isEmpty());
}

TEST_F(FilesStep, ProposesANameWritesItAndOpensOnlyTheSheet) {
    startWithConfiguration(p, kTypical);
    for (Start how : kStarts) {
        p.saveDialogs.asked.clear();
        p.urls.opened.clear();
        QStringList asked;
        for (const Entry &e : kEntries) {
            const QString relative = QStringLiteral("PROJECTS/X/") + QLatin1String(e.suggested);
            // The menu pass writes the same names as the button pass. Without the removal it would
            // meet the earlier files and raise the overwrite question, and old bytes could pass
            // for new ones. A failed removal on the first pass is harmless, as there is no file
            // yet.
            QFile::remove(p.path(relative));
            p.saveDialogs.answer = p.path(relative);
            run(e, how);
            asked << this->asked(e);
            // The expected bytes use the test clock's time, the same one the program sees, so a
            // date in the file cannot make the comparison drift.
            EXPECT_EQ(p.readFile(relative), converterExportBytes(e.kind, p.state(), p.wallClock.time))
                << where(e, how).toStdString();
        }
        EXPECT_EQ(p.saveDialogs.asked, asked);
        EXPECT_TRUE(p.messages.errors.isEmpty()) << p.messages.errors.value(0).toStdString();
        EXPECT_TRUE(p.messages.questions.isEmpty());
        // The list was cleared per pass, so exactly one opened address means both EDS files were
        // written without being opened.
        EXPECT_EQ(p.urls.opened,
                  QStringList{QUrl::fromLocalFile(p.path("PROJECTS/X/X_Commissioning.html")).toString()});
    }
}

TEST_F(FilesStep, AppendsTheExtensionOnlyWhenTheNameHasNone) {
    startWithConfiguration(p, kTypical);
    // Typed name and resulting file. Line3 has no extension and gets .eds; Line3.EDS keeps its
    // capitals; my.v2 already has the extension v2; in .eds the leading dot starts the name, so it
    // counts as having none and becomes .eds.eds.
    const struct {
        const char *typed;
        const char *written;
    } cases[] = {{"Line3", "Line3.eds"}, {"Line3.EDS", "Line3.EDS"}, {"my.v2", "my.v2"}, {".eds", ".eds.eds"}};
    const Entry &eds = kEntries[1];
    for (const auto &c : cases) {
        p.saveDialogs.answer = p.path(QStringLiteral("PROJECTS/X/") + QLatin1String(c.typed));
        run(eds, Start::Button);
        EXPECT_TRUE(QFileInfo::exists(p.path(QStringLiteral("PROJECTS/X/") + QLatin1String(c.written)))) << c.typed;
    }
    // The right file existing is not enough: these would show up if the extension were added to a
    // name that had one.
    EXPECT_FALSE(QFileInfo::exists(p.path("PROJECTS/X/Line3.EDS.eds")));
    EXPECT_FALSE(QFileInfo::exists(p.path("PROJECTS/X/my.v2.eds")));
    p.saveDialogs.answer = p.path("PROJECTS/X/Sheet");
    run(kEntries[2], Start::Menu);
    EXPECT_TRUE(QFileInfo::exists(p.path("PROJECTS/X/Sheet.html")));
    EXPECT_TRUE(p.messages.errors.isEmpty()) << p.messages.errors.value(0).toStdString();
}

// The DeviceNet EDS chosen again for the EtherNet/IP one: asked first, No keeps it.
TEST_F(FilesStep, AsksBeforeReplacingAFile) {
    startWithConfiguration(p, kTypical);
    for (Start how : kStarts)
        for (const Entry &e : kEntries) {
            p.messages.questions.clear();
            // The dialog answers "taken" without an extension while the file on disk is taken.eds
            // or taken.html. The check for an existing file must therefore look at the name after
            // the extension is added.
            const QString relative = QStringLiteral("PROJECTS/X/taken.") + exportRow(e.kind).extension;
            // Written anew each turn, because the previous turn ended by replacing it.
            p.writeFile(relative, "mine");
            p.saveDialogs.answer = p.path(QStringLiteral("PROJECTS/X/taken"));
            p.urls.opened.clear();
            run(e, how);
            // No answer is queued for this run, which counts as No: the file keeps its content and
            // nothing is opened.
            EXPECT_EQ(p.messages.questions, QStringList{GsdTexts::Overwrite}) << where(e, how).toStdString();
            EXPECT_EQ(p.readFile(relative), "mine") << where(e, how).toStdString();
            EXPECT_TRUE(p.urls.opened.isEmpty());
            // One Yes for the second run, used up by its question, so the next turn starts without
            // an answer again.
            p.messages.answers.enqueue(true);
            run(e, how);
            EXPECT_EQ(p.readFile(relative), converterExportBytes(e.kind, p.state(), p.wallClock.time))
                << where(e, how).toStdString();
        }
    EXPECT_TRUE(p.messages.errors.isEmpty()) << p.messages.errors.value(0).toStdString();
}

TEST_F(FilesStep, CancelWritesNothingAndARefusalComesBeforeTheDialog) {
    startWithConfiguration(p, kTypical);
    // No dialog answer has been set, which acts as Cancel: the dialog is recorded, but no file is
    // opened and no error appears.
    run(kEntries[2], Start::Button);
    EXPECT_EQ(p.saveDialogs.asked.size(), 1);
    EXPECT_TRUE(p.urls.opened.isEmpty());
    EXPECT_TRUE(p.messages.errors.isEmpty());

    // 456 is one above the upper limit. The file changes while the program runs, so the export has
    // to read the parameters at each start.
    p.writeFile("PROJECTS/X/ParGen.xml", "<Par_Gen><EtherNetIP_NB_Input>456</EtherNetIP_NB_Input></Par_Gen>");
    p.saveDialogs.answer = p.path("PROJECTS/X/x.eds");
    run(kEntries[0], Start::Menu);
    EXPECT_EQ(p.messages.errors,
              QStringList{QStringLiteral("Error EtherNet/IP!! Number Byte Input must be between 0 and 455")});
    // Still the one dialog from the cancelled run: the parameters are judged before a name is
    // asked for.
    EXPECT_EQ(p.saveDialogs.asked.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(p.path("PROJECTS/X/x.eds")));
}

} // namespace
