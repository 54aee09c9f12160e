#include "EditorFixtures.h"
#include "Fakes.h"
#include "editors/EditorBody.h"
#include "editors/EditorGroups.h"
#include "editors/EditorRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One byte-map body on its own, over a configuration folder with two frames.
class ByteMapWindow : public ::testing::Test {
protected:
    // The order matters: the folder is set before Set_Files(), the frame file exists before
    // load(), and the texts are applied before the window shows. The wait for activation comes
    // last because focus changes have no effect on fields in an inactive window.
    void open(const char *windowClass, const QByteArray &frames, const char *frameFile) {
        ASSERT_TRUE(dir.isValid());
        loadDefaultTexts(state);
        state.Folder_Project = dir.path();
        state.Set_Files();
        write(frameFile, frames);
        services.messages = &messages;
        const EditorDeclaration *d = EditorRegistry::find(QLatin1String(windowClass));
        ASSERT_NE(d, nullptr);
        body.reset(createByteMapBody(nullptr, *d, state, messages));
        body->applyTexts(state.Text_Table);
        body->load();
        body->show();
        body->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(body.get()));
    }
    void write(const char *name, const QByteArray &bytes) {
        QFile f(QDir(dir.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // An absent file gives a marker text, so a save that wrote nothing fails the comparison with a
    // readable difference.
    QByteArray read(const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QLineEdit *edit(int k) { return body->findChild<QLineEdit *>(QStringLiteral("Edit%1").arg(k)); }
    QFrame *panel(int k) { return body->findChild<QFrame *>(QStringLiteral("Panel%1").arg(k)); }
    // The labels are numbered 18 above their byte, so byte 4 belongs to Label22.
    QLabel *notInUse(int k) { return body->findChild<QLabel *>(QStringLiteral("Label%1").arg(k + 18)); }
    QListWidget *list() { return body->findChild<QListWidget *>("ListBox1"); }
    // Types into field k, then moves the focus to the next control.
    void enter(int k, const QString &text, QWidget *next) {
        // Setting the text alone does not commit it. The move to the next control does, and when
        // the text is refused the field takes the focus back, so events are processed before the
        // caller looks at the result.
        edit(k)->setFocus();
        edit(k)->setText(text);
        next->setFocus();
        QApplication::processEvents();
    }
    void select(int frame) {
        // Focus goes to the list first, so that a field still being edited is left, and its text
        // taken, while its own frame is still selected.
        list()->setFocus();
        list()->setCurrentRow(frame);
        QApplication::processEvents();
    }
    // Frame 0x181 with 8 bytes, frame 0x201 with 3: byte 1 of the first and
    // byte 3 of the second both go to position 12.
    void fillTheSameEntries() {
        // k % 8 + 1 is the next field, wrapping from 8 to 1. Byte 1 gets 12 and bytes 2 to 8 get
        // 22 to 28, so the one clash is the 12 entered for the second frame.
        for (int k = 1; k <= 8; ++k)
            enter(k, k == 1 ? "12" : QString::number(20 + k), edit(k % 8 + 1));
        select(1);
        enter(3, "12", edit(1));
    }

    QTemporaryDir dir;
    UComon state{QString()};
    FakeMessages messages;
    Services services;
    // Declared last, so it is destroyed first, before the state and messages it was built with.
    std::unique_ptr<EditorBody> body;
};

// Two frames of different length, 8 and 3 bytes, so that switching between them has to disable and
// enable fields.
const QByteArray kReceiveFrames = "<PROFINET_to_Receive_CAN><Receive_Frames>"
                                  "<row Cob_Id=\"0x181\" Type=\"2.0A (11 bits)\" Dimension=\"8\" TimeOut=\"0\" "
                                  "Mnemonic=\"\"/>"
                                  "<row Cob_Id=\"0x201\" Type=\"2.0A (11 bits)\" Dimension=\"3\" TimeOut=\"0\" "
                                  "Mnemonic=\"\"/>"
                                  "</Receive_Frames></PROFINET_to_Receive_CAN>";

TEST_F(ByteMapWindow, ReceiveFieldsRefuseOutOfRangeAndDuplicates) {
    open("TF_Rec_Info", kReceiveFrames, "Receive_Frame.xml");
    EXPECT_EQ(list()->count(), 2);
    EXPECT_EQ(body->findChild<QLabel *>("ST_Title_Cob")->text(), "COB ID");
    EXPECT_EQ(edit(5)->text(), "none");

    enter(2, "496", edit(3));
    EXPECT_EQ(messages.errors, QStringList{"Error Byte 2!! Value have to be between 0 to 495 or none"});
    EXPECT_EQ(QApplication::focusWidget(), edit(2));
    enter(2, " NONE ", edit(3));
    EXPECT_EQ(messages.errors.size(), 1);

    fillTheSameEntries();
    EXPECT_EQ(messages.errors.size(), 1);
    for (int k = 4; k <= 8; ++k) {
        EXPECT_FALSE(panel(k)->isEnabled()) << k;
        EXPECT_FALSE(notInUse(k)->isHidden()) << k;
        EXPECT_EQ(notInUse(k)->text(), "Not in use");
    }
    EXPECT_TRUE(notInUse(3)->isHidden());
    EXPECT_EQ(body->validate(), "Error!! The Byte 12 is used in COB ID 0x201 in Byte 3 and in COB ID 0x181 in Byte 1");

    // A text typed but never left is taken by OK too.
    edit(3)->setFocus();
    edit(3)->setText("13");
    EXPECT_EQ(body->validate(), std::nullopt);
    body->save();
    EXPECT_EQ(read(EditorGroups::receiveInfo().path(state)),
              "<Receive_Frames_Info>"
              "<row B1=\"12\" B2=\"22\" B3=\"23\" B4=\"24\" B5=\"25\" B6=\"26\" B7=\"27\" B8=\"28\"/>"
              "<row B1=\"65535\" B2=\"65535\" B3=\"13\" B4=\"65535\" B5=\"65535\" B6=\"65535\" B7=\"65535\" "
              "B8=\"65535\"/>"
              "</Receive_Frames_Info><!--SW_VERSION = 1.100-->");

    // Shown again from the files.
    body->load();
    EXPECT_EQ(edit(1)->text(), "12");
    select(1);
    EXPECT_EQ(edit(3)->text(), "13");
}

TEST_F(ByteMapWindow, SendMapSavesTheSameEntries) {
    QByteArray frames = kReceiveFrames;
    frames.replace("Receive_CAN", "Send_CAN").replace("Receive_Frames", "Send_Frames");
    open("TF_Sen_Info", frames, "Send_Frame.xml");
    EXPECT_EQ(body->findChild<QLabel *>("StaticText3")->text(), "Byte 1 of frame CAN go to byte");

    enter(8, "500", edit(1));
    EXPECT_EQ(messages.errors, QStringList{"Error Byte 8!! Value have to be between 0 to 499 or none"});
    EXPECT_EQ(QApplication::focusWidget(), edit(8));

    fillTheSameEntries();
    EXPECT_EQ(body->validate(), std::nullopt);
    body->save();
    EXPECT_EQ(read(EditorGroups::sendInfo().path(state)),
              "<Send_Frames_Info>"
              "<row B1=\"12\" B2=\"22\" B3=\"23\" B4=\"24\" B5=\"25\" B6=\"26\" B7=\"27\" B8=\"28\"/>"
              "<row B1=\"65535\" B2=\"65535\" B3=\"12\" B4=\"65535\" B5=\"65535\" B6=\"65535\" B7=\"65535\" "
              "B8=\"65535\"/>"
              "</Send_Frames_Info><!--SW_VERSION = 1.100-->");
}

TEST_F(ByteMapWindow, NoFramesDisablesEveryPanel) {
    open("TF_Rec_Info", "<PROFINET_to_Receive_CAN/>", "Receive_Frame.xml");
    for (int k = 1; k <= 8; ++k)
        EXPECT_FALSE(panel(k)->isEnabled()) << k;
    EXPECT_EQ(body->validate(), std::nullopt);
    body->save();
    EXPECT_EQ(read(EditorGroups::receiveInfo().path(state)), "<Receive_Frames_Info/><!--SW_VERSION = 1.100-->");
}

} // namespace
