/*
 * Shows one frame of the byte map at a time and moves the field texts into the model. Selecting a
 * frame, leaving a field and pressing OK all pass texts through ByteMap::setFromText, so an
 * accepted text is stored at once and a refused one stays in its field. m_shown tells which frame
 * the fields belong to, -1 meaning none; it has to change together with the field contents, or
 * texts would land in the wrong frame. Saving writes the model only, so validate has to run first
 * to collect what the fields still hold.
 */
#include "editors/ByteMapBody.h"

#include "base/UComon.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kBytes = 8;

} // namespace

ByteMapBody::ByteMapBody(QWidget *parent, const EditorDeclaration &declaration, UComon &state, IMessages &messages)
    : EditorBody(parent, declaration, state, messages), m_map(RawCan::byteMapDirection(declaration)) {
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(150);
    ST_Title_Cob = new QLabel(this);
    ST_Title_Cob->setObjectName(QStringLiteral("ST_Title_Cob"));
    ST_Title_Bytes = new QLabel(this);
    ST_Title_Bytes->setObjectName(QStringLiteral("ST_Title_Bytes"));

    auto *left = new QVBoxLayout;
    left->addWidget(ST_Title_Cob);
    left->addWidget(ListBox1);
    auto *right = new QVBoxLayout;
    right->addWidget(ST_Title_Bytes);
    for (int k = 1; k <= kBytes; ++k) {
        buildPanel(k);
        right->addWidget(m_panels.last().panel);
    }
    right->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    connect(ListBox1, &QListWidget::currentRowChanged, this, &ByteMapBody::ListBox1Click);
    // The map is still empty, so this disables the panels until load() brings frames.
    refresh();
}

// The object names run through one numbering: byte 1 gets StaticText3, Edit1, StaticText11 and
// Label19, byte 8 gets StaticText10, Edit8, StaticText18 and Label26.
void ByteMapBody::buildPanel(int k) {
    BytePanel p;
    p.panel = new QFrame(this);
    p.panel->setObjectName(QStringLiteral("Panel%1").arg(k));
    p.panel->setFrameShape(QFrame::StyledPanel);
    p.caption = new QLabel(p.panel);
    p.caption->setObjectName(QStringLiteral("StaticText%1").arg(k + 2));
    p.edit = new QLineEdit(p.panel);
    p.edit->setObjectName(QStringLiteral("Edit%1").arg(k));
    p.edit->setFixedWidth(60);
    // Without this, eventFilter would not see the focus leave the field and no exit check would
    // run.
    p.edit->installEventFilter(this);
    p.after = new QLabel(p.panel);
    p.after->setObjectName(QStringLiteral("StaticText%1").arg(k + 10));
    p.notInUse = new QLabel(p.panel);
    p.notInUse->setObjectName(QStringLiteral("Label%1").arg(k + 18));
    auto *row = new QHBoxLayout(p.panel);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(p.caption, 1);
    row->addWidget(p.edit);
    row->addWidget(p.after);
    row->addWidget(p.notInUse);
    m_panels.append(p);
}

void ByteMapBody::applyTexts(const QStringList &texts) {
    m_texts = texts;
    const int b = m_map.textBlock();
    ST_Title_Cob->setText(texts.value(b + 4));
    ST_Title_Bytes->setText(texts.value(b + 5));
    for (int k = 1; k <= kBytes; ++k) {
        const BytePanel &p = m_panels[k - 1];
        // With block 2000 the caption of byte 3 is text 2008, while texts 2014 and 2015 are shared
        // by all panels.
        p.caption->setText(texts.value(b + 6 + k - 1));
        p.after->setText(texts.value(b + 14));
        p.notInUse->setText(texts.value(b + 15));
    }
}

void ByteMapBody::load() {
    // Forgotten before the map is reloaded, so that field texts of the old content cannot be
    // stored into the new one.
    m_shown = -1;
    m_reported.reset();
    try {
        m_map.load(ByteMap::paths(m_state, m_map.direction()));
    } catch (...) {
        // What was loaded before the failure stays and is shown.
        refresh();
        throw;
    }
    refresh();
}

void ByteMapBody::refresh() {
    // Keeps the row changes made here from reaching ListBox1Click; showFrame is called directly
    // once the list is filled.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    ListBox1->addItems(m_map.cobIds);
    m_shown = -1;
    if (m_map.Data_arr.isEmpty()) {
        for (const BytePanel &p : m_panels) {
            p.panel->setEnabled(false);
            p.notInUse->setVisible(false);
            p.edit->clear();
        }
        return;
    }
    ListBox1->setCurrentRow(0);
    showFrame(0);
}

