// The main window's background menu: both data sheets and the commissioning sheet.
#include "GridDriver.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "descriptors/ConverterExports.h"

#include <QAction>
#include <QMenu>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

const QByteArray kTypical =
    "<Par_Gen><EtherNetIP_IP1>192</EtherNetIP_IP1><EtherNetIP_IP2>168</EtherNetIP_IP2>"
    "<EtherNetIP_IP3>0</EtherNetIP_IP3><EtherNetIP_IP4>20</EtherNetIP_IP4>"
    "<EtherNetIP_NB_Input>100</EtherNetIP_NB_Input><EtherNetIP_NB_Output>10</EtherNetIP_NB_Output>"
    "<DNETS_ID_DEV>12</DNETS_ID_DEV><DNETS_BAUDRATE>1</DNETS_BAUDRATE></Par_Gen>";

// The name the dialog answers with differs from the suggested one, so a test can tell that the
// file goes where the user chose and not to the suggestion.
struct Entry {
    const char *action;
    ConverterExport kind;
    const char *file;
    const char *suggested; // in the configuration X
};
const Entry kEntries[] = {
    {"Act_Export_EIP_EDS", ConverterExport::EtherNetIpEds, "Line3_EtherNetIP.eds", "X_EtherNetIP.eds"},
    {"Act_Export_DNET_EDS", ConverterExport::DeviceNetEds, "Line3_DeviceNet.eds", "X_DeviceNet.eds"},
    {"Act_Commissioning_Sheet", ConverterExport::CommissioningSheet, "Line3.html", "X.html"}};

// Looks the action up by object name, so the names in kEntries must be those the window gives its
// actions.
QAction *action(TestProgram &p, const char *name) {
    return p.program().mainWindow().findChild<QAction *>(QLatin1String(name));
}

// The order of the actions is part of the check: texts 61, 62 and 63 from top to bottom.
TEST(ConverterMenu, ARightClickOnTheBackgroundOffersTheThreeEntriesInTheChosenLanguage) {
    TestProgram p;
    p.start();
    TFVelmoraneFirmWare &window = p.program().mainWindow();
    QMenu *menu = window.backgroundMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{p.state().T(61), p.state().T(62), p.state().T(63)}));
    EXPECT_EQ(texts.value(0), QStringLiteral("Export EtherNet/IP EDS\u2026"));
    window.show();
    // The signal is sent by hand instead of through a mouse event. The visibility is read as soon
    // as the emit returns, so the menu has to open without waiting for a choice.
    emit window.customContextMenuRequested(QPoint(600, 300));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    // Changing the table alone isn't enough; Set_Lang has to carry the new text over to the action
    // that already exists.
    p.state().Text_Table[62] = QStringLiteral("DeviceNet-EDS exportieren\u2026");
    window.Set_Lang();
    EXPECT_EQ(action(p, "Act_Export_DNET_EDS")->text(), QStringLiteral("DeviceNet-EDS exportieren\u2026"));
}

// The program is started without a configuration, so each of the three actions must give one error
// and stop before it asks for a file name.
TEST(ConverterMenu, RefusesWithoutAConfiguration) {
    TestProgram p;
    p.start();
    for (const Entry &e : kEntries)
        action(p, e.action)->trigger();
    EXPECT_EQ(p.messages.errors, QStringList(3, QStringLiteral("Error! Project not Valid")));
    EXPECT_TRUE(p.saveDialogs.asked.isEmpty());
}

// The expected requests are gathered in the order of the triggers, each as filter, " @ " and
// suggested path, and compared as one list at the end.
TEST(ConverterMenu, WritesThroughTheSaveDialogUnderTheSuggestedNameAndOpensTheSheetInTheBrowser) {
    TestProgram p;
    startWithConfiguration(p, kTypical);
    const QString folder = p.state().Folder_Project;
    QStringList asked;
    for (const Entry &e : kEntries) {
        const QString out = p.path(QStringLiteral("PROJECTS/X/") + QLatin1String(e.file));
        p.saveDialogs.answer = out;
        action(p, e.action)->trigger();
        asked << converterExportFilter(e.kind) + QStringLiteral(" @ ") + folder + QLatin1Char('/') +
                     QLatin1String(e.suggested);
        // The window and the direct call share the test's wall clock, so the bytes must agree
        // completely, dates included, with nothing stripped.
        EXPECT_EQ(p.readFile(QStringLiteral("PROJECTS/X/") + QLatin1String(e.file)),
                  converterExportBytes(e.kind, p.state(), p.wallClock.time))
            << e.action;
    }
    EXPECT_EQ(p.saveDialogs.asked, asked);
    EXPECT_TRUE(p.messages.errors.isEmpty()) << p.messages.errors.value(0).toStdString();
    // Only the sheet is opened, and only after it was written.
    EXPECT_EQ(p.urls.opened, QStringList{QUrl::fromLocalFile(p.path("PROJECTS/X/Line3.html")).toString()});
}

// No answer is set for the first trigger, which stands for a cancelled dialog: it was asked once,
// and nothing is opened or reported as an error.
TEST(ConverterMenu, CancelWritesNothingAndARefusalComesBeforeTheDialog) {
    TestProgram p;
    startWithConfiguration(p, kTypical);
    action(p, "Act_Commissioning_Sheet")->trigger();
    EXPECT_EQ(p.saveDialogs.asked.size(), 1);
    EXPECT_TRUE(p.urls.opened.isEmpty());
    EXPECT_TRUE(p.messages.errors.isEmpty());

    p.writeFile("PROJECTS/X/ParGen.xml", "<Par_Gen><EtherNetIP_NB_Input>456</EtherNetIP_NB_Input></Par_Gen>");
    // An answer is ready this time, so a dialog opened by mistake would lead to a file. The count
    // of requests staying at 1 shows that the refusal came first.
    p.saveDialogs.answer = p.path("PROJECTS/X/x.eds");
    action(p, "Act_Export_EIP_EDS")->trigger();
    EXPECT_EQ(p.messages.errors,
              QStringList{QStringLiteral("Error EtherNet/IP!! Number Byte Input must be between 0 and 455")});
    EXPECT_EQ(p.saveDialogs.asked.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(p.path("PROJECTS/X/x.eds")));
}

} // namespace
