/*
 * Keeps the cell texts of one editor grid in a single flat list, row after row, and serves them to
 * Qt views as a table model. Cell methods count rows and columns from 1, Qt indexes and
 * m_initialFrom from 0, so the code shifts by one where they meet. Code that writes cells reports
 * the last row through touched, and fillInitial later rewrites only rows below that mark; a write
 * that skipped touched could survive a reset.
 */
#include "editors/EditorTable.h"

#include <algorithm>

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
// A Position list is built from its count when a cell is edited; a data-area
// size from a damaged parameter file must not build millions of items.
constexpr int kMaxListItems = 65536;

} // namespace

EditorTable::EditorTable(TableDefinition definition, QObject *parent)
    : QAbstractTableModel(parent), m_def(std::move(definition)) {
    m_cells.resize(static_cast<qsizetype>(m_def.rows) * m_def.columns.size());
    // The new cells are empty and do not hold the initial texts yet, so the mark covers the whole
    // table and the first reset fills every row.
    m_initialFrom = m_def.rows;
}

// Rows from the 0-based index m_initialFrom on hold the initial texts. A 1-based row number is
// also the index just after that row, so writing row 3 moves the mark to at least 3.
void EditorTable::touched(qsizetype lastRow) {
    m_initialFrom = std::max(m_initialFrom, lastRow);
}

void EditorTable::setCell(int col, int row, const QString &text) {
    QString &c = m_cells[offset(col, row)];
    if (c == text)
        return;
    c = text;
    touched(row);
    const QModelIndex i = index(row - 1, col - 1);
    emit dataChanged(i, i);
}

QStringList EditorTable::rowTexts(int row) const {
    const qsizetype start = offset(1, row);
    return QStringList(m_cells.begin() + start, m_cells.begin() + start + m_def.columns.size());
}

void EditorTable::setRowTexts(int row, const QStringList &texts) {
    const qsizetype start = offset(1, row);
    // Past the end of a short list, value gives an empty string. clearRow relies on this: its row
    // ends up blank, not at the initial texts.
    for (qsizetype c = 0; c < m_def.columns.size(); ++c)
        m_cells[start + c] = texts.value(c);
    touched(row);
    changed(row, row);
}

void EditorTable::moveRows(int from, int count, int to) {
    if (count <= 0)
        return;
    const qsizetype width = m_def.columns.size();
    const auto first = m_cells.begin() + offset(1, from);
    const auto last = first + count * width;
    const auto target = m_cells.begin() + offset(1, to);
    // The ranges may overlap, so the copy direction matters: moving rows 3 and 4 to 4 has to write
    // row 5 first, or row 4 would be lost before it is read. Row 3 keeps its old texts until the
    // caller replaces them.
    if (to < from)
        std::copy(first, last, target);
    else
        std::copy_backward(first, last, target + count * width);
    touched(std::max(from, to) + count - 1);
    changed(std::min(from, to), std::max(from, to) + count - 1);
}

void EditorTable::clearRow(int row) {
    setRowTexts(row, {});
}

void EditorTable::clearAll() {
    beginResetModel();
    std::fill(m_cells.begin(), m_cells.end(), QString());
    touched(m_def.rows);
    endResetModel();
}

// Only the rows that may have changed since they last held the initial texts
// are written: a load or reset of a table of hundreds of rows then costs what
// its used rows cost.
void EditorTable::fillInitial(qsizetype fromRow) {
    // After a load of 5 rows the mark is 5; loading 2 rows next rewrites the rows at indexes 2 to
    // 4 and leaves the mark at 2.
    const qsizetype width = m_def.columns.size();
    for (qsizetype c = 0; c < width; ++c) {
        const QString &text = m_def.columns.at(c).initialText;
        for (qsizetype r = fromRow; r < m_initialFrom; ++r)
            m_cells[r * width + c] = text;
    }
    m_initialFrom = fromRow;
}

void EditorTable::resetToInitial() {
    beginResetModel();
    fillInitial(0);
    endResetModel();
}