void ByteMapBody::ListBox1Click() {
    // A field the shown frame refused keeps its frame, its text and the focus
    // (its exit has already said why); the list goes back to that frame.
    if (const std::optional<int> k = refusedField()) {
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(m_shown);
        m_panels[*k - 1].edit->setFocus();
        return;
    }
    // The check above has also stored the accepted fields, so the edits of the old frame are in
    // the map before its texts are replaced.
    showFrame(ListBox1->currentRow());
}

// More than a test: each accepted text is stored on the way, and the fields after the first
// refused one are not stored. With m_shown at -1 the loop does not run.
std::optional<int> ByteMapBody::refusedField() {
    for (int k = 1; k <= kBytes && m_shown >= 0; ++k) {
        if (m_panels[k - 1].panel->isEnabled() && m_map.setFromText(m_shown, k, m_panels[k - 1].edit->text(), m_texts))
            return k;
    }
    return std::nullopt;
}

// With a Dim of 5, panels 1 to 5 are enabled, and 6 to 8 show their extra label and the text
// "none". A row outside the map, such as -1 for no selection, leaves the display as it is.
void ByteMapBody::showFrame(int frame) {
    if (frame < 0 || frame >= m_map.Data_arr.size())
        return;
    m_shown = frame;
    const int dim = m_map.Data_arr[frame].Dim;
    for (int k = 1; k <= kBytes; ++k) {
        const BytePanel &p = m_panels[k - 1];
        p.panel->setEnabled(k <= dim);
        p.notInUse->setVisible(k > dim);
        p.edit->setText(m_map.fieldText(frame, k));
    }
}

bool ByteMapBody::editExit(int k, bool report) {
    QLineEdit *edit = m_panels[k - 1].edit;
    const std::optional<QString> refused = m_map.setFromText(m_shown, k, edit->text(), m_texts);
    if (!refused)
        return true;
    if (report) {
        // The message box takes the focus; the flag keeps a FocusOut during that time from
        // starting another exit check.
        m_leaving = true;
        m_messages.error(*refused);
        m_leaving = false;
        m_reported = Reported{m_shown, k, edit->text()};
        // Back into the field once the focus change that got us here has settled.
        QPointer<QLineEdit> back(edit);
        // The field may be gone when the timer fires, hence the QPointer.
        QTimer::singleShot(0, this, [back] {
            if (back)
                back->setFocus();
        });
    }
    return false;
}

bool ByteMapBody::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::FocusOut || m_leaving)
        return EditorBody::eventFilter(watched, event);
    // Only a move to another control leaves the field; switching windows does not.
    const auto reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return EditorBody::eventFilter(watched, event);
    for (int k = 1; k <= kBytes; ++k) {
        if (watched == m_panels[k - 1].edit && m_panels[k - 1].panel->isEnabled()) {
            try {
                editExit(k, true);
            } catch (...) {
                // An event filter must not let anything escape; the old value stays.
            }
            break;
        }
    }
    return EditorBody::eventFilter(watched, event);
}

std::optional<QString> ByteMapBody::validate() {
    // A field may still hold what the user typed (OK by keyboard leaves no field).
    if (const std::optional<int> k = refusedField()) {
        QLineEdit *edit = m_panels[*k - 1].edit;
        edit->setFocus();
        // Leaving the field for the OK button has just shown this very fault.
        const Reported now{m_shown, *k, edit->text()};
        // Frame, byte and text must all match: a 700 refused on the way to the button is not
        // reported twice, but an 800 typed since then is.
        const bool shown =
            m_reported && m_reported->frame == now.frame && m_reported->k == now.k && m_reported->text == now.text;
        // Cleared so that a second OK by keyboard with the same text gets the message again.
        m_reported.reset();
        if (shown)
            return QString();
        return m_map.setFromText(m_shown, *k, edit->text(), m_texts);
    }
    m_reported.reset();
    // refusedField has stored the enabled fields of the shown frame by now, so the map is up to
    // date for this check.
    const std::optional<ByteMap::Fault> fault = m_map.check(m_texts);
    if (!fault)
        return std::nullopt;
    // Show the frame at fault, its byte in focus.
    {
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(fault->frame);
    }
    showFrame(fault->frame);
    m_panels[fault->k - 1].edit->setFocus();
    return fault->message;
}

void ByteMapBody::save() {
    m_map.save(ByteMap::paths(m_state, m_map.direction()).info);
}

QStringList ByteMapBody::savedFiles() const {
    return {ByteMap::paths(m_state, m_map.direction()).info};
}

EditorBody *createByteMapBody(QWidget *parent, const EditorDeclaration &declaration, UComon &state,
                              IMessages &messages) {
    return new ByteMapBody(parent, declaration, state, messages);
}
