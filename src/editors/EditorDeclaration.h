#pragma once

#include "editors/CanDirection.h"
#include "editors/DataArea.h"
#include "editors/EditorFile.h"
#include "editors/TableChecks.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class UComon;

// The text-table entries of an editor's frame; -1 where the editor has no such control.
struct EditorFrameTexts {
    int caption = -1;
    int description = -1;
    int ok = -1;
    int cancel = -1;
    int deleteRow = -1;
    int insertRow = -1;
    int copyRow = -1;  // -1 keeps the design caption "Copy Row"
    int pasteRow = -1; // -1 keeps the design caption "Paste Row"
    QList<int> tabs;   // captions of the tab sheets, one per table of a two-table editor
    int deleteConfirm = -1;
};

// The frame texts of a window laid out in its block of the text table: caption,
// description, OK, Cancel, then (rowButtons) Delete Row and Insert Row, then
// (tabs) the captions of two tab sheets.
EditorFrameTexts blockTexts(int block, bool rowButtons = false, bool tabs = false, int deleteConfirm = -1);

// A button of the bar beyond OK, Cancel and the row buttons (for example
// Select All). Its action works on the editor's tables.
struct EditorExtraButton {
    QString objectName;
    int caption = -1;      // text-table index; -1 keeps designCaption
    QString designCaption; // caption when no text-table entry names it
    std::function<void(EditorFile &file, int activeTable)> action;
};

// Which button of the bar carries which hint (text-table index).
struct EditorButtonHint {
    QString button;
    int hint = -1;
};

// The main-window button that opens an editor.
struct EditorButton {
    QString objectName;
    int caption = -1;
    int hint = -1;
};

// What the frame hosts between title panel and button bar.
enum class EditorBodyKind { Grid, ByteMap };

// Everything that makes one table editor: plain data read by the frame, the main
// window, the command-line check, the fuzz targets and the tests.
struct EditorDeclaration {
    QString windowClass; // for example "TFSetAccess"
    QString objectName;  // for example "FSetAccess"
    EditorBodyKind body = EditorBodyKind::Grid;
    QSize clientSize;
    bool fixedSize = false;
    EditorFrameTexts texts;
    QStringList tabSheets; // objectNames of the tab sheets; empty for a one-grid editor
    bool insertDelete = false;
    bool copyPaste = false;
    bool enterAndDoubleClick = false;
    QList<EditorExtraButton> extraButtons;
    QList<EditorButtonHint> buttonHints;

    EditorFormat format;
    // The editor's file in a configuration folder; the one place its name is spelt.
    QString fileName;
    // The file in the state's active configuration.
    QString path(const UComon &state) const;

    // Sizes read on every show, in this order; handed to prepare and rules.
    QList<DataArea> dataAreas;
    // Whether its rows are bounded by sizes in ParGen.xml (the byte maps' too),
    // so that it cannot be read without that file.
    bool readsParGen() const { return !dataAreas.isEmpty(); }
    // Applies the sizes to the tables after they are cleared (lists bounded by a size).
    std::function<void(EditorFile &file, const QList<qint32> &sizes)> prepare;
    // The checks of each table, in table order; empty = no validation.
    std::function<QList<TableRules>(const EditorFormat &format, const QList<qint32> &sizes)> rules;

    // A byte-map body: the frames whose bytes it places in the data area
    // dataAreas[0] (its text block is texts.caption).
    RawCan::Direction byteMapFrames = RawCan::Direction::Receive;

    EditorButton button;
    bool relabel = false; // Change_Language re-applies its texts
};

// The first failing check over the used rows of every table, tables in order.
std::optional<RowFailure> validateEditor(const EditorDeclaration &declaration, const EditorFile &file,
                                         const QList<qint32> &sizes);
// Clears the tables, applies the sizes and fills the initial cell texts.
void resetEditor(const EditorDeclaration &declaration, EditorFile &file, const QList<qint32> &sizes);
// Applies the sizes to tables already cleared (the lists they bound).
void prepareEditor(const EditorDeclaration &declaration, EditorFile &file, const QList<qint32> &sizes);
// The editor's file in a configuration folder loaded and validated as the
// window's OK would, with the data-area sizes of the folder's ParGen.xml (a byte
// map with its frame file): the message of the first failure, nothing when the
// rows pass or there is no file. Throws CqError when a file cannot be read or is
// refused.
std::optional<QString> checkEditorFile(const EditorDeclaration &declaration, const QString &folder,
                                       const QStringList &texts);
// The first failing check of the tables, each with its rules, tables in order.
std::optional<RowFailure> validateTables(const EditorFile &file, const QList<TableRules> &rules);
