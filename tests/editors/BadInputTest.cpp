// The editor files of the Modbus TCP master and Set Access editors against bad
// input and failed writes: what the user sees, and that nothing else changes.
#include "BadInput.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "base/CqError.h"
#include "base/XmlLimits.h"
#include "editors/EditorFile.h"
#include "editors/EditorFrame.h"
#include "editors/EditorTable.h"
#include "editors/ModbusAccess.h"
#include "widgets/LbButton.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace BadInput;

const char *const kParGen = "PROJECTS/Line3/ParGen.xml";

struct Editor {
    const char *what;
    QString file;
    QByteArray root;
    QByteArray readSection; // one sound read row, so that rows taken from a bad file show
    ModbusAccess::Variant variant;
    int mnemonicColumn;
    EditorFrame *(*window)(TestProgram &);
};

const Editor kEditors[] = {
    {"Modbus TCP master", QStringLiteral("PROJECTS/Line3/Modbus_TCP_Master_Access.xml"),
     "EtherNetIP_to_Modbus_TCP_Master",
     "<Modbus_Read><row IP_Address=\"10.0.0.1\" Port=\"502\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" "
     "NPoint=\"2\" PollTime=\"100\" MaxError=\"3\" Position=\"0\" Bit=\"\" Swap=\"Y\" Swap_Word=\"N\" "
     "Mnemonic=\"first\"/></Modbus_Read>",
     ModbusAccess::Variant::TcpMaster, 13,
     [](TestProgram &p) -> EditorFrame * { return p.program().windows().editor("TFModbus_TCP_Master_Set_Access"); }},
    {"Set Access", QStringLiteral("PROJECTS/Line3/Modbus_Access.xml"), "EtherNetIP_to_Modbus",
     "<Modbus_Read><row Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" NPoint=\"2\" PollTime=\"100\" "
     "MaxError=\"3\" Position=\"0\" Bit=\"\" Swap=\"Y\" Mnemonic=\"first\"/></Modbus_Read>",
     ModbusAccess::Variant::SetAccess, 10,
     [](TestProgram &p) -> EditorFrame * { return p.program().windows().editor("TFSetAccess"); }},
};

QByteArray soundFile(const Editor &e) {
    return "<" + e.root + ">" + e.readSection + "</" + e.root + ">";
}

class Session {
public:
    Session() {
        p.makeFolder("MASTER");
        p.makeFolder("LANGUAGE");
        p.makeFolder("PROJECTS/Line3/bin");
        p.writeFile("Velmoran.xml", "<C><lastproj><projectname>Line3</projectname></lastproj></C>");
    }
    // Shows the editor modally and runs steps while it is open.
    void whileOpen(const Editor &e, const std::function<void(EditorFrame &)> &steps) {
        SCOPED_TRACE(e.what);
        EditorFrame &w = *e.window(p);
        whileModal(w, [&] { steps(w); });
    }
    static int usedRows(EditorFrame &w) { return w.file().table(0).usedRows() + w.file().table(1).usedRows(); }
    // A file of the configuration as messages name it.
    QString shown(const QString &file) const { return QDir::toNativeSeparators(p.path(file)); }
    TestProgram p;
};

TEST(EditorBadInput, ASoundFileFillsTheRows) {
    for (const Editor &e : kEditors) {
        Session s;
        s.p.writeFile(e.file, soundFile(e));
        s.p.start();
        s.whileOpen(e,
                    [&](EditorFrame &w) { EXPECT_EQ(w.file().table(0).cell(e.mnemonicColumn, 1), "first") << e.what; });
        EXPECT_TRUE(s.p.messages.errors.isEmpty()) << e.what;
    }
}

