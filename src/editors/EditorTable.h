#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// How the cells of a data column are edited.
enum class CellKind {
    Text,  // free text
    List,  // drop-down list that accepts only its items
    Check, // check box: "Y" when ticked, "N" when not
};

// One data column of an editor table. Data columns are grid columns 1 to the last;
// grid column 0 is the fixed column of row numbers.
struct EditorColumn {
    int header = -1; // text-table index of the column title
    CellKind kind = CellKind::Text;
    QString attribute; // attribute name in the editor file
    QStringList items; // items of a List column
    // A List column of the numbers "0" up to listCount - 1 (used instead of items
    // when >= 0); the list is built only when a cell is edited.
    int listCount = -1;
    // Absent attribute on load: required columns stop the load, optional ones
    // take absentText.
    bool optional = false;
    QString absentText;
    bool emptyIsAbsent = false; // an empty attribute also takes absentText
    bool readOnly = false;
    int width = 0; // design width in pixels; 0 takes the grid's default
    int hint = -1; // text-table index of the header hint; -1 none
    // Text of the cell on show and in rows a file does not reach; row
    // operations still empty a row.
    QString initialText;
};

// The fixed shape of one grid of a table editor.
struct TableDefinition {
    QString gridName;      // objectName of the grid
    int numberHeader = -1; // text-table index of the title of column 0
    int numberWidth = 40;
    int firstNumber = 1; // number shown in column 0 for data row 1
    QList<EditorColumn> columns;
    int rows = 0; // data rows; rows are never added or removed at run time
    // Used rows end before the first row whose key cell is blank; 0 = every row is used.
    int keyColumn = 1;
    bool trimKey = true; // blank = empty after trimming, otherwise empty
    QString section;     // element holding the rows in the editor file; empty = the root itself
    QString rowElement = QStringLiteral("row");
};

// The cells of one grid: every cell holds text. Rows and columns are addressed
// as in the grid (row 1..rows, column 1..last); the Qt model exposes the data
// cells only, with the titles and row numbers as its headers.
class EditorTable : public QAbstractTableModel {
    Q_OBJECT
public:
    // Extra roles for the grid's delegates.
    enum Role { KindRole = Qt::UserRole + 1, ListItemsRole };

    explicit EditorTable(TableDefinition definition, QObject *parent = nullptr);

    const TableDefinition &definition() const { return m_def; }
    int dataRows() const { return m_def.rows; }
    // Grid columns including column 0.
    int gridColumns() const { return static_cast<int>(m_def.columns.size()) + 1; }
    CellKind kind(int col) const { return column(col).kind; }
    const EditorColumn &column(int col) const { return m_def.columns.at(col - 1); }

    QString cell(int col, int row) const { return m_cells.at(offset(col, row)); }
    void setCell(int col, int row, const QString &text);
    bool isBlank(int col, int row) const { return cell(col, row).trimmed().isEmpty(); }
    // Texts of columns 1 to the last of a row.
    QStringList rowTexts(int row) const;
    void setRowTexts(int row, const QStringList &texts);
    // Moves the texts of rows from..from+count-1 to start at row to (same table).
    void moveRows(int from, int count, int to);
    void clearRow(int row);
    // Empties every data cell.
    void clearAll();
    // Every data cell takes its column's initial text (empty for most columns).
    void resetToInitial();
    // Replaces all data rows at once (a load); rows the list does not reach
    // take the initial texts, missing cells of a given row stay empty.
    void setAllRows(const QList<QStringList> &rows);

    // Rows 1..k before the first blank key cell.
    int usedRows() const;

    void setHeaderTexts(const QStringList &titles); // titles of columns 0..last
    void setHeaderHints(const QStringList &hints);  // hints of columns 0..last
    QString headerText(int col) const { return m_titles.value(col); }
    void setListCount(int col, int count);
    void setListItems(int col, const QStringList &items);
    QStringList listItems(int col) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    qsizetype offset(int col, int row) const {
        return static_cast<qsizetype>(row - 1) * m_def.columns.size() + (col - 1);
    }
    void changed(int firstRow, int lastRow);
    void fillInitial(qsizetype fromRow);
    // Rows up to lastRow (1-based) may no longer hold the initial texts.
    void touched(qsizetype lastRow);

    TableDefinition m_def;
    QList<QString> m_cells;
    // Rows from this 0-based index on hold their columns' initial texts.
    qsizetype m_initialFrom = 0;
    QStringList m_titles;
    QStringList m_hints;
};
