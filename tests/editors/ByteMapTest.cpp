/*
 * Checks the model that says which position of the data area each byte of a CAN frame goes to. The
 * tests write small XML files into a temporary folder, load a ByteMap from it and compare the
 * positions, the error texts and the saved bytes. Frames come from one file and their positions
 * from a second, paired by row order, with the area size taken from ParGen.xml. Receive and send
 * maps share the code and differ in files, texts, default area size and the duplicate rule.
 * Loading reports bad input by throwing CqError, while checkByteMapFolder returns the same kind of
 * problem as text.
 */
#include "editors/ByteMap.h"
#include "EditorFixtures.h"
#include "base/CqError.h"
#include "editors/EditorGroups.h"
#include "editors/RawCan.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using RawCan::Direction;

// Stored as an ordinary 16-bit number: the save tests below show it written as 65535. That is why
// the highest position a user can enter is 65534.
constexpr quint16 None = TRecInfo::None;

// A configuration folder with the files one byte map reads.
class ByteMapFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        loadDefaultTexts(state);
    }
    // Replaces an earlier file of the same name, so a test can call it again to change the input.
    // The file closes on return, before the map reads it. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void write(const char *name, const QByteArray &bytes) {
        QFile f(QDir(dir.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Receive frames with these Cob-IDs and Dimension texts.
    void frames(QList<std::pair<const char *, const char *>> rows, bool send = false) {
        // The flag has to choose the element names here and the file name below together, because
        // each direction reads its own pair.
        QByteArray xml = send ? "<PROFINET_to_Send_CAN><Send_Frames>" : "<PROFINET_to_Receive_CAN><Receive_Frames>";
        for (const auto &[cob, dim] : rows)
            xml += QByteArray("<row Cob_Id=\"") + cob + "\" Type=\"2.0A (11 bits)\" Dimension=\"" + dim +
                   "\" TimeOut=\"0\" Mnemonic=\"\"/>";
        xml += send ? "</Send_Frames></PROFINET_to_Send_CAN>" : "</Receive_Frames></PROFINET_to_Receive_CAN>";
        write(send ? "Send_Frame.xml" : "Receive_Frame.xml", xml);
    }
    // Writes rows whose values tell where they came from: 100 * (row + 1) + byte, so row 0 byte 3
    // holds 103 and row 1 byte 1 holds 201. A value that lands in the wrong frame or byte is then
    // easy to spot.
    void info(int rows, bool send = false) {
        QByteArray xml = "<Info>";
        for (int r = 0; r < rows; ++r) {
            xml += "<row";
            for (int k = 1; k <= 8; ++k)
                xml += QStringLiteral(" B%1=\"%2\"").arg(k).arg(100 * (r + 1) + k).toUtf8();
            xml += "/>";
        }
        write(send ? "Send_Info.xml" : "Receive_Info.xml", xml + "</Info>");
    }
    // Builds a new map on each call, so nothing from an earlier load can hide a missing value. A
    // CqError from load() passes through to the test.
    ByteMap loaded(Direction d = Direction::Receive) {
        ByteMap map(d);
        map.load(ByteMap::paths(dir.path(), d));
        return map;
    }
    static QList<quint16> positions(const TRecInfo &info) {
        QList<quint16> p;
        for (int k = 1; k <= 8; ++k)
            p.append(info.PosB(k));
        return p;
    }

    QTemporaryDir dir;
    UComon state{QString()};
};

// Both byte maps take their files, text block and data area from the editors'
// declarations: the send map reads the send frames and bounds positions by the
// output area, never the receive side's.
TEST(ByteMapDeclarations, DriveFilesTextsAndArea) {
    // Each row ties a map to its own frames declaration, so a direction that picked up the other
    // side's file, text block or element would fail.
    const struct {
        EditorDeclaration map, frames;
        Direction direction;
        int block;
        QString element;
    } cases[] = {
        {EditorGroups::receiveInfo(), EditorGroups::canReceiveFrames(), Direction::Receive, 2000, "Eth_NumByte_IN"},
        {EditorGroups::sendInfo(), EditorGroups::canSendFrames(), Direction::Send, 2200, "Eth_NumByte_OUT"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.map.windowClass.toStdString());
        EXPECT_EQ(RawCan::byteMapDirection(c.map), c.direction);
        EXPECT_EQ(ByteMap(c.direction).textBlock(), c.block);
        const ByteMapPaths paths = ByteMap::paths(QStringLiteral("/f"), c.direction);
        EXPECT_EQ(paths.frames, "/f/" + c.frames.fileName);
        EXPECT_EQ(paths.info, "/f/" + c.map.fileName);
        // Must stop the test when it fails, since the next line reads entry 0.
        ASSERT_EQ(c.map.dataAreas.size(), 1);
        EXPECT_EQ(c.map.dataAreas.at(0).element, c.element);
    }
}

// Pairing goes by row index alone: the Cob-ID is kept as text, "385" as well as "0x181", and plays
// no part in it. Frame indexes count from 0 and byte numbers from 1, so fieldText(1, 4) is byte 4
// of frame 0x201, which lies past its Dimension of 3.
TEST_F(ByteMapFiles, InfoRowsPairWithFramesByPosition) {
    frames({{"0x181", "8"}, {"0x201", "3"}, {"385", "2"}});
    info(4); // one row more than frames: ignored
    ByteMap map = loaded();
    ASSERT_EQ(map.Data_arr.size(), 3);
    EXPECT_EQ(map.cobIds, QStringList({"0x181", "0x201", "385"}));
    EXPECT_EQ(positions(map.Data_arr[0]), QList<quint16>({101, 102, 103, 104, 105, 106, 107, 108}));
    // Bytes beyond a frame's Dimension read back as none.
    EXPECT_EQ(positions(map.Data_arr[1]), QList<quint16>({201, 202, 203, None, None, None, None, None}));
    EXPECT_EQ(map.Data_arr[2].Dim, 2);
    EXPECT_EQ(map.fieldText(1, 4), "none");
    EXPECT_EQ(map.fieldText(1, 3), "203");

    info(1); // fewer rows: the remaining frames start with every byte none
    map = loaded();
    EXPECT_EQ(map.Data_arr[0].PosB8, 108);
    EXPECT_EQ(positions(map.Data_arr[1]), QList<quint16>(8, None));
    EXPECT_EQ(positions(map.Data_arr[2]), QList<quint16>(8, None));
    // There is no ParGen.xml in the folder, so this is the receive map's default size.
    EXPECT_EQ(map.Num_Byte_Max, 496);
}

// Either file with a document type declaration is refused before parsing,
// naming it; an info file of 30,000 rows pairs as one of three.
TEST_F(ByteMapFiles, RefusesADocumentTypeAndKeepsOnlyTheRowsOfItsFrames) {
    frames({{"0x181", "8"}, {"0x201", "3"}, {"385", "2"}});
    // The entity would expand to a valid number, so a parser that accepted the declaration would
    // load this file without complaint. The refusal has to come from the declaration itself.
    write("Receive_Info.xml", "<!DOCTYPE Info [<!ENTITY e \"1\">]><Info><row B1=\"&e;\"/></Info>");
    const ByteMapPaths paths = ByteMap::paths(dir.path(), Direction::Receive);
    ByteMap map(Direction::Receive);
    try {
        map.load(paths);
        ADD_FAILURE() << "not refused";
    } catch (const CqError &e) {
        EXPECT_EQ(e.message(), QDir::toNativeSeparators(paths.info) +
                                   " contains a document type declaration, which this file never has");
    }
    write("Receive_Info.xml",
          "<Info>" +
              QByteArray("<row B1=\"7\" B2=\"7\" B3=\"7\" B4=\"7\" B5=\"7\" B6=\"7\" B7=\"7\" B8=\"7\"/>")
                  .repeated(30000) +
              "</Info>");
    // All 30,000 rows are alike, so the last frame holding 7 shows that rows were paired up to the
    // third frame, and the size of 3 shows that the surplus added none.
    map = loaded();
    ASSERT_EQ(map.Data_arr.size(), 3);
    EXPECT_EQ(map.Data_arr[2].PosB1, 7);
}

// load() fills the map as it reads and does not roll back. Row 2 has the Dimension "two", so frame
// 0x181 stays and 0x183 is never reached. A caller that catches the error holds a partly filled
// map.
TEST_F(ByteMapFiles, NonNumberStopsTheLoadKeepingWhatWasLoaded) {
    frames({{"0x181", "2"}, {"0x182", "two"}, {"0x183", "1"}});
    ByteMap map(Direction::Receive);
    EXPECT_THROW(map.load(ByteMap::paths(dir.path(), Direction::Receive)), CqError);
    EXPECT_EQ(map.cobIds, QStringList({"0x181"}));

    frames({{"0x181", "2"}});
    // The same holds within a row: B1 is stored before B2 fails. value(0) gives a default entry if
    // the list is empty, so a regression fails the comparison instead of indexing out of range.
    write("Receive_Info.xml", "<I><row B1=\"4\" B2=\"x\"/></I>");
    EXPECT_THROW(map.load(ByteMap::paths(dir.path(), Direction::Receive)), CqError);
    EXPECT_EQ(map.Data_arr.value(0).PosB1, 4);

    // Dimensions outside 0..8 address no byte that does not exist.
    QFile::remove(QDir(dir.path()).filePath("Receive_Info.xml"));
    // With the bad info file removed the load succeeds, so a missing info file is no error. The
    // Dimension is clamped rather than refused: 12 becomes 8 and -3 becomes 0.
    frames({{"a", "12"}, {"b", "-3"}});
    map = loaded();
    EXPECT_EQ(map.Data_arr[0].Dim, 8);
    EXPECT_EQ(map.Data_arr[1].Dim, 0);
}

TEST_F(ByteMapFiles, AreaSizeFromTheParameterFile) {
    EXPECT_EQ(loaded(Direction::Receive).Num_Byte_Max, 496);
    EXPECT_EQ(loaded(Direction::Send).Num_Byte_Max, 500);
    // A leading $ marks hexadecimal, so $20 is 32. A text that is no number does not stop the
    // load, unlike a bad Dimension: the send map falls back to its default of 500.
    write("ParGen.xml", "<ParGen><Eth_NumByte_IN>$20</Eth_NumByte_IN><Eth_NumByte_OUT>x</Eth_NumByte_OUT></ParGen>");
    EXPECT_EQ(loaded(Direction::Receive).Num_Byte_Max, 32);
    EXPECT_EQ(loaded(Direction::Send).Num_Byte_Max, 500);
}

TEST_F(ByteMapFiles, FieldTexts) {
    frames({{"0x181", "8"}});
    info(1);
    ByteMap map = loaded();
    const QStringList &texts = state.Text_Table;
    // Each case gives the typed text, the expected error and the position afterwards. Blanks
    // around the text and letter case do not matter, an empty field means none, and 0x10 is read
    // as 16. The area has 496 bytes counted from 0, so 495 is the last one accepted; a refused
    // text leaves the old 103 in place.
    const std::tuple<const char *, std::optional<QString>, quint16> cases[] = {
        {"NONE", std::nullopt, None},
        {"none", std::nullopt, None},
        {"", std::nullopt, None},
        {"  ", std::nullopt, None},
        {" 12 ", std::nullopt, 12},
        {"0x10", std::nullopt, 16},
        {"495", std::nullopt, 495},
        {"496", "Error Byte 3!! Value have to be between 0 to 495 or none", 103},
        {"-1", "Error Byte 3!! Value have to be between 0 to 495 or none", 103},
        {"nonee", "Error Byte 3!! Value have to be between 0 to 495 or none", 103},
    };
    for (const auto &[text, message, expected] : cases) {
        // Reset for each case, so that a refused text is compared with a known earlier value and
        // not with the result of the case before.
        map.Data_arr[0].PosB3 = 103;
        EXPECT_EQ(map.setFromText(0, 3, text, texts), message) << text;
        EXPECT_EQ(map.Data_arr[0].PosB3, expected) << text;
    }
    frames({{"0x201", "8"}}, true);
    ByteMap send = loaded(Direction::Send);
    // The send area defaults to 500 bytes, so 500 is the first position outside it.
    EXPECT_EQ(send.setFromText(0, 8, "500", texts), "Error Byte 8!! Value have to be between 0 to 499 or none");
    // A position must fit its 16 bits, whatever the area claims.
    send.Num_Byte_Max = 100000;
    // 65535 would fit in 16 bits but already means none, so the limit stops one below it even with
    // an area of 100000.
    EXPECT_EQ(send.setFromText(0, 1, "65535", texts), "Error Byte 1!! Value have to be between 0 to 65534 or none");
}

TEST_F(ByteMapFiles, DuplicatePositionsOnlyInTheReceiveMap) {
    frames({{"0x181", "8"}, {"0x201", "3"}});
    frames({{"0x181", "8"}, {"0x201", "3"}}, true);
    const QStringList &texts = state.Text_Table;
    for (Direction d : {Direction::Receive, Direction::Send}) {
        ByteMap map = loaded(d);
        // Both entries are accepted although they clash: setFromText checks one value against the
        // range, and clashes between bytes are left to duplicateCheck.
        ASSERT_EQ(map.setFromText(0, 1, "12", texts), std::nullopt);
        ASSERT_EQ(map.setFromText(1, 3, "12", texts), std::nullopt);
        if (d == Direction::Receive) {
            // The message names the later frame first, then the one that already held the
            // position.
            EXPECT_EQ(map.duplicateCheck(texts),
                      "Error!! The Byte 12 is used in COB ID 0x201 in Byte 3 and in COB ID 0x181 in Byte 1");
            // Leaves the receive map unsaved, so no Receive_Info.xml exists yet when the folder
            // check runs further down.
            continue;
        }
        EXPECT_EQ(map.duplicateCheck(texts), std::nullopt);
        const QString path = QDir(dir.path()).filePath("Send_Info.xml");
        map.save(path);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A row is written with all eight attributes whatever the Dimension: frame 0x201 has 3
        // bytes, yet B4 to B8 are there as 65535.
        EXPECT_EQ(f.readAll(), "<Send_Frames_Info>"
                               "<row B1=\"12\" B2=\"65535\" B3=\"65535\" B4=\"65535\" B5=\"65535\" B6=\"65535\" "
                               "B7=\"65535\" B8=\"65535\"/>"
                               "<row B1=\"65535\" B2=\"65535\" B3=\"12\" B4=\"65535\" B5=\"65535\" B6=\"65535\" "
                               "B7=\"65535\" B8=\"65535\"/>"
                               "</Send_Frames_Info><!--SW_VERSION = 1.100-->");
    }
    // Positions beyond 500 are checked too when the area is larger.
    write("ParGen.xml", "<P><Eth_NumByte_IN>2000</Eth_NumByte_IN></P>");
    ByteMap map = loaded();
    map.setFromText(0, 8, "1500", texts);
    map.setFromText(1, 1, "1500", texts);
    EXPECT_EQ(map.duplicateCheck(texts),
              "Error!! The Byte 1500 is used in COB ID 0x201 in Byte 1 and in COB ID 0x181 in Byte 8");
    // The folder check reads the files, not the map in memory, so the clash at 1500 is unknown to
    // it until save() has run.
    EXPECT_EQ(checkByteMapFolder(Direction::Receive, dir.path(), texts), std::nullopt);
    map.save(QDir(dir.path()).filePath("Receive_Info.xml"));
    EXPECT_EQ(checkByteMapFolder(Direction::Receive, dir.path(), texts), map.duplicateCheck(texts));
}

TEST_F(ByteMapFiles, LoadMessagesNameTheAttribute) {
    frames({{"0x181", "2"}, {"0x182", "two"}});
    try {
        loaded();
        ADD_FAILURE() << "a Dimension that is not a number must stop the load";
    } catch (const CqError &e) {
        // Rows are counted from 1 in messages, so the second frame, index 1, is row 2.
        EXPECT_TRUE(e.message().endsWith("row 2: the attribute \"Dimension\" holds \"two\", which is not a number"))
            << e.message().toStdString();
    }
    frames({{"0x181", "2"}});
    write("Receive_Info.xml", "<I><row B1=\"4\"/></I>");
    // B2 is required because the Dimension is 2. Attributes past the Dimension may be absent, as
    // the shorter rows in the next test show.
    EXPECT_EQ(checkByteMapFolder(Direction::Receive, dir.path(), state.Text_Table),
              QDir::toNativeSeparators(QDir(dir.path()).filePath("Receive_Info.xml")) +
                  ": row 1: the attribute \"B2\" is missing");
}

// OK checks the stored positions of every frame against the data area, not only
// those of the frame on screen, and so does the folder check.
TEST_F(ByteMapFiles, EveryFramesPositionsMustLieInTheArea) {
    const QStringList &texts = state.Text_Table;
    for (Direction d : {Direction::Receive, Direction::Send}) {
        const bool send = d == Direction::Send;
        frames({{"0x181", "2"}, {"0x201", "3"}}, send);
        // Loading accepts 600 although it lies outside both areas; the range is tested by check(),
        // which is why a stored file can hold it.
        write(send ? "Send_Info.xml" : "Receive_Info.xml",
              "<I><row B1=\"1\" B2=\"2\"/><row B1=\"3\" B2=\"4\" B3=\"600\"/></I>");
        const QString byte3 = send ? "Error Byte 3!! Value have to be between 0 to 499 or none"
                                   : "Error Byte 3!! Value have to be between 0 to 495 or none";
        ByteMap map = loaded(d);
        const std::optional<ByteMap::Fault> fault = map.check(texts);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->frame, 1);
        EXPECT_EQ(fault->k, 3);
        EXPECT_EQ(fault->message, byte3);
        // The map's message names just the byte, so the folder check puts the COB ID in front to
        // tell which frame is meant.
        EXPECT_EQ(checkByteMapFolder(d, dir.path(), texts), "COB ID 0x201: " + byte3);

        // The range comes before a duplicate.
        ASSERT_EQ(map.setFromText(0, 1, "3", texts), std::nullopt);
        // Position 3 is now used by byte 1 of both frames, yet the range error of byte 3 is still
        // the one returned.
        EXPECT_EQ(map.check(texts)->message, byte3);
        ASSERT_EQ(map.setFromText(1, 3, "none", texts), std::nullopt);
        // With byte 3 set to none the clash at 3 is all that remains, and it counts as a fault for
        // the receive map alone.
        EXPECT_EQ(map.check(texts).has_value(), !send);
    }
}

TEST_F(ByteMapFiles, NoFramesSavesRootAndCommentOnly) {
    // No frame file is written here, which loads as zero frames, so the three info rows have
    // nothing to pair with and are dropped on saving.
    info(3);
    ByteMap map = loaded();
    EXPECT_TRUE(map.Data_arr.isEmpty());
    EXPECT_EQ(map.toBytes(), "<Receive_Frames_Info/><!--SW_VERSION = 1.100-->");
}

} // namespace
