#include "editors/EditorFile.h"
#include "EditorFixtures.h"
#include "base/CqError.h"
#include "editors/EditorReader.h"
#include "editors/EditorRegistry.h"
#include "editors/ModbusAccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamAttributes>
#include <gtest/gtest.h>

namespace {

using ModbusAccess::Variant;

// The outer spaces, the hexadecimal port and the empty Bit are there to show that no text is
// trimmed or reformatted. The line break has to be written as a character reference, because an
// XML parser turns a plain one inside an attribute into a space.
const QByteArray kOneReadRow =
    "<EtherNetIP_to_Modbus_TCP_Master><Modbus_Read>"
    "<row IP_Address=\" 10.0.0.1\" Port=\"0x1F6\" Slave_ID=\"1\" Type=\"Holding Register\" Address=\"0\" "
    "NPoint=\"16 \" PollTime=\"100\" MaxError=\"3\" Position=\"0\" Bit=\"\" Swap=\"N\" Swap_Word=\"Y\" "
    "Mnemonic=\"a &amp; &lt;b&gt; &quot;c&quot;&#10;\xC3\xA4\"/>"
    "</Modbus_Read><Modbus_Write/></EtherNetIP_to_Modbus_TCP_Master>";

QByteArray readRows(int count, const char *extra = "") {
    QByteArray rows;
    for (int i = 0; i < count; ++i)
        rows += QByteArray("<row IP_Address=\"10.0.0.") + QByteArray::number(i) +
                "\" Port=\"502\" Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" NPoint=\"1\" PollTime=\"1\" "
                "MaxError=\"0\" Position=\"0\" Bit=\"0\" Mnemonic=\"\"" +
                extra + "/>";
    return rows;
}

TEST(EditorFile, WritesUsedRowsWithTheirTextsUnchanged) {
    EditorFile file(ModbusAccess::format(Variant::TcpMaster));
    file.table(0).setRowTexts(1, {" 10.0.0.1", "0x1F6", "1", "Holding Register", "0", "16 ", "100", "3", "0", "", "N",
                                  "Y", QString::fromUtf8("a & <b> \"c\"\n\xC3\xA4")});
    file.table(0).setRowTexts(3, {"10.0.0.9", "1"}); // below the blank key of row 2: not saved
    file.table(1).setRowTexts(1, {"   ", "502"});    // a blank key: the write table has no used row
    EXPECT_EQ(file.toBytes(), kOneReadRow);
}

TEST(EditorFile, RoundTripIsByteExact) {
    const QByteArray writeRow = "<row IP_Address=\"1.2.3.4\" Port=\"1\" Slave_ID=\"2\" Type=\"Coil Status\" "
                                "Address=\"$10\" NPoint=\"8\" PollTime=\"0\" OnChange=\"Y\" MaxError=\"1\" "
                                "Position=\"4\" Bit=\"7\" Swap=\"\" Swap_Word=\"N\" Mnemonic=\"w\"/>";
    QByteArray bytes = kOneReadRow;
    // Fills the write section too, so both tables must come back from one load.
    bytes.replace("<Modbus_Write/>", "<Modbus_Write>" + writeRow + "</Modbus_Write>");
    EditorFile file(ModbusAccess::format(Variant::TcpMaster));
    file.loadBytes(bytes, "f.xml");
    EXPECT_EQ(file.table(0).cell(1, 1), " 10.0.0.1");
    EXPECT_EQ(file.table(0).cell(13, 1), QString::fromUtf8("a & <b> \"c\"\n\xC3\xA4"));
    // Column 8 is OnChange, which only the write table has; in the read table the same column is
    // MaxError.
    EXPECT_EQ(file.table(1).cell(8, 1), "Y");
    EXPECT_EQ(file.toBytes(), bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath("Modbus_TCP_Master_Access.xml");
    file.save(path);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), bytes);
}

