// The export table: one row per file, its name rule and the texts the windows and the tool take from it.
#include "descriptors/ConverterExports.h"
#include "descriptors/GsdWriter.h"
#include "lang/DefaultTexts.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(ExportTable, NameRules) {
    const struct {
        ConverterExport id;
        const char *chosen;
        const char *written;
    } cases[] = {
        // The GSD export's own rule: ".gsd" unless the name ends in it, in any case.
        {ConverterExport::Gsd, "Line3.GSD", "Line3.GSD"},
        {ConverterExport::Gsd, "Line3", "Line3.gsd"},
        {ConverterExport::Gsd, "my.gsd.txt", "my.gsd.txt.gsd"},
        // The CANopen EDS export uses the name as chosen.
        {ConverterExport::CanOpenEds, "Line3", "Line3"},
        // The converter's own files: the extension only where the name has none.
        {ConverterExport::DeviceNetEds, "Line3", "Line3.eds"},
        {ConverterExport::DeviceNetEds, "Line3.EDS", "Line3.EDS"},
        {ConverterExport::EtherNetIpEds, "Line3.v2", "Line3.v2"},
        {ConverterExport::EtherNetIpEds, "out.d/Line3", "out.d/Line3.eds"},
        {ConverterExport::EtherNetIpEds, "out/.eds", "out/.eds.eds"},
        {ConverterExport::CommissioningSheet, "Line3", "Line3.html"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(exportFileName(exportRow(c.id), QLatin1String(c.chosen)).toStdString(), c.written) << c.chosen;
}

// Two exports proposing one name would replace each other's file.
TEST(ExportTable, RowsAreDistinctAndTheirRefusalsNameTheirFile) {
    const QStringList texts = defaultTexts();
    QSet<QString> commands, buttons, suggested;
    for (const ExportRow &row : exportRows()) {
        EXPECT_EQ(&exportRow(row.id), &row);
        commands.insert(row.command);
        buttons.insert(QLatin1String(row.objectName));
        suggested.insert(suggestedExportName(row, QStringLiteral("Line3")));
        EXPECT_TRUE(row.filter.endsWith(QStringLiteral("(*.") + row.extension + QLatin1Char(')')))
            << row.filter.toStdString();
        ASSERT_NE(row.bytes, nullptr);
        if (row.place == ExportPlace::FilesStep) {
            // What a new user meets: a menu entry as well, a question before replacing, a name proposed.
            EXPECT_NE(row.menuAction, nullptr) << row.objectName;
            EXPECT_EQ(row.existing, ExistingFile::Ask) << row.objectName;
            EXPECT_TRUE(row.suggestsName) << row.objectName;
            EXPECT_NE(missingParGenMessage(row, texts), GsdTexts::NoParGen) << row.objectName;
        }
    }
    EXPECT_EQ(commands.size(), exportRows().size());
    EXPECT_EQ(buttons.size(), exportRows().size());
    EXPECT_EQ(suggested.size(), exportRows().size());
    EXPECT_EQ(suggestedExportName(exportRow(ConverterExport::DeviceNetEds), QStringLiteral("Line3")),
              QStringLiteral("Line3_DeviceNet.eds"));
    EXPECT_EQ(
        missingParGenMessage(exportRow(ConverterExport::DeviceNetEds), texts),
        QStringLiteral("Error! Please set the Set Communication Parameter before to create the DeviceNet EDS file"));
    EXPECT_EQ(missingParGenMessage(exportRow(ConverterExport::Gsd), texts), GsdTexts::NoParGen);
}

} // namespace
