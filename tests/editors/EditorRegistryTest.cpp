#include "editors/EditorRegistry.h"
#include "EditorFixtures.h"
#include "base/UComon.h"
#include "editors/DataAreas.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Takes the fallback size of each data area in declaration order, so an editor can be reset and
// validated without a parameter file.
QList<qint32> fallbacks(const EditorDeclaration &d) {
    QList<qint32> sizes;
    for (const DataArea &a : d.dataAreas)
        sizes.append(a.fallback);
    return sizes;
}

// Every editor's checks resolve their attribute names, its file lies in the
// configuration folder under its declared name, a name no other editor uses, and
// an empty file validates.
TEST(EditorRegistry, EveryDeclarationIsComplete) {
    QTemporaryDir dir;
    UComon state(dir.path());
    state.createFolders();
    QDir(state.Projects_Folder).mkdir("X");
    state.setActiveProject("X");
    state.Set_Files();
    QStringList fileNames;
    for (const EditorDeclaration *d : EditorRegistry::all()) {
        SCOPED_TRACE(d->windowClass.toStdString());
        EXPECT_FALSE(d->objectName.isEmpty());
        EXPECT_TRUE(d->clientSize.isValid());
        EXPECT_GE(d->texts.caption, 0);
        // Two editors of one file would save over each other.
        ASSERT_FALSE(d->fileName.isEmpty());
        EXPECT_FALSE(fileNames.contains(d->fileName, Qt::CaseInsensitive));
        fileNames << d->fileName;
        EXPECT_EQ(QFileInfo(d->path(state)).fileName(), d->fileName);
        EXPECT_EQ(QFileInfo(d->path(state)).path(), state.Folder_Project);
        if (d->body == EditorBodyKind::ByteMap)
            continue; // its files are the byte map's own
        ASSERT_FALSE(d->format.tables.isEmpty());
        EditorFile file(d->format);
        const QList<qint32> sizes = fallbacks(*d);
        EXPECT_NO_THROW(resetEditor(*d, file, sizes));
        EXPECT_NO_THROW(EXPECT_EQ(validateEditor(*d, file, sizes), std::nullopt));
        if (d->rules) {
            EXPECT_EQ(d->rules(d->format, sizes).size(), d->format.tables.size());
        }
    }
}

TEST(Rules, AWrongAttributeNameFailsWhenTheRulesAreBuilt) {
    TableDefinition t;
    t.columns = {textColumn("PGN")};
    Rules r(t, 1);
    EXPECT_EQ(r.col("PGN"), 1);
    // Names are matched with their case, and a missing column throws while the rules are built,
    // before a row is checked.
    EXPECT_THROW(r.col("Pgn"), std::invalid_argument);
    EXPECT_THROW(r.range("SA", 0, 1, 2), std::invalid_argument);
}

// One table of the building blocks: each row of the fixture is checked alone.
TEST(Rules, BuildingBlocks) {
    TableDefinition t;
    t.rows = 4;
    t.columns = {textColumn("Key"), checkColumn("TP"), textColumn("N"), textColumn("Text")};
    Rules r(t, 100);
    // Rules run in this order within a row. With TP at Y, N = 1 passes oneOf but fails the inner
    // range 2 to 4, giving message 3. The total allows 4 + 2 = 6, while 4 + 4 = 8 fails at row 2
    // with prefix -1 and the limit as bound.
    r.notBlank("Text", 1)
        .oneOf("N", {1, 2, 4}, 2)
        .when(r.ticked("TP"), [](Rules &inner) { inner.range("N", 2, 4, 3); })
        .total([&](const EditorTable &tb, int row) { return cellNumber(tb, 3, row, 0); }, 6, 4)
        .oneOfTexts("Key", {"ON TIMER", "KEY"}, 5);
    const TableRules rules = r.done();
    struct Case {
        QList<QStringList> rows;
        std::optional<RowFailure> expected;
    };
    const Case cases[] = {
        {{{"key", "N", "1", "a"}}, std::nullopt},
        {{{"key", "N", "1", "  "}}, RowFailure{100, 1, 1, {}}},
        {{{"key", "N", "3", "a"}}, RowFailure{100, 1, 2, {}}},
        {{{"key", "Y", "1", "a"}}, RowFailure{100, 1, 3, {}}},
        {{{"key", "y", "1", "a"}}, std::nullopt}, // only "Y" ticks
        {{{"key", "N", "4", "a"}, {"key", "N", "2", "a"}}, std::nullopt},
        {{{"key", "N", "4", "a"}, {"key", "N", "4", "a"}}, RowFailure{-1, 2, 4, "6"}},
        {{{"on timer ", "N", "1", "a"}, {"x", "N", "1", "a"}}, RowFailure{100, 2, 5, {}}},
    };
    for (const Case &c : cases) {
        EditorTable table(t);
        table.setAllRows(c.rows);
        EXPECT_EQ(validateRows(table, rules), c.expected) << c.rows.first().join('|').toStdString();
    }
}

TEST(EditorTable, InitialTextsFillRowsAFileDoesNotReach) {
    TableDefinition t;
    t.rows = 3;
    // Columns count from 1, so 0 names no key column.
    t.keyColumn = 0;
    EditorColumn value = textColumn("Value");
    value.initialText = "0";
    t.columns = {value};
    EditorTable table(t);
    table.resetToInitial();
    EXPECT_EQ(table.cell(1, 3), "0");
    // One row is given for a table of three; row 2 must then show the initial text and not an
    // empty cell.
    table.setAllRows({{"7"}});
    EXPECT_EQ(table.cell(1, 1), "7");
    EXPECT_EQ(table.cell(1, 2), "0");
    table.clearRow(2); // row operations still empty a row
    EXPECT_EQ(table.cell(1, 2), "");
}

} // namespace
