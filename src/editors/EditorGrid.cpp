/*
 * Shows an EditorTable as a grid and handles in-cell editing, the Enter key and double-clicks on
 * titles. Grid coordinates start at 1 while view indexes start at 0, so the code converts at each
 * crossing. Grid column 0 is no model column: its numbers are the vertical header and its title is
 * a label laid over the corner. The delegate chooses an editor from the model's roles, and Enter,
 * whether pressed in the grid or in an open editor, ends up in enterKey.
 */
#include "editors/EditorGrid.h"

#include "base/UComon.h"
#include "editors/EditorTable.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyledItemDelegate>

namespace {

bool isEnter(const QKeyEvent *e) {
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// The inline editors: a line edit for text cells, a drop-down list that offers
// only its items for list cells; check boxes toggle in place.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(EditorGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        if (kindOf(index) != CellKind::List)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("CellList"));
        combo->setEditable(false);
        combo->addItems(index.data(EditorTable::ListItemsRole).toStringList());
        // The activated signal comes only from a choice by the user, so filling the combo in
        // setEditorData does not close it. A choice is stored at once, without waiting for the
        // focus to leave.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            // createEditor is const but the signals are not, hence the cast.
            auto *self = const_cast<CellDelegate *>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        // A text that is not among the items gives index -1 and an empty combo. With items 0 to 4,
        // a cell holding "7" opens without a choice and keeps "7" unless the user picks an item.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString(), Qt::MatchExactly));
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // A list cell takes only one of its items; no choice keeps the cell.
            if (combo->currentIndex() >= 0)
                model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
            // Enter in a cell editor jumps like Enter in the grid when the setting is on.
            emit commitData(editor);
            // The editor is committed and closed before the jump, so the text goes to the cell
            // being edited and not to the next one.
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            m_grid->enterKey();
            // Enter is consumed even when enterKey declines it, so it ends the edit in either
            // case.
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static CellKind kindOf(const QModelIndex &index) {
        return static_cast<CellKind>(index.data(EditorTable::KindRole).toInt());
    }
    EditorGrid *m_grid;
};

// The row numbers' column has a fixed width; measuring a thousand numbers to
// find it would cost start-up time for every editor.
class NumberHeader : public QHeaderView {
public:
    NumberHeader(int width, QWidget *parent) : QHeaderView(Qt::Vertical, parent), m_width(width) {}
    QSize sizeHint() const override { return {m_width, defaultSectionSize()}; }

private:
    int m_width;
};

} // namespace

EditorGrid::EditorGrid(QWidget *parent, EditorTable &table, const UComon &state)
    : QTableView(parent), m_table(table), m_state(state) {
    setObjectName(table.definition().gridName);
    // Column 0's title sits in the corner between the two headers.
    m_corner = new QLabel(this);
    m_corner->setObjectName(QStringLiteral("CornerTitle"));
    m_corner->setAlignment(Qt::AlignCenter);
    setVerticalHeader(new NumberHeader(table.definition().numberWidth, this));
    setModel(&table);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    setCornerButtonEnabled(false);

    QHeaderView *rowsHeader = verticalHeader();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setDefaultSectionSize(20);
    rowsHeader->setDefaultAlignment(Qt::AlignCenter);
    rowsHeader->setFixedWidth(table.definition().numberWidth);

    QHeaderView *titles = horizontalHeader();
    titles->setHighlightSections(false);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    // Here c counts grid columns, so the width of grid column 3 goes to view column 2. A width of
    // 0 keeps the default.
    for (int c = 1; c < table.gridColumns(); ++c) {
        if (table.column(c).width > 0)
            setColumnWidth(c - 1, table.column(c).width);
    }
    connect(titles, &QHeaderView::sectionDoubleClicked, this, &EditorGrid::headerDoubleClicked);
}

GridCell EditorGrid::currentCell() const {
    const QModelIndex i = currentIndex();
    // Without a current cell the first data cell stands in, so callers get usable coordinates.
    return i.isValid() ? GridCell{i.column() + 1, i.row() + 1} : GridCell{1, 1};
}

void EditorGrid::setCurrentCell(GridCell cell) {
    setCurrentIndex(m_table.index(cell.row - 1, cell.col - 1));
}

void EditorGrid::applyTexts(const QStringList &texts) {
    const TableDefinition &def = m_table.definition();
    const auto text = [&](int i) { return i >= 0 ? texts.value(i) : QString(); };
    // Entry 0 belongs to the number column, which makes entry c the title of grid column c. The
    // hints get an empty entry 0 to keep the same numbering.
    QStringList titles{text(def.numberHeader)};
    QStringList hints{QString()};
    for (const EditorColumn &c : def.columns) {
        titles.append(text(c.header));
        hints.append(text(c.hint));
    }
    m_table.setHeaderTexts(titles);
    m_table.setHeaderHints(hints);
    m_corner->setText(titles.first());
}

bool EditorGrid::enterKey() {
    if (!m_keysBound)
        return false;
    // The key goes in as 13, the carriage return code, and Grid_Enter_Key reports through the same
    // variable: 0 means consumed, anything else leaves Enter to the caller.
    int key = 13;
    const GridCell from = currentCell();
    GridCell to = from;
    // The row limit is one more than the data rows because grid row 0 is the title row.
    Grid_Enter_Key(m_state.enable_jump_field_tables, key, to, m_table.gridColumns(), m_table.dataRows() + 1);
    if (key != 0)
        return false;
    // The target can equal the start; Enter is then consumed without touching the selection.
    if (to != from)
        setCurrentCell(to);
    return true;
}

void EditorGrid::keyPressEvent(QKeyEvent *event) {
    // While an editor is open, Enter belongs to the delegate's event filter. If enterKey declines,
    // the view handles the key as usual.
    if (isEnter(event) && state() != QAbstractItemView::EditingState && enterKey()) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void EditorGrid::updateGeometries() {
    // The base class goes first because it lays out the headers whose width and height the corner
    // label copies.
    QTableView::updateGeometries();
    m_corner->setGeometry(frameWidth(), frameWidth(), verticalHeader()->width(), horizontalHeader()->height());
}

void EditorGrid::headerDoubleClicked(int section) {
    // View section 0 is grid column 1, and row 0 stands for the title row.
    Grid_Header_DblClick(*this, 0, section + 1);
}

void Grid_Header_DblClick(EditorGrid &grid, int row, int col) {
    // Column 0 is excluded because it has no view column that could be resized.
    if (grid.keysBound() && grid.settings().Double_Click_Auto_Size && row == 0 && col >= 1)
        grid.resizeColumnToContents(col - 1);
}
