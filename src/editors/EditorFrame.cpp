/*
 * Runs one editor window from its declaration. Construction sets only the name, size and title;
 * the controls follow on first need and take their labels from the text table copied by Set_Lang.
 * Each non-spontaneous show loads the body, and OK validates, saves and closes. If a load fails,
 * FormShow notes the affected files in m_unreadable, and Btn_OKClick keeps them aside before
 * anything is written. Button handlers that can fail run through guarded(), and the row buttons
 * only forward to the grid body.
 */
#include "editors/EditorFrame.h"

#include "base/CqError.h"
#include "base/ErrorDisplay.h"
#include "base/UComon.h"
#include "editors/GridBody.h"
#include "widgets/LbButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowPlacement.h"

#include <QFileInfo>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The button bar: 110 x 28 buttons at steps of 118 pixels from the left.
constexpr int kBarHeight = 40;
constexpr int kButtonLeft = 16;
constexpr int kButtonStep = 118;
constexpr QSize kButtonSize(110, 28);

Qt::WindowFlags frameFlags(const EditorDeclaration &d) {
    Qt::WindowFlags f = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // A fixed-size window gets no maximize button, because FormCreate pins its size with
    // setFixedSize.
    if (!d.fixedSize)
        f |= Qt::WindowMaximizeButtonHint;
    return f;
}

} // namespace

EditorFrame::EditorFrame(UComon &state, IMessages &messages, QWidget *parent, const EditorDeclaration &declaration)
    : LateBuiltDialog(parent, frameFlags(declaration)), m_state(state), m_messages(messages),
      m_declaration(declaration) {
    FormCreate();
}

EditorFrame::~EditorFrame() = default;

// Only what the program sees of a window at creation: its name, size and texts.
// Its controls are built when it is first shown, with the texts of this moment.
void EditorFrame::FormCreate() {
    setObjectName(m_declaration.objectName);
    applyWindowStyle(this);
    if (m_declaration.fixedSize)
        setFixedSize(m_declaration.clientSize);
    else
        resize(m_declaration.clientSize);
    // No controls exist yet, so this only stores the texts and sets the title; buildControls
    // labels the controls later.
    Set_Lang();
}

void EditorFrame::buildControls() {
    // The layout must exist before buildBar, which adds the bar to it.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_title = new TitlePanel(this);
    m_title->setFixedHeight(69);
    m_layout->addWidget(m_title);
    if (m_declaration.body == EditorBodyKind::ByteMap)
        m_body = createByteMapBody(this, m_declaration, m_state, m_messages);
    else
        m_body = new GridBody(this, m_declaration, m_state, m_messages);
    // Only the body stretches. The title (69) and the bar (40) are fixed, so a window 600 pixels
    // high leaves 491 for the body.
    m_layout->addWidget(m_body, 1);
    buildBar();
    // This must come last: it uses the title, the body, the bar and both standard buttons without
    // testing them for null.
    applyControlTexts();
}

void EditorFrame::buildBar() {
    m_bar = new QFrame(this);
    m_bar->setObjectName(QStringLiteral("P_Button"));
    m_bar->setFixedHeight(kBarHeight);
    m_layout->addWidget(m_bar);
    // The index advances only for buttons that are made, so the bar has no gaps: without insert
    // and delete, Btn_CopyRow takes position 2 instead of 4.
    int i = 0;
    Btn_OK = addButton(m_bar, QStringLiteral("Btn_OK"), i++);
    connect(Btn_OK, &QPushButton::clicked, this, [this] { guarded([this] { Btn_OKClick(); }); });
    Btn_Cancel = addButton(m_bar, QStringLiteral("Btn_Cancel"), i++);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Both buttons of a pair are created together; applyControlTexts tests only the first of them
    // and relies on this.
    if (m_declaration.insertDelete) {
        Btn_DelRow = addButton(m_bar, QStringLiteral("Btn_DelRow"), i++);
        connect(Btn_DelRow, &QPushButton::clicked, this, [this] { guarded([this] { Btn_DelRowClick(); }); });
        Btn_InsRow = addButton(m_bar, QStringLiteral("Btn_InsRow"), i++);
        connect(Btn_InsRow, &QPushButton::clicked, this, [this] { guarded([this] { Btn_InsRowClick(); }); });
    }
    if (m_declaration.copyPaste) {
        Btn_CopyRow = addButton(m_bar, QStringLiteral("Btn_CopyRow"), i++);
        connect(Btn_CopyRow, &QPushButton::clicked, this, [this] { guarded([this] { Btn_CopyRowClick(); }); });
        Btn_PasteRow = addButton(m_bar, QStringLiteral("Btn_PasteRow"), i++);
        connect(Btn_PasteRow, &QPushButton::clicked, this, [this] { guarded([this] { Btn_PasteRowClick(); }); });
    }
    for (const EditorExtraButton &extra : m_declaration.extraButtons) {
        LbButton *b = addButton(m_bar, extra.objectName, i++);
        m_extra.append(b);
        // The handler keeps a reference to an entry of the declaration's list, so the declaration
        // must outlive the window and that list must stay unchanged.
        connect(b, &QPushButton::clicked, this, [this, &extra] {
            guarded([this, &extra] {
                // With a byte map body there is no grid, and the click does nothing.
                if (GridBody *g = gridBody())
                    g->runExtra(extra);
            });
        });
    }
}