void EditorTable::setAllRows(const QList<QStringList> &rows) {
    beginResetModel();
    const qsizetype width = m_def.columns.size();
    const qsizetype count = std::min<qsizetype>(rows.size(), m_def.rows);
    // Rows beyond the table's size and texts beyond its columns are dropped; a short row is padded
    // with empty strings, not initial texts.
    for (qsizetype r = 0; r < count; ++r) {
        const qsizetype given = std::min(width, rows[r].size());
        std::copy_n(rows[r].begin(), given, m_cells.begin() + r * width);
        std::fill(m_cells.begin() + r * width + given, m_cells.begin() + (r + 1) * width, QString());
    }
    touched(count);
    fillInitial(count);
    endResetModel();
}

int EditorTable::usedRows() const {
    if (m_def.keyColumn <= 0)
        return m_def.rows;
    // The used rows end at the first empty key, even if later rows are filled: keys A, B, empty, D
    // give 2.
    for (int r = 1; r <= m_def.rows; ++r) {
        const QString &key = m_cells.at(offset(m_def.keyColumn, r));
        if (m_def.trimKey ? key.trimmed().isEmpty() : key.isEmpty())
            return r - 1;
    }
    return m_def.rows;
}

void EditorTable::setHeaderTexts(const QStringList &titles) {
    m_titles = titles;
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_def.columns.size()) - 1);
}

void EditorTable::setHeaderHints(const QStringList &hints) {
    m_hints = hints;
}

void EditorTable::setListCount(int col, int count) {
    m_def.columns[col - 1].listCount = count;
}

void EditorTable::setListItems(int col, const QStringList &items) {
    m_def.columns[col - 1].items = items;
    m_def.columns[col - 1].listCount = -1;
}

QStringList EditorTable::listItems(int col) const {
    const EditorColumn &c = column(col);
    // A count of 0 or more replaces the fixed items: 4 gives "0" to "3", and 0 gives an empty
    // list. setListItems sets -1 to bring the items back.
    if (c.listCount < 0)
        return c.items;
    QStringList items;
    const int count = std::min(c.listCount, kMaxListItems);
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append(QString::number(i));
    return items;
}

void EditorTable::changed(int firstRow, int lastRow) {
    emit dataChanged(index(firstRow - 1, 0), index(lastRow - 1, static_cast<int>(m_def.columns.size()) - 1));
}

int EditorTable::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_def.rows;
}

int EditorTable::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_def.columns.size());
}

QVariant EditorTable::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    const int col = index.column() + 1;
    const QString &text = m_cells.at(offset(col, index.row() + 1));
    const bool check = kind(col) == CellKind::Check;
    switch (role) {
    case Qt::DisplayRole:
        // A check cell gives no display text, so its Y or N is not drawn beside the box. Any text
        // other than Y, even an empty one, reads as unchecked.
        return check ? QVariant() : QVariant(text);
    case Qt::EditRole:
        return text;
    case Qt::CheckStateRole:
        return check ? QVariant(text == kYes ? Qt::Checked : Qt::Unchecked) : QVariant();
    case KindRole:
        return static_cast<int>(kind(col));
    case ListItemsRole:
        return listItems(col);
    default:
        return {};
    }
}

bool EditorTable::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid())
        return false;
    const int col = index.column() + 1;
    // A check column takes only the check state and the other kinds only edited text; a partly
    // checked state is stored as N.
    if (role == Qt::CheckStateRole && kind(col) == CellKind::Check) {
        setCell(col, index.row() + 1, value.value<Qt::CheckState>() == Qt::Checked ? kYes : kNo);
        return true;
    }
    if (role == Qt::EditRole && kind(col) != CellKind::Check) {
        setCell(col, index.row() + 1, value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags EditorTable::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    const EditorColumn &c = column(index.column() + 1);
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Read-only works through these flags, which views ask for; setData and setCell do not test
    // it.
    if (c.readOnly)
        return f;
    return f | (c.kind == CellKind::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant EditorTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString::number(section + m_def.firstNumber)) : QVariant();
    // Entry 0 of the titles and hints is passed over: the first column reads entry 1, and a list
    // that is too short gives an empty title.
    if (role == Qt::DisplayRole)
        return m_titles.value(section + 1);
    if (role == Qt::ToolTipRole && !m_hints.value(section + 1).isEmpty())
        return m_hints.value(section + 1);
    return {};
}
