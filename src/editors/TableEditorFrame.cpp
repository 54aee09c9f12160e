/*
 * Builds and drives a dialog that edits the tables of one file through grids. The constructor lays
 * out title, grids and button bar from an EditorFrameLayout; the file is read later, on each show
 * that does not come from the window system, through hooks the concrete editor overrides. The
 * grids are given the tables of m_file itself, so OK checks and saves that object without
 * collecting anything from the widgets. Row buttons act on the grid of the active tab, and
 * m_copied remembers which table was copied from last.
 */
#include "editors/TableEditorFrame.h"

#include "app/ErrorDisplay.h"
#include "app/LbButton.h"
#include "app/TitlePanel.h"
#include "app/UComon.h"
#include "app/WindowPlacement.h"
#include "editors/EditorGrid.h"
#include "editors/GridRows.h"

#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The button bar: 110 x 28 buttons at steps of 118 pixels from the left.
constexpr int kBarHeight = 40;
constexpr int kButtonLeft = 16;
constexpr int kButtonStep = 118;
constexpr QSize kButtonSize(110, 28);

QVBoxLayout *bareLayout(QWidget *w) {
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

// Only widgets are built here. The derived part of the object does not exist yet, so readLimits,
// checkRows and editorPath cannot be called before the dialog is shown.
TableEditorFrame::TableEditorFrame(UComon &state, Services &services, QWidget *parent, EditorFrameLayout layout,
                                   EditorFormat format)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      m_state(state), m_services(services), m_layout(std::move(layout)), m_file(std::move(format)) {
    FormCreate();
}

TableEditorFrame::~TableEditorFrame() = default;

void TableEditorFrame::FormCreate() {
    setObjectName(m_layout.objectName);
    applyWindowStyle(this);
    QVBoxLayout *main = bareLayout(this);
    resize(m_layout.clientSize);

    m_title = new TitlePanel(this);
    m_title->setFixedHeight(69);
    main->addWidget(m_title);

    // Stretch factor 1 gives the grids all the height that the fixed title and bar leave, for
    // example 337 - 69 - 40 = 228 pixels.
    auto *area = new QWidget(this);
    main->addWidget(area, 1);
    buildGrids(area);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("P_Button"));
    bar->setFixedHeight(kBarHeight);
    main->addWidget(bar);
    int i = 0;
    Btn_OK = addButton(bar, "Btn_OK", i++);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { guarded(&TableEditorFrame::Btn_OKClick); });
    Btn_Cancel = addButton(bar, "Btn_Cancel", i++);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Slots are counted as buttons are created, so an editor without insert and delete gets Copy
    // Row in slot 2, right after Cancel.
    if (m_layout.insertDelete) {
        Btn_DelRow = addButton(bar, "Btn_DelRow", i++);
        connect(Btn_DelRow, &QPushButton::clicked, this, [this] { guarded(&TableEditorFrame::Btn_DelRowClick); });
        Btn_InsRow = addButton(bar, "Btn_InsRow", i++);
        connect(Btn_InsRow, &QPushButton::clicked, this, [this] { guarded(&TableEditorFrame::Btn_InsRowClick); });
    }
    if (m_layout.copyPaste) {
        Btn_CopyRow = addButton(bar, "Btn_CopyRow", i++);
        Btn_CopyRow->setText(QStringLiteral("Copy Row"));
        connect(Btn_CopyRow, &QPushButton::clicked, this, [this] { guarded(&TableEditorFrame::Btn_CopyRowClick); });
        Btn_PasteRow = addButton(bar, "Btn_PasteRow", i++);
        Btn_PasteRow->setText(QStringLiteral("Paste Row"));
        connect(Btn_PasteRow, &QPushButton::clicked, this, [this] { guarded(&TableEditorFrame::Btn_PasteRowClick); });
    }
    // Has to come last, because it writes to the title, buttons, tabs and grids created above.
    Set_Lang();
}

void TableEditorFrame::buildGrids(QWidget *area) {
    QVBoxLayout *layout = bareLayout(area);
    const int tables = m_file.tableCount();
    // Sizes the flags to one per table; the fill in FormShow keeps that size and only resets the
    // values.
    m_copied.fill(false, tables);
    if (m_layout.tabSheets.isEmpty()) {
        m_grids.append(new EditorGrid(area, m_file.table(0), m_state));
        layout->addWidget(m_grids.last());
    } else {
        PageControl1 = new QTabWidget(area);
        PageControl1->setObjectName(QStringLiteral("PageControl1"));
        layout->addWidget(PageControl1);
        for (int t = 0; t < tables; ++t) {
            auto *sheet = new QWidget(PageControl1);
            // The table count drives the loop, so a table beyond the listed sheets gets an empty
            // object name.
            sheet->setObjectName(m_layout.tabSheets.value(t));
            m_grids.append(new EditorGrid(sheet, m_file.table(t), m_state));
            bareLayout(sheet)->addWidget(m_grids.last());
            PageControl1->addTab(sheet, QString());
        }
    }
    for (EditorGrid *g : m_grids)
        g->bindKeys(m_layout.enterAndDoubleClick);
}

