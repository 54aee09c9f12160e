#pragma once

#include "editors/GridRows.h"

#include <QTableView>

class EditorTable;
class QLabel;
class UComon;

// The column grid of the table editors: a fixed header row with the column
// titles, a fixed first column with the row numbers, and one inline editor per
// column kind (line edit, drop-down list, check box). With the settings on,
// Enter jumps to the next field and a double-click on a title fits its column.
class EditorGrid : public QTableView {
    Q_OBJECT
public:
    EditorGrid(QWidget *parent, EditorTable &table, const UComon &state);

    EditorTable &table() const { return m_table; }
    // The current cell in grid coordinates (column and row 1 and up).
    GridCell currentCell() const;
    void setCurrentCell(GridCell cell);
    // Applies the titles and hints of the table's definition from a text table.
    void applyTexts(const QStringList &texts);
    // Binds the Enter key and the title double-click to their settings.
    void bindKeys(bool bound) { m_keysBound = bound; }
    bool keysBound() const { return m_keysBound; }
    const UComon &settings() const { return m_state; }
    // Enter pressed in the grid or in a cell editor; true when it was consumed.
    bool enterKey();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void updateGeometries() override;

private:
    void headerDoubleClicked(int section);

    EditorTable &m_table;
    const UComon &m_state;
    bool m_keysBound = false;
    QLabel *m_corner = nullptr;
};

// A double-click on a cell of the grid: on the title row, with the setting on,
// the column is sized to fit its contents.
void Grid_Header_DblClick(EditorGrid &grid, int row, int col);
