// ParGen.xml in the Set Communication dialog against bad input and failed
// writes: what the user sees, and that nothing else changes.
#include "BadInput.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "base/CqError.h"
#include "base/XmlLimits.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"
#include "comm/UParGen.h"
#include "widgets/LbButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using namespace BadInput;

const char *const kParGen = "PROJECTS/Line3/ParGen.xml";
const char *const kEdits[] = {"E_IP1",  "E_IP2",      "E_IP3",       "E_IP4",          "E_SM1",  "E_SM2",
                              "E_SM3",  "E_SM4",      "E_GAT1",      "E_GAT2",         "E_GAT3", "E_GAT4",
                              "E_PORT", "E_NB_Input", "E_NB_Output", "E_ID_DNET_Slave"};

// Elements that differ from every default, so that a value taken from a bad file shows.
const QByteArray kElements = "<EtherNetIP_IP1>10</EtherNetIP_IP1><EtherNetIP_IP4>77</EtherNetIP_IP4>"
                             "<EtherNetIP_NB_Input>12</EtherNetIP_NB_Input><DNETS_ID_DEV>33</DNETS_ID_DEV>"
                             "<DNETS_BAUDRATE>0</DNETS_BAUDRATE>";

ParGenSettings sound() {
    ParGenSettings s = ParGenSettings::dialogDefaults();
    s.IP[3] = QStringLiteral("7");
    return s;
}

// A configuration Line3 whose ParGen.xml the test writes, and the dialog's controls.
class Session {
public:
    Session() {
        p.makeFolder("MASTER");
        p.makeFolder("LANGUAGE");
        p.makeFolder("PROJECTS/Line3/bin");
        p.writeFile("Velmoran.xml", "<C><lastproj><projectname>Line3</projectname></lastproj></C>");
    }
    TFParGen &dialog() { return *p.program().windows().FParGen; }
    template <typename T> T *child(const char *name) { return dialog().findChild<T *>(QLatin1String(name)); }
    // What the controls show, in the order of the file's elements.
    QStringList shown() {
        QStringList texts;
        for (int i = 0; i < 12; ++i)
            texts.append(child<QLineEdit>(kEdits[i])->text());
        texts.append(child<QCheckBox>("CB_EN_GAT")->isChecked() ? "1" : "0");
        for (int i = 12; i < 16; ++i)
            texts.append(child<QLineEdit>(kEdits[i])->text());
        texts.append(QString::number(child<QComboBox>("CB_Baud_DNET_Slave")->currentIndex()));
        return texts;
    }
    // Opens the dialog with the main window's button and runs steps while it is up.
    void whileOpen(const std::function<void()> &steps) {
        whileModal(dialog(), steps,
                   [&] { p.program().mainWindow().findChild<LbButton *>(QStringLiteral("Btn_Prm_Gen"))->click(); });
    }
    void clickOk() { child<LbButton>("Btn_OK")->click(); }
    TestProgram p;
};

class ParGenBadInput : public ::testing::Test, public Session {};

// A bad file: the general error display names the file with the reader's
// reason, the dialog opens all the same with the configuration's defaults,
// and no file changes.
TEST(ParGenBadInputOpening, ShowsTheErrorAndTheDefaults) {
    for (const Case &c :
         xmlCases("Par_Gen", kElements) + documentTypeCases("Par_Gen", kElements, XmlLimits::MaxSmallFileBytes)) {
        Session s;
        TestProgram &p = s.p;
        p.writeFile(kParGen, c.bytes);
        p.start();
        const QStringList before = snapshot(p.folder());
        s.whileOpen([&] {
            EXPECT_TRUE(s.dialog().isVisible()) << c.what;
            EXPECT_EQ(s.shown(), ParGenSettings::dialogDefaults().texts()) << c.what;
        });
        ASSERT_EQ(p.messages.errors.size(), 1) << c.what;
        const QString &error = p.messages.errors[0];
        EXPECT_TRUE(namesFile(error, p.path(kParGen))) << c.what << ": " << error.toStdString();
        EXPECT_GT(error.size(), p.path(kParGen).size() + 10) << c.what << ": " << error.toStdString();
        EXPECT_EQ(snapshot(p.folder()), before) << c.what;
    }
}

