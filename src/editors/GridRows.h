#pragma once

#include "base/Services.h"

class EditorTable;
class UComon;

// The row operations shared by the table editors. Rows are grid rows 1..n and
// are never added or removed: contents shift within the n rows. A row outside
// 1..n changes nothing.

// Shifts rows Num_Row..n-1 one down (row n is lost) and empties row Num_Row.
void Grid_Insert_Row(int Num_Row, EditorTable &grid);
// Shifts rows Num_Row+1..n one up and empties row n.
void Grid_Delete_Row(int Num_Row, EditorTable &grid);
// Replaces the process-wide row clipboard with the texts of columns 1 to the last of the row.
void Grid_Copy_Row(EditorTable &grid, int Num_Row, UComon &state);
// Pastes the row clipboard into the row when the window's copy flag for this
// table is set and the widths match, asking before a row with text is
// overwritten. True when the row was replaced.
bool Grid_Paste_Row(EditorTable &grid, int Num_Row, bool copied, const UComon &state, IMessages &messages);

// A grid position: column and row as in the grid (0 = the fixed column / header row).
struct GridCell {
    int col = 0;
    int row = 0;
    bool operator==(const GridCell &) const = default;
};

// Enter-key navigation: with jumping enabled and key 13, the key is consumed
// (set to 0) and a current data cell moves right, or to column 1 of the next
// row, from the last row to row 1. columns and rows count the fixed ones too.
void Grid_Enter_Key(bool jumpEnabled, int &key, GridCell &current, int columns, int rows);