// A bad editor file: the general error display names the file with the
// reader's reason, the window opens with empty tables, and no file changes.
TEST(EditorBadInput, BadFileShowsTheErrorAndEmptyTables) {
    for (const Editor &e : kEditors) {
        Session s;
        s.p.start();
        for (const Case &c : xmlCases(e.root, e.readSection) +
                                 documentTypeCases(e.root, e.readSection, XmlLimits::MaxEditorFileBytes)) {
            // Rows from a sound file first, so that emptied tables show.
            s.p.writeFile(e.file, soundFile(e));
            s.whileOpen(e, [&](EditorFrame &w) { EXPECT_EQ(Session::usedRows(w), 1); });
            s.p.writeFile(e.file, c.bytes);
            const QStringList before = snapshot(s.p.folder());
            s.p.messages.errors.clear();
            s.whileOpen(e, [&](EditorFrame &w) {
                EXPECT_TRUE(w.isVisible()) << e.what << ", " << c.what;
                EXPECT_EQ(Session::usedRows(w), 0) << e.what << ", " << c.what;
            });
            ASSERT_EQ(s.p.messages.errors.size(), 1) << e.what << ", " << c.what;
            const QString &error = s.p.messages.errors[0];
            EXPECT_TRUE(namesFile(error, s.p.path(e.file))) << e.what << ", " << c.what << ": " << error.toStdString();
            EXPECT_EQ(snapshot(s.p.folder()), before) << e.what << ", " << c.what;
        }
    }
}

// A file of 2 MB of rows, far more than the table holds: the window opens with
// the table full; rows past the table are never kept. Empty rows are refused
// by their first row's missing attribute.
TEST(EditorBadInput, AFloodOfRowsFillsTheTableAtOnce) {
    for (const Editor &e : kEditors) {
        const qsizetype open = e.readSection.indexOf("<row");
        const qsizetype close = e.readSection.indexOf("</Modbus_Read>");
        const QByteArray row = e.readSection.mid(open, close - open);
        const QByteArray head = "<" + e.root + "><Modbus_Read>";
        const QByteArray tail = "</Modbus_Read></" + e.root + ">";
        const auto flood = [&](const QByteArray &each) {
            return head + each.repeated((XmlLimits::MaxEditorFileBytes - head.size() - tail.size()) / each.size()) +
                   tail;
        };
        Session s;
        s.p.start();
        for (const bool sound : {true, false}) {
            s.p.writeFile(e.file, flood(sound ? row : QByteArray("<r/>")));
            s.p.messages.errors.clear();
            s.whileOpen(e, [&](EditorFrame &w) {
                EXPECT_EQ(w.file().table(0).usedRows(), sound ? w.file().table(0).dataRows() : 0) << e.what;
            });
            if (sound) {
                EXPECT_TRUE(s.p.messages.errors.isEmpty()) << e.what;
            } else {
                ASSERT_EQ(s.p.messages.errors.size(), 1) << e.what;
                EXPECT_TRUE(s.p.messages.errors[0].startsWith(s.shown(e.file) + ": row 1 of \"Modbus_Read\" has no "))
                    << e.what << ": " << s.p.messages.errors[0].toStdString();
            }
        }
    }
}

// A bad ParGen.xml stops the opening before the limits and before the editor file.
TEST(EditorBadInput, BadParameterFileShowsTheErrorAndEmptyTables) {
    const QByteArray inner = "<EtherNetIP_NB_Input>40</EtherNetIP_NB_Input>";
    const QList<Case> parGens =
        xmlCases("Par_Gen", inner) + documentTypeCases("Par_Gen", inner, XmlLimits::MaxSmallFileBytes);
    for (const Editor &e : kEditors) {
        Session s;
        s.p.writeFile(e.file, soundFile(e));
        s.p.start();
        for (const Case &c : parGens) {
            s.p.writeFile(kParGen, c.bytes);
            s.p.messages.errors.clear();
            s.whileOpen(e, [&](EditorFrame &w) { EXPECT_EQ(Session::usedRows(w), 0) << e.what << ", " << c.what; });
            ASSERT_EQ(s.p.messages.errors.size(), 1) << e.what << ", " << c.what;
            EXPECT_TRUE(namesFile(s.p.messages.errors[0], s.p.path(kParGen)))
                << e.what << ", " << c.what << ": " << s.p.messages.errors[0].toStdString();
        }
    }
}