// A save the reader would refuse (beyond its byte bound) is refused instead,
// and the file on disk stays; what is saved loads back to the same texts.
TEST(EditorFile, WhatCouldNotBeReadBackIsRefusedAndTheFileKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Modbus_TCP_Master_Access.xml");
    EditorFile file(ModbusAccess::format(Variant::TcpMaster));
    file.loadBytes(kOneReadRow, "f.xml");
    file.save(path);
    // 60 rows whose Mnemonic of 7,000 "&" grows fivefold: some 2.1 MB.
    for (int r = 1; r <= 60; ++r)
        file.table(0).setRowTexts(
            r, {"10.0.0.1", "502", "1", "Coil Status", "0", "1", "1", "0", "0", "0", "N", "N", QString(7000, '&')});
    EXPECT_THROW(file.save(path), CqError);
    {
        // Closed before the next save: Windows refuses to replace a file held open.
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), kOneReadRow);
    }

    file.table(0).setRowTexts(60, {});
    file.save(path);
    EditorFile again(ModbusAccess::format(Variant::TcpMaster));
    again.load(path);
    EXPECT_EQ(again.table(0).usedRows(), 59);
    EXPECT_EQ(again.table(0).cell(13, 59), QString(7000, '&'));
}

TEST(EditorFile, VersionCommentFollowsTheRootAndRowsMayHangFromTheRoot) {
    TableDefinition rows;
    rows.rows = 32;
    rows.columns = {textColumn("NodeID"), textColumn("Mnemonic")};
    // The table definition names no section, so its rows become direct children of the root. The
    // second text is the content of the comment written after it.
    EditorFormat format{"Node_Guarding", "SW_VERSION = 1.303", {rows}};
    EditorFile file(format);
    file.table(0).setRowTexts(1, {"5", "m"});
    const QByteArray bytes =
        "<Node_Guarding><row NodeID=\"5\" Mnemonic=\"m\"/></Node_Guarding><!--SW_VERSION = 1.303-->";
    EXPECT_EQ(file.toBytes(), bytes);
    EditorFile again(format);
    again.loadBytes(bytes, "n.xml");
    EXPECT_EQ(again.toBytes(), bytes);
}

TEST(EditorFile, AbsentSwapAttributesReadAsN) {
    EditorFile file(ModbusAccess::format(Variant::TcpMaster));
    // The root here is "r" and not the name the format writes, so a load does not depend on the
    // root's name.
    file.loadBytes("<r><Modbus_Read>" + readRows(1) + "</Modbus_Read></r>", "f.xml");
    EXPECT_EQ(file.table(0).cell(11, 1), "N");
    EXPECT_EQ(file.table(0).cell(12, 1), "N");
    EXPECT_EQ(file.table(0).cell(1, 1), "10.0.0.0");
}

TEST(EditorFile, TakesOnlyAsManyRowsAsTheGridHas) {
    EditorFile file(ModbusAccess::format(Variant::TcpMaster));
    // Row 512 must hold the file's 512th row; the 88 after it are dropped without an error.
    file.loadBytes("<r><Modbus_Read>" + readRows(600) + "</Modbus_Read></r>", "f.xml");
    EXPECT_EQ(file.table(0).usedRows(), 512);
    EXPECT_EQ(file.table(0).cell(1, 512), "10.0.0.511");
}

// Rows beyond a table's size are counted, not kept: memory stays bounded by the
// table, whatever the file's row count, and the readers of another editor's
// file get the rows its window shows.
TEST(EditorReader, KeepsNoMoreRowsThanTheTableHas) {
    const EditorFormat format = ModbusAccess::format(Variant::TcpMaster);
    const QByteArray bytes = "<r><Modbus_Read>" + QByteArray("<r/>").repeated(100000) + "</Modbus_Read><Modbus_Write>" +
                             readRows(3) + "</Modbus_Write></r>";
    int handed[2] = {0, 0};
    const std::vector<qsizetype> counts = walkEditorRows(
        format, bytes, QStringLiteral("f.xml"), [&](int table, const QXmlStreamAttributes &) { ++handed[table]; });
    EXPECT_EQ(handed[0], 512);
    EXPECT_EQ(handed[1], 3);
    EXPECT_EQ(counts, (std::vector<qsizetype>{100000, 3}));
    const QList<LenientSection> lenient = readLenient(format, bytes, QStringLiteral("f.xml"));
    EXPECT_EQ(lenient.at(0).rows.size(), 512);
    EXPECT_EQ(lenient.at(1).rows.size(), 3);
    // A table of no rows would keep nothing of its file.
    for (const EditorDeclaration *editor : EditorRegistry::all()) {
        for (const TableDefinition &table : editor->format.tables)
            EXPECT_GT(table.rows, 0) << editor->windowClass.toStdString();
    }
}

