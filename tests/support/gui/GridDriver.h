#pragma once

#include <QByteArray>
#include <QString>

class EditorGrid;
class TestProgram;

// Drives the grid of a table editor through its real inline editors.
void typeInto(EditorGrid *grid, int col, int row, const QString &text);
void chooseFromList(EditorGrid *grid, int col, int row, const QString &item);
// Items offered by the drop-down list of a cell (opens and cancels the editor).
QStringList listOf(EditorGrid *grid, int col, int row);
void toggleCheck(EditorGrid *grid, int col, int row);

// Starts the program with the configuration X active; parGen is written when not empty.
void startWithConfiguration(TestProgram &p, const QByteArray &parGen = {});
