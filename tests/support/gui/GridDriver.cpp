/*
 * Test helpers that act on one grid cell through its inline editor, or by key press on the grid
 * itself for a check box. The editing helpers open the cell, look up the editor now showing and
 * finish with Return or Escape, so the grid's own commit or cancel path runs.
 */
#include "GridDriver.h"

#include "TestProgram.h"
#include "editors/EditorGrid.h"
#include "editors/EditorTable.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <stdexcept>

namespace {

QModelIndex open(EditorGrid *grid, int col, int row) {
    // Callers count columns and rows from 1 while the model counts from 0: column 3, row 1 becomes
    // index(0, 2).
    const QModelIndex index = grid->table().index(row - 1, col - 1);
    grid->setCurrentIndex(index);
    grid->edit(index);
    return index;
}

template <typename T> T *editorOf(EditorGrid *grid) {
    // A closed editor may linger as a hidden child until it is deleted, so only a visible one
    // counts.
    for (T *w : grid->viewport()->findChildren<T *>())
        if (w->isVisible())
            return w;
    throw std::runtime_error("no cell editor open");
}

} // namespace

void typeInto(EditorGrid *grid, int col, int row, const QString &text) {
    open(grid, col, row);
    auto *edit = editorOf<QLineEdit>(grid);
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

void chooseFromList(EditorGrid *grid, int col, int row, const QString &item) {
    open(grid, col, row);
    auto *combo = editorOf<QComboBox>(grid);
    // findText gives -1 for an unlisted item, which leaves the combo with nothing selected.
    combo->setCurrentIndex(combo->findText(item));
    QTest::keyClick(combo, Qt::Key_Return);
}

QStringList listOf(EditorGrid *grid, int col, int row) {
    open(grid, col, row);
    auto *combo = editorOf<QComboBox>(grid);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    QTest::keyClick(combo, Qt::Key_Escape);
    return items;
}

void toggleCheck(EditorGrid *grid, int col, int row) {
    grid->setCurrentIndex(grid->table().index(row - 1, col - 1));
    QTest::keyClick(grid, Qt::Key_Space);
}

void startWithConfiguration(TestProgram &p, const QByteArray &parGen) {
    p.writeFile("Velmoran.xml", "<Conf_Settings><lastproj><projectname>X</projectname></lastproj></Conf_Settings>");
    p.makeFolder("PROJECTS/X");
    if (!parGen.isEmpty())
        p.writeFile("PROJECTS/X/ParGen.xml", parGen);
    p.start();
}