LbButton *EditorFrame::addButton(QWidget *bar, const QString &name, int index) {
    auto *button = new LbButton(bar, name);
    // Index 2, for example, gives x = 16 + 2 * 118 = 252 and y = (40 - 28) / 2 = 6; neighbours are
    // 8 pixels apart.
    button->setGeometry(
        QRect(QPoint(kButtonLeft + kButtonStep * index, (kBarHeight - kButtonSize.height()) / 2), kButtonSize));
    return button;
}

void EditorFrame::applyControlTexts() {
    const EditorFrameTexts &t = m_declaration.texts;
    // A negative index means that no text is declared. It gives an empty string, as does an index
    // past the end of the table.
    const auto text = [this](int i) { return i >= 0 ? m_texts.value(i) : QString(); };
    m_title->setDescription(text(t.description));
    m_body->applyTexts(m_texts);
    Btn_OK->setText(text(t.ok));
    Btn_Cancel->setText(text(t.cancel));
    if (Btn_DelRow) {
        Btn_DelRow->setText(text(t.deleteRow));
        Btn_InsRow->setText(text(t.insertRow));
    }
    if (Btn_CopyRow) {
        Btn_CopyRow->setText(t.copyRow >= 0 ? text(t.copyRow) : QStringLiteral("Copy Row"));
        Btn_PasteRow->setText(t.pasteRow >= 0 ? text(t.pasteRow) : QStringLiteral("Paste Row"));
    }
    for (qsizetype i = 0; i < m_extra.size(); ++i) {
        // buildBar appended the extra buttons in declaration order, so the same index fits both
        // lists.
        const EditorExtraButton &e = m_declaration.extraButtons.at(i);
        m_extra[i]->setText(e.caption >= 0 ? text(e.caption) : e.designCaption);
    }
    for (const EditorButtonHint &h : m_declaration.buttonHints) {
        // A hint for a button that this window does not have is skipped.
        if (auto *b = m_bar->findChild<LbButton *>(h.button))
            b->setToolTip(text(h.hint));
    }
}

void EditorFrame::Set_Lang() {
    m_texts = m_state.Text_Table;
    setWindowTitle(m_state.T(m_declaration.texts.caption));
    if (controlsBuilt())
        applyControlTexts();
}

EditorBody *EditorFrame::body() {
    ensureControls();
    return m_body;
}

GridBody *EditorFrame::gridBody() {
    return qobject_cast<GridBody *>(body());
}

// Requires a grid body. gridBody() gives nullptr for a byte map, and neither the shortcuts below
// nor the row button handlers test for it.
EditorFile &EditorFrame::file() {
    return gridBody()->file();
}

EditorGrid *EditorFrame::grid(int table) {
    return gridBody()->grid(table);
}

int EditorFrame::activeTable() {
    return gridBody()->activeTable();
}

bool EditorFrame::copied(int table) {
    return gridBody()->copied(table);
}

void EditorFrame::showEvent(QShowEvent *event) {
    // A window restored from the task bar keeps its edits; only a real show reloads.
    if (!event->spontaneous())
        runGuarded(m_messages, [this] { FormShow(); });
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

void EditorFrame::FormShow() {
    // The list describes one load only; names left by an earlier opening that was cancelled must
    // not reach the next OK.
    m_unreadable.clear();
    try {
        body()->load();
    } catch (const CqError &e) {
        // The window shows what was read so far; OK must not destroy the rest unseen.
        for (const QString &path : body()->savedFiles()) {
            // The error does not tell which file failed, so every existing file that the body
            // saves to is noted. A missing file has nothing to keep.
            if (!path.isEmpty() && QFileInfo::exists(path))
                m_unreadable.append(path);
        }
        // Thrown again so that the guarded call in showEvent gets the message together with the
        // note about these files.
        throw CqError(e.message() + unreadableNote(m_unreadable));
    }
}

bool EditorFrame::Controllo_dati() {
    // There are three outcomes: no value means the data is valid, a text is shown as the error,
    // and an empty text refuses the data without a message.
    const std::optional<QString> failure = body()->validate();
    if (!failure)
        return true;
    if (!failure->isEmpty())
        m_messages.error(*failure);
    return false;
}

void EditorFrame::guarded(const std::function<void()> &action) {
    runGuarded(m_messages, action);
}

// The order matters. Nothing is written before validation passes and the unreadable files are
// kept; an exception in either step leaves the window open with its edits, because accept() is not
// reached.
void EditorFrame::Btn_OKClick() {
    if (!Controllo_dati())
        return;
    for (const QString &path : std::as_const(m_unreadable))
        keepUnreadable(path);
    // Cleared before saving, so that a second OK after a failed save does not keep the same files
    // again.
    m_unreadable.clear();
    body()->save();
    accept();
}

void EditorFrame::Btn_InsRowClick() {
    gridBody()->insertRow();
}

void EditorFrame::Btn_DelRowClick() {
    gridBody()->deleteRow(m_declaration.texts.deleteConfirm);
}

void EditorFrame::Btn_CopyRowClick() {
    gridBody()->copyRow();
}

void EditorFrame::Btn_PasteRowClick() {
    gridBody()->pasteRow();
}