// Index 2 starts at x = 16 + 118 * 2 = 252; y is (40 - 28) / 2 = 6, which centres the button in
// the bar.
LbButton *TableEditorFrame::addButton(QWidget *bar, const char *name, int index) {
    auto *button = new LbButton(bar, QLatin1String(name));
    button->setGeometry(
        QRect(QPoint(kButtonLeft + kButtonStep * index, (kBarHeight - kButtonSize.height()) / 2), kButtonSize));
    return button;
}

void TableEditorFrame::Set_Lang() {
    const EditorFrameTexts &t = m_layout.texts;
    setWindowTitle(m_state.T(t.caption));
    m_title->setDescription(m_state.T(t.description));
    Btn_OK->setText(m_state.T(t.ok));
    Btn_Cancel->setText(m_state.T(t.cancel));
    // The two row buttons are created as a pair, so one null test covers both; the same holds for
    // copy and paste, which keep their built-in English texts when copyRow is negative.
    if (Btn_DelRow) {
        Btn_DelRow->setText(m_state.T(t.deleteRow));
        Btn_InsRow->setText(m_state.T(t.insertRow));
    }
    if (Btn_CopyRow && t.copyRow >= 0) {
        Btn_CopyRow->setText(m_state.T(t.copyRow));
        Btn_PasteRow->setText(m_state.T(t.pasteRow));
    }
    for (int i = 0; PageControl1 && i < PageControl1->count(); ++i)
        PageControl1->setTabText(i, m_state.T(t.tabs.value(i, -1)));
    for (EditorGrid *g : m_grids)
        g->applyTexts();
}

// A tab widget without pages reports -1, which is raised to 0 so that the result can serve as a
// table index.
int TableEditorFrame::activeTable() const {
    return PageControl1 ? std::max(PageControl1->currentIndex(), 0) : 0;
}

void TableEditorFrame::showEvent(QShowEvent *event) {
    // A window restored from the task bar keeps its edits; only a real show reloads.
    if (!event->spontaneous())
        runGuarded(*m_services.messages, [this] { FormShow(); });
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

// Discards earlier edits and copy flags, then reloads. The limits are read before the rows, so the
// tables already have them when the file is loaded.
void TableEditorFrame::FormShow() {
    m_copied.fill(false);
    m_file.clear();
    if (PageControl1)
        PageControl1->setCurrentIndex(0);
    for (EditorGrid *g : m_grids) {
        g->setCurrentCell({1, 1});
        g->scrollToTop();
    }
    m_grids.first()->setFocus();
    readLimits();
    m_file.load(editorPath());
}

bool TableEditorFrame::Controllo_dati() {
    const std::optional<RowFailure> failure = checkRows();
    if (!failure)
        return true;
    m_services.messages->error(failureText(m_state, *failure));
    return false;
}

// Common path of the row and OK buttons into runGuarded with the frame's message service; Cancel
// goes straight to reject.
void TableEditorFrame::guarded(void (TableEditorFrame::*action)()) {
    runGuarded(*m_services.messages, [this, action] { (this->*action)(); });
}

void TableEditorFrame::Btn_OKClick() {
    if (!Controllo_dati())
        return;
    // Saving comes before accept, so an exception from save leaves the dialog open with its edits.
    m_file.save(editorPath());
    accept();
}

void TableEditorFrame::Btn_InsRowClick() {
    EditorGrid *g = grid(activeTable());
    Grid_Insert_Row(g->currentCell().row, g->table());
}

void TableEditorFrame::Btn_DelRowClick() {
    EditorGrid *g = grid(activeTable());
    // Read once, so the row named in the question is the row deleted. The number is appended, so
    // the text must suit a number at its end.
    const int row = g->currentCell().row;
    if (m_services.messages->question(m_state.T(m_layout.texts.deleteConfirm) + QString::number(row)))
        Grid_Delete_Row(row, g->table());
}

void TableEditorFrame::Btn_CopyRowClick() {
    const int active = activeTable();
    EditorGrid *g = grid(active);
    Grid_Copy_Row(g->table(), g->currentCell().row, m_state);
    // Exactly one flag stays set: copying in table 1 of two gives false, true, and a later paste
    // in table 0 is passed false.
    for (int t = 0; t < m_copied.size(); ++t)
        m_copied[t] = (t == active);
}

void TableEditorFrame::Btn_PasteRowClick() {
    const int active = activeTable();
    EditorGrid *g = grid(active);
    Grid_Paste_Row(g->table(), g->currentCell().row, m_copied.at(active), m_state, *m_services.messages);
}
