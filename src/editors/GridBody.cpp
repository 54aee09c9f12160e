/*
 * Shows the tables of one editor file as grids, either a single grid or one per tab sheet, and
 * passes row commands to the grid in front. A table's number is also its index in m_grids,
 * m_copied and the tabs, so the three must be filled in the same order. Loading resets the view,
 * reads the data-area sizes into m_sizes, prepares the tables with them and then reads the rows.
 * Validation uses those same sizes, so load must come before validate.
 */
#include "editors/GridBody.h"

#include "base/UComon.h"
#include "editors/DataAreas.h"
#include "editors/EditorGrid.h"
#include "editors/GridRows.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QVBoxLayout *bareLayout(QWidget *w) {
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

GridBody::GridBody(QWidget *parent, const EditorDeclaration &declaration, UComon &state, IMessages &messages)
    : EditorBody(parent, declaration, state, messages), m_file(declaration.format) {
    QVBoxLayout *layout = bareLayout(this);
    const int tables = m_file.tableCount();
    // One flag for each table, fixed in number from here on: load resets the values and copyRow
    // rewrites them by table index.
    m_copied.fill(false, tables);
    if (declaration.tabSheets.isEmpty()) {
        m_grids.append(new EditorGrid(this, m_file.table(0), m_state));
        layout->addWidget(m_grids.last());
    } else {
        PageControl1 = new QTabWidget(this);
        PageControl1->setObjectName(QStringLiteral("PageControl1"));
        layout->addWidget(PageControl1);
        for (int t = 0; t < tables; ++t) {
            auto *sheet = new QWidget(PageControl1);
            sheet->setObjectName(declaration.tabSheets.value(t));
            m_grids.append(new EditorGrid(sheet, m_file.table(t), m_state));
            bareLayout(sheet)->addWidget(m_grids.last());
            // The tab has no title until applyTexts sets one.
            PageControl1->addTab(sheet, QString());
        }
    }
    for (EditorGrid *g : m_grids)
        g->bindKeys(declaration.enterAndDoubleClick);
}

GridBody::~GridBody() = default;

void GridBody::applyTexts(const QStringList &texts) {
    // Without tab sheets PageControl1 is null and the loop ends at once. A tab with no text index
    // looks up -1, which gives an empty title.
    for (int i = 0; PageControl1 && i < PageControl1->count(); ++i)
        PageControl1->setTabText(i, texts.value(m_declaration.texts.tabs.value(i, -1)));
    for (EditorGrid *g : m_grids)
        g->applyTexts(texts);
}

int GridBody::activeTable() const {
    // QTabWidget reports -1 when it has no current page; that becomes table 0, so the result can
    // index m_grids.
    return PageControl1 ? std::max(PageControl1->currentIndex(), 0) : 0;
}

void GridBody::load() {
    m_copied.fill(false);
    m_file.clear();
    if (PageControl1)
        PageControl1->setCurrentIndex(0);
    for (EditorGrid *g : m_grids) {
        g->setCurrentCell({1, 1});
        g->scrollToTop();
    }
    m_grids.first()->setFocus();
    // Every opening starts from the fallback sizes, so a parameter file that has
    // become malformed since the last opening does not leave that opening's sizes.
    m_sizes.clear();
    for (const DataArea &area : m_declaration.dataAreas)
        m_sizes.append(area.fallback);
    // A parameter file that is not well-formed stops the show before limits and file.
    m_sizes = readDataAreaSizes(m_state.File_ParGen, m_declaration.dataAreas);
    // The tables are prepared with the sizes just read before any row comes in.
    prepareEditor(m_declaration, m_file, m_sizes);
    m_file.load(m_declaration.path(m_state));
}

std::optional<QString> GridBody::validate() {
    const std::optional<RowFailure> failure = validateEditor(m_declaration, m_file, m_sizes);
    if (!failure)
        return std::nullopt;
    // Show the user where the fault is: the failing row, and its column when the check names one.
    if (PageControl1)
        PageControl1->setCurrentIndex(failure->table);
    // A table number without a grid gives null here, and the failure text is still returned.
    EditorGrid *g = m_grids.value(failure->table);
    if (g) {
        g->setCurrentCell({failure->column > 0 ? failure->column : 1, failure->row});
        g->setFocus();
    }
    return failureText(m_state, *failure);
}

void GridBody::save() {
    m_file.save(m_declaration.path(m_state));
}

QStringList GridBody::savedFiles() const {
    return {m_declaration.path(m_state)};
}

void GridBody::insertRow() {
    EditorGrid *g = grid(activeTable());
    Grid_Insert_Row(g->currentCell().row, g->table());
}

void GridBody::deleteRow(int confirmText) {
    EditorGrid *g = grid(activeTable());
    // The row is read once, before the question, so the row named in the question is the row
    // deleted.
    const int row = g->currentCell().row;
    if (m_messages.question(m_state.T(confirmText) + QString::number(row)))
        Grid_Delete_Row(row, g->table());
}

void GridBody::copyRow() {
    const int active = activeTable();
    EditorGrid *g = grid(active);
    Grid_Copy_Row(g->table(), g->currentCell().row, m_state);
    // The clipboard holds a single row, so copying in table 1 also clears the flag of table 0.
    // Pasting into the other table is then refused, even if its width matches.
    for (int t = 0; t < m_copied.size(); ++t)
        m_copied[t] = (t == active);
}

void GridBody::pasteRow() {
    const int active = activeTable();
    EditorGrid *g = grid(active);
    Grid_Paste_Row(g->table(), g->currentCell().row, m_copied.at(active), m_state, m_messages);
}

void GridBody::runExtra(const EditorExtraButton &button) {
    // A button declared without an action does nothing.
    if (button.action)
        button.action(m_file, activeTable());
}