// OK whose write fails: the error names the file, the window stays open with
// the edits, and the earlier file survives byte for byte with nothing beside it.
TEST(EditorBadInput, OkThatCannotWriteShowsItAndKeepsTheEarlierFile) {
    CQ_SKIP_WITHOUT_FILE_SIZE_LIMIT();
    for (const Editor &e : kEditors) {
        Session s;
        s.p.writeFile(e.file, soundFile(e));
        s.p.start();
        const QStringList before = snapshot(s.p.folder());
        s.whileOpen(e, [&](EditorFrame &w) {
            w.file().table(0).setCell(1, 2, w.file().table(0).cell(1, 1));
            for (int c = 2; c < w.file().table(0).gridColumns(); ++c)
                w.file().table(0).setCell(c, 2, w.file().table(0).cell(c, 1));
            {
                FileSizeLimit full(64);
                w.findChild<LbButton *>(QStringLiteral("Btn_OK"))->click();
            }
            EXPECT_TRUE(w.isVisible()) << e.what;
            EXPECT_EQ(w.file().table(0).usedRows(), 2) << e.what;
        });
        ASSERT_EQ(s.p.messages.errors.size(), 1) << e.what;
        EXPECT_EQ(s.p.messages.errors[0], "Cannot save the file \"" + s.shown(e.file) + "\": File too large") << e.what;
        EXPECT_EQ(s.p.readFile(e.file), soundFile(e)) << e.what;
        EXPECT_EQ(snapshot(s.p.folder()), before) << e.what;
    }
}

// The configuration folder turned into a regular file while the editor is up.
TEST(EditorBadInput, OkThroughARegularFileShowsIt) {
    for (const Editor &e : kEditors) {
        Session s;
        s.p.writeFile(e.file, soundFile(e));
        s.p.start();
        s.whileOpen(e, [&](EditorFrame &w) {
            QDir(s.p.path("PROJECTS/Line3")).removeRecursively();
            s.p.writeFile("PROJECTS/Line3", "not a folder");
            w.findChild<LbButton *>(QStringLiteral("Btn_OK"))->click();
            EXPECT_TRUE(w.isVisible()) << e.what;
        });
        ASSERT_EQ(s.p.messages.errors.size(), 1) << e.what;
        EXPECT_TRUE(s.p.messages.errors[0].startsWith("Cannot save the file \"" + s.shown(e.file) + "\": "))
            << e.what << ": " << s.p.messages.errors[0].toStdString();
        EXPECT_EQ(s.p.readFile("PROJECTS/Line3"), "not a folder") << e.what;
    }
}

// A cell holding a control character: XML cannot carry it, so OK refuses with
// the error display instead of writing a file that could not be read again.
TEST(EditorBadInput, OkRefusesACellTheFileCannotHold) {
    for (const Editor &e : kEditors) {
        Session s;
        s.p.writeFile(e.file, soundFile(e));
        s.p.start();
        s.whileOpen(e, [&](EditorFrame &w) {
            w.file().table(0).setCell(e.mnemonicColumn, 1, QStringLiteral("fir") + QChar(1) + QStringLiteral("st"));
            w.findChild<LbButton *>(QStringLiteral("Btn_OK"))->click();
            EXPECT_TRUE(w.isVisible()) << e.what;
        });
        EXPECT_EQ(s.p.messages.errors, QStringList{"Cannot build the document \"" + e.root + "\""}) << e.what;
        EXPECT_EQ(s.p.readFile(e.file), soundFile(e)) << e.what;
    }
}

TEST(EditorWriter, DeviceFailingPartWayIsReported) {
    for (const Editor &e : kEditors) {
        EditorFile file(ModbusAccess::format(e.variant));
        file.loadBytes(soundFile(e), e.file);
        const QByteArray whole = file.toBytes();
        for (qint64 capacity : cutPoints(whole.size())) {
            FailingDevice device(capacity);
            try {
                file.save(device, e.file);
                ADD_FAILURE() << e.what << ": no error at " << capacity;
            } catch (const CqError &err) {
                EXPECT_EQ(err.message(),
                          "Cannot save the file \"" + QDir::toNativeSeparators(e.file) + "\": No space left on device");
            }
            EXPECT_EQ(device.written, whole.left(capacity)) << e.what;
        }
        FailingDevice roomy(whole.size());
        file.save(roomy, e.file);
        EXPECT_EQ(roomy.written, whole) << e.what;
    }
}

} // namespace