TEST(EditorFile, MissingRequiredAttributeStopsTheLoadAndKeepsTheRowsSoFar) {
    QByteArray rows = readRows(3);
    rows.replace("IP_Address=\"10.0.0.2\" Port=\"502\"", "IP_Address=\"10.0.0.2\"");
    EditorFile file(ModbusAccess::format(Variant::TcpMaster));
    try {
        file.loadBytes("<r><Modbus_Read>" + rows + "</Modbus_Read><Modbus_Write>" + rows + "</Modbus_Write></r>",
                       "/p/f.xml");
        FAIL() << "no error";
    } catch (const CqError &e) {
        EXPECT_EQ(e.message(),
                  QDir::toNativeSeparators("/p/f.xml") + ": row 3 of \"Modbus_Read\" has no attribute \"Port\"");
    }
    EXPECT_EQ(file.table(0).cell(1, 2), "10.0.0.1");
    EXPECT_EQ(file.table(0).cell(1, 3), "10.0.0.2");
    EXPECT_EQ(file.table(0).cell(2, 3), "");
    EXPECT_EQ(file.table(1).usedRows(), 0);
}

TEST(EditorFile, OnlyTheFirstNodeIsTheRootAndMissingSectionsStayEmpty) {
    EditorFile file(ModbusAccess::format(Variant::TcpMaster));
    // Each of these makes something other than the element the first node, and then the load finds
    // no rows but does not throw.
    for (const char *before : {"<!--c-->", "<?xml version=\"1.0\"?>", "<?pi x?>"}) {
        file.loadBytes(before + ("<r><Modbus_Read>" + readRows(2) + "</Modbus_Read></r>"), "f.xml");
        EXPECT_EQ(file.table(0).usedRows(), 0) << before;
    }
    // Any child element of a section is a row; a missing section leaves its table empty.
    file.loadBytes("<r><Modbus_Read>" + readRows(1).replace("<row", "<x") + "</Modbus_Read></r>", "f.xml");
    EXPECT_EQ(file.table(0).usedRows(), 1);
    EXPECT_EQ(file.table(1).usedRows(), 0);
}

TEST(EditorFile, NotWellFormedOrUnreadableFilesThrow) {
    EditorFile file(ModbusAccess::format(Variant::TcpMaster));
    // A marker in the key column, so the table has one used row to lose.
    file.table(0).setCell(1, 1, "kept");
    // A fault after the rows still leaves every table as it was.
    EXPECT_THROW(file.loadBytes("<r><Modbus_Read>" + readRows(3) + "</Modbus_Read>", "f.xml"), CqError);
    // The second root element comes only after a complete first one, so the whole input has to be
    // parsed before any row replaces the tables.
    EXPECT_THROW(file.loadBytes("<r><Modbus_Read>" + readRows(3) + "</Modbus_Read></r><r/>", "f.xml"), CqError);
    EXPECT_EQ(file.table(0).cell(1, 1), "kept");
    EXPECT_EQ(file.table(0).usedRows(), 1);
    QTemporaryDir dir;
    // A file that does not exist is no error for load, unlike one that cannot be parsed.
    EXPECT_NO_THROW(file.load(dir.filePath("missing.xml")));
    // save does not create missing folders; it throws.
    EXPECT_THROW(file.save(dir.filePath("no/such/folder/f.xml")), CqError);
}

TEST(EditorFile, IntegerAttributesMustBeIntegerTexts) {
    QXmlStreamAttributes row;
    // A leading space is accepted and 0x10 reads as 16, but the trailing space of "16 " makes it
    // no number.
    row.append("B1", " 0x10");
    row.append("B2", "16 ");
    EXPECT_EQ(integerAttribute(row, "B1", 1, "i.xml"), 16);
    EXPECT_THROW(integerAttribute(row, "B2", 1, "i.xml"), CqError);
    try {
        // B3 is not in the row at all. The row number passed in is used only for the message,
        // which is the same for an absent and a malformed attribute.
        integerAttribute(row, "B3", 4, "i.xml");
        FAIL() << "no error";
    } catch (const CqError &e) {
        EXPECT_EQ(e.message(), "i.xml: the attribute \"B3\" of row 4 is missing or not a number");
    }
}

} // namespace
