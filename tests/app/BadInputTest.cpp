// The settings file Velmoran.xml against bad input and failed writes: what the
// user sees at start-up, at Options OK and at close, and that nothing else changes.
#include "BadInput.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "base/CqError.h"
#include "base/SettingsFile.h"
#include "base/XmlLimits.h"
#include "options/USoftOptions.h"
#include "widgets/LbButton.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

namespace {

using namespace BadInput;

// Every item differs from its default, so any item taken from a file shows.
const QByteArray kItems = "<lastproj><projectname>Line3</projectname></lastproj>"
                          "<lastipadd><ipaddress>10.0.0.9</ipaddress></lastipadd>"
                          "<lastlang><language>Deutsch</language></lastlang>"
                          "<lastinternet><enable_internet>1</enable_internet><enable_update>1</enable_update>"
                          "<enable_jump_field_tables>1</enable_jump_field_tables>"
                          "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet>";

// A program folder with everything the items name, so that only the file decides.
void prepare(TestProgram &p, const QByteArray &settings) {
    p.makeFolder("MASTER");
    p.makeFolder("PROJECTS/Line3/bin");
    p.writeFile("LANGUAGE/Deutsch.lng", "STR0000 = Anfang\r\n");
    p.writeFile("Velmoran.xml", settings);
}

QString label(TestProgram &p, const char *name) {
    return p.program().mainWindow().findChild<QLabel *>(QLatin1String(name))->text();
}

bool timerRuns(TestProgram &p) {
    return p.program().mainWindow().findChild<QTimer *>(QStringLiteral("Timer_Update"))->isActive();
}

TEST(SettingsBadInput, ASoundFileGivesEveryItem) {
    TestProgram p;
    prepare(p, "<Conf_Settings>" + kItems + "</Conf_Settings>");
    p.start();
    EXPECT_EQ(p.state().Name_Project, "Line3");
    EXPECT_EQ(p.state().Language_Name, "Deutsch");
    EXPECT_EQ(label(p, "L_Begin"), "Anfang");
    EXPECT_TRUE(timerRuns(p));
}

// Start-up treats a bad settings file as a missing one: every default, no
// message, no active configuration, the English texts, no update check; and
// the file itself is left alone until the next write.
TEST(SettingsBadInput, StartUpTakesTheDefaults) {
    for (const Case &c :
         xmlCases("Conf_Settings", kItems) + documentTypeCases("Conf_Settings", kItems, XmlLimits::MaxSmallFileBytes)) {
        TestProgram p;
        prepare(p, c.bytes);
        const QStringList before = snapshot(p.folder());
        QElapsedTimer clock;
        clock.start();
        p.start();
        const qint64 ms = clock.elapsed();
        EXPECT_LT(ms, 2000) << c.what;
        EXPECT_EQ(SettingsFile::fromState(p.state()), SettingsValues{}) << c.what;
        EXPECT_FALSE(p.state().hasActiveProject()) << c.what;
        EXPECT_EQ(label(p, "L_Name_Conf"), p.state().T(9)) << c.what;
        EXPECT_EQ(label(p, "L_Name_Conf_L2"), p.state().T(10)) << c.what;
        EXPECT_EQ(label(p, "L_Begin"), "Begin") << c.what;
        EXPECT_FALSE(timerRuns(p)) << c.what;
        EXPECT_TRUE(p.messages.errors.isEmpty()) << c.what;
        EXPECT_EQ(snapshot(p.folder()), before) << c.what;
        std::cout << "[ settings ] " << c.what << ": start-up " << ms << " ms\n";
    }
}

TEST(SettingsBadInput, AnUnreadableFileCountsAsMissing) {
    TestProgram p;
    prepare(p, {});
    p.makeFolder("Velmoran.xml/inside"); // a folder where the file should be
    p.start();
    EXPECT_EQ(SettingsFile::fromState(p.state()), SettingsValues{});
    EXPECT_TRUE(p.messages.errors.isEmpty());
}

// The writer through a device that gives out after some bytes: a readable
// error naming the file, and nothing written past the point of failure.
TEST(SettingsBadInput, DeviceFailingPartWayIsReported) {
    TestProgram p;
    prepare(p, "<Conf_Settings>" + kItems + "</Conf_Settings>");
    p.start();
    const QByteArray whole = SettingsFile::serialize(SettingsFile::fromState(p.state()));
    for (qint64 capacity : cutPoints(whole.size())) {
        FailingDevice device(capacity);
        try {
            SettingsFile::save(p.state(), device, QStringLiteral("Velmoran.xml"));
            ADD_FAILURE() << "no error at " << capacity;
        } catch (const CqError &e) {
            EXPECT_EQ(e.message(), "Cannot save the file \"Velmoran.xml\": No space left on device");
        }
        EXPECT_EQ(device.written, whole.left(capacity));
    }
    FailingDevice roomy(whole.size());
    SettingsFile::save(p.state(), roomy, QStringLiteral("Velmoran.xml"));
    EXPECT_EQ(roomy.written, whole);
    SettingsFile::save(p.state());
    EXPECT_EQ(p.readFile("Velmoran.xml"), whole);
}

class SettingsWrite : public ::testing::Test {
protected:
    void SetUp() override {
        prepare(p, "<Conf_Settings>" + kItems + "</Conf_Settings>");
        p.start();
        // The earlier file: as the program writes it, then different state to save.
        SettingsFile::save(p.state());
        earlier = p.readFile("Velmoran.xml");
        before = snapshot(p.folder());
        p.state().Last_IP_Address = QStringLiteral("10.1.1.1");
    }
    TFVelmoraneFirmWare &main() { return p.program().mainWindow(); }
    void expectUnchanged() {
        EXPECT_EQ(p.readFile("Velmoran.xml"), earlier);
        EXPECT_EQ(snapshot(p.folder()), before);
    }
    TestProgram p;
    QByteArray earlier;
    QStringList before;
};

// Options OK writes the settings; a write that fails on the way is shown with
// the file's name, and the earlier file survives byte for byte.
TEST_F(SettingsWrite, OptionsOkThatCannotWriteShowsItAndKeepsTheEarlierFile) {
    CQ_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    main().show();
    whenModal([&](QWidget *) {
        auto *dialog = p.program().windows().FSoftOptions;
        dialog->findChild<LbButton *>(QStringLiteral("Btn_OK"))->click();
    });
    {
        FileSizeLimit full(16);
        main().findChild<LbButton *>(QStringLiteral("Btn_Opz"))->click();
    }
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_TRUE(p.messages.errors[0].startsWith("Cannot save the file \"" + p.state().settingsPath() + "\": "))
        << p.messages.errors[0].toStdString();
    expectUnchanged();
    EXPECT_TRUE(main().isVisible());
}

TEST_F(SettingsWrite, CloseThatCannotWriteShowsItKeepsTheEarlierFileAndStillCloses) {
    CQ_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    main().show();
    {
        FileSizeLimit full(16);
        main().close();
    }
    EXPECT_FALSE(main().isVisible());
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_TRUE(p.messages.errors[0].contains("Velmoran.xml"));
    expectUnchanged();
}

} // namespace
