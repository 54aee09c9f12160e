/*
 * Shifts, copies and pastes row texts inside a table of fixed height, and moves the current cell
 * on Enter. Row numbers are checked first, so a bad one leaves table and clipboard untouched. A
 * copied row travels through Row_Clipboard in the shared state.
 */
#include "editors/GridRows.h"

#include "base/UComon.h"
#include "editors/EditorTable.h"

namespace {

bool inRange(const EditorTable &grid, int row) {
    return row >= 1 && row <= grid.dataRows();
}

// True when a cell that is not a check box holds text other than blanks.
bool holdsText(const EditorTable &grid, int row) {
    for (int c = 1; c < grid.gridColumns(); ++c) {
        if (grid.kind(c) != CellKind::Check && !grid.isBlank(c, row))
            return true;
    }
    return false;
}

} // namespace

void Grid_Insert_Row(int Num_Row, EditorTable &grid) {
    if (!inRange(grid, Num_Row))
        return;
    // With 10 rows and Num_Row 4, the 6 rows 4 to 9 move to 5 to 10. Row 4 still has to be emptied
    // afterwards; on the last row the count is 0.
    grid.moveRows(Num_Row, grid.dataRows() - Num_Row, Num_Row + 1);
    grid.clearRow(Num_Row);
}

void Grid_Delete_Row(int Num_Row, EditorTable &grid) {
    if (!inRange(grid, Num_Row))
        return;
    grid.moveRows(Num_Row + 1, grid.dataRows() - Num_Row, Num_Row);
    grid.clearRow(grid.dataRows());
}

void Grid_Copy_Row(EditorTable &grid, int Num_Row, UComon &state) {
    if (!inRange(grid, Num_Row))
        return;
    state.Row_Clipboard = grid.rowTexts(Num_Row);
}

bool Grid_Paste_Row(EditorTable &grid, int Num_Row, bool copied, const UComon &state, IMessages &messages) {
    if (!inRange(grid, Num_Row))
        return false;
    if (!copied) {
        messages.error(state.T(1802));
        return false;
    }
    // The clipboard has no text for column 0, which gridColumns counts, hence the 1.
    if (grid.gridColumns() != state.Row_Clipboard.size() + 1) {
        messages.error(state.T(1801));
        return false;
    }
    if (holdsText(grid, Num_Row) && !messages.question(state.T(1800)))
        return false;
    grid.setRowTexts(Num_Row, state.Row_Clipboard);
    return true;
}

void Grid_Enter_Key(bool jumpEnabled, int &key, GridCell &current, int columns, int rows) {
    if (!jumpEnabled || key != 13)
        return;
    key = 0;
    if (current.col < 1 || current.row < 1)
        return;
    if (current.col < columns - 1) {
        ++current.col;
        return;
    }
    current.col = 1;
    // With rows at 63, row 62 is the last data row and wraps to 1.
    current.row = current.row < rows - 1 ? current.row + 1 : 1;
}
