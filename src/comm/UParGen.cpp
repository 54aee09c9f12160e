#include "comm/UParGen.h"

#include "base/ErrorDisplay.h"
#include "base/UComon.h"
#include "comm/ParGenCheck.h"
#include "comm/ParGenDocument.h"
#include "comm/ParGenFile.h"
#include "widgets/LbButton.h"
#include "widgets/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

TFParGen::TFParGen(UComon &state, Services &services, QWidget *parent)
    : LateBuiltDialog(parent, kFixedDialogFlags), m_state(state), m_services(services) {
    setObjectName(QStringLiteral("FParGen"));
    FormCreate();
}

// The controls are built when the dialog is first shown; until then only its
// caption follows the language.
void TFParGen::FormCreate() {
    applyWindowStyle(this);
    Set_Lang();
}

void TFParGen::buildControls() {
    createControls();
    // The controls hold these until a readable file is loaded.
    showValues(ParGenSettings::creationValues());
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    connect(CB_Baud_DNET_Slave, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    connect(CB_EN_GAT, &QCheckBox::clicked, this, &TFParGen::On_Click);
    for (QLineEdit *edit : m_octetChain)
        edit->installEventFilter(this);
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);
    Set_Lang();
    Is_Change = false;
}

void TFParGen::showValues(const ParGenSettings &values) {
    for (int i = 0; i < 4; ++i) {
        E_IP[i]->setText(values.IP[i]);
        E_SM[i]->setText(values.SM[i]);
        E_GAT[i]->setText(values.GAT[i]);
    }
    CB_EN_GAT->setChecked(values.EN_GAT);
    E_PORT->setText(values.PORT);
    E_NB_Input->setText(values.NB_Input);
    E_NB_Output->setText(values.NB_Output);
    E_ID_DNET_Slave->setText(values.ID_DEV);
    CB_Baud_DNET_Slave->setCurrentIndex(values.BAUDRATE);
}

ParGenSettings TFParGen::readControls() const {
    ParGenSettings values;
    for (int i = 0; i < 4; ++i) {
        values.IP[i] = E_IP[i]->text();
        values.SM[i] = E_SM[i]->text();
        values.GAT[i] = E_GAT[i]->text();
    }
    values.EN_GAT = CB_EN_GAT->isChecked();
    values.PORT = E_PORT->text();
    values.NB_Input = E_NB_Input->text();
    values.NB_Output = E_NB_Output->text();
    values.ID_DEV = E_ID_DNET_Slave->text();
    values.BAUDRATE = CB_Baud_DNET_Slave->currentIndex();
    return values;
}

void TFParGen::FormShow() {
    // A file that cannot be read is reported, and the dialog shows this
    // configuration's defaults: what the previous opening left (perhaps another
    // configuration's values) would be saved into this one by OK.
    const bool read = runGuarded(*m_services.messages, [&] {
        const auto document = ParGenDocument::load(m_state.File_ParGen);
        showValues(document ? ParGenSettings::fromDocument(*document) : ParGenSettings::dialogDefaults());
    });
    if (!read)
        showValues(ParGenSettings::dialogDefaults());
    Is_Change = false;
}

void TFParGen::showEvent(QShowEvent *event) {
    // Restoring a minimised window is no new opening: the user's entries stay.
    if (!event->spontaneous()) {
        centreOnScreen(this);
        FormShow();
    }
    QDialog::showEvent(event);
}

bool TFParGen::event(QEvent *event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TFParGen::FormActivate() {
    const QScreen *s = screen();
    if (!s)
        return;
    const int top = s->geometry().top();
    if (frameGeometry().top() < top)
        move(frameGeometry().left(), top);
}

void TFParGen::On_Change() {
    Is_Change = true;
}

void TFParGen::On_Click() {
    Is_Change = true;
}

bool TFParGen::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->text() == QLatin1String("."))
        if (auto *field = qobject_cast<QLineEdit *>(watched))
            return KeyPress(field);
    return QDialog::eventFilter(watched, event);
}

bool TFParGen::KeyPress(QLineEdit *field) {
    const auto it = std::find(m_octetChain.begin(), m_octetChain.end(), field);
    if (it == m_octetChain.end())
        return false;
    const auto next = it + 1;
    // The last gateway field swallows the dot and keeps the focus.
    if (next != m_octetChain.end() && (*next)->isEnabled() && (*next)->isVisible())
        (*next)->setFocus(Qt::TabFocusReason);
    return true;
}

bool TFParGen::Controllo_Dati() {
    ensureControls();
    const auto fault = checkParGen(readControls());
    if (!fault)
        return true;
    m_services.messages->error(m_state.T(fault->message) + fault->suffix);
    focusFault(*fault);
    return false;
}

// The field of the entry at fault.
QLineEdit *TFParGen::faultField(const ParGenFault &fault) const {
    switch (fault.entry) {
    case ParGenEntry::Address:
        return E_IP[fault.octet];
    case ParGenEntry::Mask:
        return E_SM[fault.octet];
    case ParGenEntry::Gateway:
        return E_GAT[fault.octet];
    case ParGenEntry::Port:
        return E_PORT;
    case ParGenEntry::InputBytes:
        return E_NB_Input;
    case ParGenEntry::OutputBytes:
        return E_NB_Output;
    case ParGenEntry::NodeAddress:
        return E_ID_DNET_Slave;
    }
    return nullptr;
}

// Shows the user what to correct: the field at fault, its box opened, its text selected.
void TFParGen::focusFault(const ParGenFault &fault) {
    QLineEdit *field = faultField(fault);
    if (!field)
        return;
    if (field->isHidden())
        setBoxExpanded(qobject_cast<QGroupBox *>(field->parentWidget()), true);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

void TFParGen::Btn_OKClick() {
    runGuarded(*m_services.messages, [&] {
        if (!Controllo_Dati())
            return;
        // A failed save throws: the error is shown and the dialog stays open with the entries.
        ParGenFile::write(m_state.File_ParGen, readControls());
        accept();
    });
}

// Whether the dialog may close without saving: asks when something changed.
bool TFParGen::mayDiscard() {
    return !Is_Change || m_services.messages->question(m_state.T(474));
}

void TFParGen::Btn_CancelClick() {
    if (mayDiscard())
        reject();
}

// The close box asks as Cancel does.
void TFParGen::closeEvent(QCloseEvent *event) {
    if (isVisible() && !mayDiscard()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape behaves as the Cancel button, so a change is never dropped without the question.
void TFParGen::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Btn_CancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}
