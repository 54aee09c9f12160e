/*
 * Tests the DMX default values editor: the range check on its 512 channels, the file that a plain
 * reset gives, and how files longer or shorter than the table are read. The tests first reset an
 * EditorFile, which sets all rows to 0, then change cells or load bytes and compare the outcome.
 */
#include "DeclarationCases.h"
#include "editors/EditorGroups.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray rows(int count, int from = 0) {
    QByteArray bytes;
    // The value wraps to stay within 0 to 255, while the mnemonic keeps the full number: i = 300
    // gives value 44 and "c300", so rows with equal values can still be told apart.
    for (int i = from; i < from + count; ++i)
        bytes +=
            "<Row Default_Value=\"" + QByteArray::number(i % 256) + "\" Mnemonic=\"c" + QByteArray::number(i) + "\"/>";
    return bytes;
}

QByteArray document(const QByteArray &rowBytes) {
    return "<DMX_Default_Values>" + rowBytes + "</DMX_Default_Values><!--SW_VERSION = 1.101-->";
}

TEST(DmxChecks, EveryChannelZeroTo255) {
    const EditorDeclaration d = EditorGroups::dmxDefaults();
    const std::pair<QString, std::optional<RowFailure>> cases[] = {
        {"255", std::nullopt},
        {"0xFF", std::nullopt},
        {"$FF", std::nullopt},
        {"256", RowFailure{1407, 512, 1408, {}}},
        {"-1", RowFailure{1407, 512, 1408, {}}},
        {"", RowFailure{1407, 512, 1408, {}}},
        {"1 ", RowFailure{1407, 512, 1408, {}}},
    };
    for (const auto &[value, expected] : cases) {
        EditorFile file(d.format);
        resetEditor(d, file, {});
        // Using the last channel shows that the check runs to the end of the table.
        file.table(0).setCell(1, 512, value);
        EXPECT_EQ(validateEditor(d, file, {}), expected) << value.toStdString();
    }
}

TEST(DmxChecks, FirstFailingChannelIsShown) {
    const EditorDeclaration d = EditorGroups::dmxDefaults();
    EditorFile file(d.format);
    resetEditor(d, file, {});
    // The later row is spoilt first, so reporting row 7 shows that the table's order counts, not
    // the order of the edits.
    file.table(0).setCell(1, 300, "");
    file.table(0).setCell(1, 7, "x");
    EXPECT_EQ(validateEditor(d, file, {}), (RowFailure{1407, 7, 1408, {}}));
}

TEST(DmxFiles, NoFileGives512ChannelsAtZero) {
    const EditorDeclaration d = EditorGroups::dmxDefaults();
    EditorFile file(d.format);
    resetEditor(d, file, {});
    QByteArray expected;
    for (int i = 0; i < 512; ++i)
        expected += "<Row Default_Value=\"0\" Mnemonic=\"\"/>";
    EXPECT_EQ(file.toBytes(), document(expected));

    QTemporaryDir dir;
    const QString path = dir.filePath(d.fileName);
    file.save(path);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), document(expected));
}

TEST(DmxFiles, ReadsTheFirst512ChildrenAndRoundTrips) {
    const EditorDeclaration d = EditorGroups::dmxDefaults();
    EditorFile file(d.format);
    resetEditor(d, file, {});
    file.loadBytes(document(rows(600)), d.fileName);
    EXPECT_EQ(file.table(0).cell(2, 512), "c511");
    EXPECT_EQ(file.toBytes(), document(rows(512)));

    resetEditor(d, file, {});
    // Row 11 has no value attribute and gets 0, while row 12 has an empty one and stays empty.
    // Only the latter fails the check below.
    file.loadBytes(document(rows(10) + "<Row/><Row Default_Value=\"\"/>"), d.fileName);
    EXPECT_EQ(file.table(0).rowTexts(10), (QStringList{"9", "c9"}));
    EXPECT_EQ(file.table(0).rowTexts(11), (QStringList{"0", ""}));
    EXPECT_EQ(file.table(0).rowTexts(12), (QStringList{"", ""}));
    EXPECT_EQ(file.table(0).rowTexts(13), (QStringList{"0", ""}));
    EXPECT_EQ(file.table(0).rowTexts(512), (QStringList{"0", ""}));
    EXPECT_EQ(validateEditor(d, file, {}), (RowFailure{1407, 12, 1408, {}}));
}

} // namespace