TEST_F(ParGenBadInput, ALaterBadFileShowsTheDefaultsNotWhatTheLastOpeningShowed) {
    p.start();
    ParGenFile::write(p.path(kParGen), sound());
    whileOpen([] {});
    ASSERT_NE(sound().texts(), ParGenSettings::dialogDefaults().texts());
    p.writeFile(kParGen, "<Par_Gen>" + kElements + QByteArray(70000, ' ') + "</Par_Gen>");
    whileOpen([&] { EXPECT_EQ(shown(), ParGenSettings::dialogDefaults().texts()); });
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_EQ(p.messages.errors[0], p.shownPath(kParGen) + ": the file is larger than 65536 bytes");
}

// OK whose write fails: the error names the file, the dialog stays open with
// the entries, and the earlier file survives byte for byte with nothing left beside it.
TEST_F(ParGenBadInput, OkThatCannotWriteShowsItAndKeepsTheEarlierFile) {
    CQ_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    p.start();
    ParGenFile::write(p.path(kParGen), sound());
    const QByteArray earlier = p.readFile(kParGen);
    const QStringList before = snapshot(p.folder());
    whileOpen([&] {
        child<QLineEdit>("E_IP4")->setText("9");
        {
            FileSizeLimit full(64);
            clickOk();
        }
        EXPECT_TRUE(dialog().isVisible());
        EXPECT_EQ(child<QLineEdit>("E_IP4")->text(), "9");
    });
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_EQ(p.messages.errors[0], "Cannot save the file \"" + p.shownPath(kParGen) + "\": File too large");
    EXPECT_EQ(p.readFile(kParGen), earlier);
    EXPECT_EQ(snapshot(p.folder()), before);
}

// The configuration folder turned into a regular file while the dialog is up:
// the path to the file runs through a file. The error is shown, the dialog
// stays open, and that file is left byte for byte.
TEST_F(ParGenBadInput, OkThroughARegularFileShowsIt) {
    p.start();
    ParGenFile::write(p.path(kParGen), sound());
    whileOpen([&] {
        QDir(p.path("PROJECTS/Line3")).removeRecursively();
        p.writeFile("PROJECTS/Line3", "not a folder");
        clickOk();
        EXPECT_TRUE(dialog().isVisible());
    });
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_TRUE(p.messages.errors[0].startsWith("Cannot save the file \"" + p.shownPath(kParGen) + "\": "))
        << p.messages.errors[0].toStdString();
    EXPECT_EQ(p.readFile("PROJECTS/Line3"), "not a folder");
    EXPECT_EQ(QDir(p.path("PROJECTS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"Line3"});
}

// A gateway octet is stored as typed while the gateway is unused; a control
// character pasted into it would give a file that can never be read again, so
// the save is refused with a reason instead.
TEST_F(ParGenBadInput, OkRefusesATextTheFileCannotHold) {
    p.start();
    ParGenFile::write(p.path(kParGen), sound());
    const QByteArray earlier = p.readFile(kParGen);
    whileOpen([&] {
        QApplication::clipboard()->setText(QStringLiteral("1") + QChar(1));
        child<QLineEdit>("E_GAT1")->selectAll();
        child<QLineEdit>("E_GAT1")->paste();
        ASSERT_EQ(child<QLineEdit>("E_GAT1")->text().size(), 2);
        clickOk();
        EXPECT_TRUE(dialog().isVisible());
    });
    EXPECT_EQ(p.messages.errors,
              QStringList{"The value of EtherNetIP_GAT1 holds a control character that the file cannot hold"});
    EXPECT_EQ(p.readFile(kParGen), earlier);
}

TEST(ParGenWriter, DeviceFailingPartWayIsReported) {
    const QByteArray whole = ParGenFile::toBytes(sound());
    for (qint64 capacity : cutPoints(whole.size())) {
        FailingDevice device(capacity);
        try {
            ParGenFile::write(device, sound(), QStringLiteral("ParGen.xml"));
            ADD_FAILURE() << "no error at " << capacity;
        } catch (const CqError &e) {
            EXPECT_EQ(e.message(), "Cannot save the file \"ParGen.xml\": No space left on device");
        }
        EXPECT_EQ(device.written, whole.left(capacity));
    }
    FailingDevice roomy(whole.size());
    ParGenFile::write(roomy, sound(), QStringLiteral("ParGen.xml"));
    EXPECT_EQ(roomy.written, whole);
}

} // namespace
