// The hidden main-window buttons that run the description writers.
#include "GridDriver.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "descriptors/GsdWriter.h"
#include "descriptors/UEds.h"
#include "editors/EditorGroups.h"
#include "widgets/LbButton.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Finds the button by object name, whether or not it is visible, and runs its handler to the end
// before returning. The name must exist, as the result is not checked.
void click(TestProgram &p, const char *button) {
    p.program().mainWindow().findChild<LbButton *>(button)->click();
}

TEST(EdsButton, AsksForTheFileInTheConfigurationFolderAndWritesIt) {
    TestProgram p;
    startWithConfiguration(p);
    // One receive row and no transmit rows, so the file has some content that depends on the
    // table.
    p.writeFile("PROJECTS/X/PDO_Access.xml",
                "<EtherNetIP_to_SDO_CANopen><Receive_PDO><row COB-ID=\"0x201\" "
                "Dimension=\"2\"/></Receive_PDO><Transmit_PDO/></EtherNetIP_to_SDO_CANopen>");
    const QString out = p.path("PROJECTS/X/Line3.eds");
    p.saveDialogs.answer = out;
    click(p, "Btn_CANopen_EDS");
    // The recorded request ends with the folder: unlike the exports of the files step, this dialog
    // gets no proposed name.
    ASSERT_EQ(p.saveDialogs.asked, QStringList{"Electronic Data Sheet (*.eds) @ " + p.state().Folder_Project});
    EXPECT_TRUE(p.messages.errors.isEmpty()) << p.messages.errors.value(0).toStdString();
    // The expected bytes are built from the same two tables through Eds, so this test covers the
    // button's path from table to file, not the wording of the EDS.
    const EdsInputs inputs =
        Eds::readInputs(EditorGroups::pdo().path(p.state()), EditorGroups::sdoServer().path(p.state()));
    // Makes sure the row was really read. Otherwise two files built from empty inputs could match
    // and the test would prove nothing.
    ASSERT_EQ(inputs.receive.size(), 1);
    EXPECT_EQ(p.readFile("PROJECTS/X/Line3.eds"), Eds::bytes(inputs, p.wallClock.time));
}

// Its name as chosen, an existing file replaced without a question, as its writer always did.
TEST(EdsButton, ReplacesAnExistingFileWithoutAsking) {
    TestProgram p;
    startWithConfiguration(p);
    // The existing file has no extension, and neither has the name answered below, so both are the
    // same file.
    p.writeFile("PROJECTS/X/Line3", "mine");
    p.saveDialogs.answer = p.path("PROJECTS/X/Line3");
    click(p, "Btn_CANopen_EDS");
    EXPECT_TRUE(p.messages.questions.isEmpty());
    EXPECT_TRUE(p.messages.errors.isEmpty()) << p.messages.errors.value(0).toStdString();
    EXPECT_EQ(p.readFile("PROJECTS/X/Line3"), Eds::bytes(Eds::readInputs(EditorGroups::pdo().path(p.state()),
                                                                         EditorGroups::sdoServer().path(p.state())),
                                                         p.wallClock.time));
    // No extension is added here, in contrast to the GSD button, which turns Line3 into Line3.gsd.
    EXPECT_FALSE(QFileInfo::exists(p.path("PROJECTS/X/Line3.eds")));
}

TEST(EdsButton, CancelWritesNothingAndABrokenTableIsShown) {
    TestProgram p;
    startWithConfiguration(p);
    // Without a dialog answer the click counts as cancelled: one dialog and no error.
    click(p, "Btn_CANopen_EDS");
    EXPECT_EQ(p.saveDialogs.asked.size(), 1);
    EXPECT_TRUE(p.messages.errors.isEmpty());

    // The elements are left open, so reading the table fails. The message must name this file,
    // since the EDS is built from two tables and the user has to know which one to mend.
    p.writeFile("PROJECTS/X/PDO_Access.xml", "<EtherNetIP_to_SDO_CANopen><Receive_PDO>");
    p.saveDialogs.answer = p.path("PROJECTS/X/out.eds");
    click(p, "Btn_CANopen_EDS");
    ASSERT_EQ(p.messages.errors.size(), 1);
    EXPECT_TRUE(p.messages.errors.first().contains("PDO_Access.xml"));
    EXPECT_FALSE(QFileInfo::exists(p.path("PROJECTS/X/out.eds")));
}

TEST(GsdButton, NeedsTheParameterFile) {
    TestProgram p;
    startWithConfiguration(p);
    click(p, "Btn_PROFIBUS_GSD");
    EXPECT_EQ(p.messages.errors, QStringList{GsdTexts::NoParGen});
    // The parameters are needed before a name is asked for, so the refusal comes without a dialog.
    EXPECT_TRUE(p.saveDialogs.asked.isEmpty());
}

TEST(GsdButton, AppendsTheExtensionAndAsksBeforeOverwriting) {
    TestProgram p;
    startWithConfiguration(p, "<Par_Gen><EtherNetIP_NB_Input>100</EtherNetIP_NB_Input>"
                              "<EtherNetIP_NB_Output>10</EtherNetIP_NB_Output></Par_Gen>");
    // This answer stays in force for all three clicks below, so the second and third meet the file
    // made earlier.
    p.saveDialogs.answer = p.path("PROJECTS/X/Line3");
    click(p, "Btn_PROFIBUS_GSD");
    ASSERT_EQ(p.saveDialogs.asked, QStringList{"Generic Station Description (*.gsd) @ " + p.state().Folder_Project});
    const QByteArray written = p.readFile("PROJECTS/X/Line3.gsd");
    EXPECT_EQ(written, gsdBytes({100, 10}));

    // Existing file, answered No: kept as it was.
    p.writeFile("PROJECTS/X/Line3.gsd", "mine");
    // No answer is queued, which counts as No.
    click(p, "Btn_PROFIBUS_GSD");
    EXPECT_EQ(p.messages.questions, QStringList{GsdTexts::Overwrite});
    EXPECT_EQ(p.readFile("PROJECTS/X/Line3.gsd"), "mine");
    // A single Yes for the third click, which must restore exactly the bytes of the first.
    p.messages.answers.enqueue(true);
    click(p, "Btn_PROFIBUS_GSD");
    EXPECT_EQ(p.readFile("PROJECTS/X/Line3.gsd"), written);
    EXPECT_TRUE(p.messages.errors.isEmpty());
}

TEST(GsdButton, ABrokenParameterFileShowsTheParserMessage) {
    TestProgram p;
    startWithConfiguration(p, "<Par_Gen>");
    p.saveDialogs.answer = p.path("PROJECTS/X/Line3.gsd");
    click(p, "Btn_PROFIBUS_GSD");
    ASSERT_EQ(p.messages.errors.size(), 1);
    // A parameter file that exists but cannot be parsed must not be reported as absent, or the
    // user would be sent to look for the wrong problem.
    EXPECT_NE(p.messages.errors.first(), GsdTexts::NoParGen);
    EXPECT_TRUE(p.saveDialogs.asked.isEmpty());
}

TEST(WriterButtons, NeedAConfiguration) {
    TestProgram p;
    // Started without a configuration, so there is no project folder to offer.
    p.start();
    click(p, "Btn_CANopen_EDS");
    EXPECT_EQ(p.messages.errors, QStringList{"Error! Project not Valid"});
    EXPECT_TRUE(p.saveDialogs.asked.isEmpty());
}

} // namespace
