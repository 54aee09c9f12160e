#include "options/UAdvanceFunctions.h"

#include "base/CqError.h"
#include "base/ErrorDisplay.h"
#include "base/UComon.h"
#include "editors/EditorGroups.h"
#include "options/AdvanceCommands.h"
#include "options/AdvancePolls.h"
#include "options/AdvanceSetup.h"
#include "widgets/LbButton.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

using namespace AdvanceCommands;

TFAdvanceFunctions::TFAdvanceFunctions(UComon &state, Services &services, QWidget *parent)
    : LateBuiltDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                  Qt::WindowMaximizeButtonHint),
      m_state(state), m_services(services) {
    setObjectName(QStringLiteral("FAdvanceFunctions"));
    // No controls exist yet at this point, so Set_Lang sets the title and stores the texts for
    // buildControls.
    FormCreate();
}

TFAdvanceFunctions::~TFAdvanceFunctions() = default;

// Everything inside the window is built when it is first shown.
void TFAdvanceFunctions::FormCreate() {
    applyWindowStyle(this);
    resize(635, 465);
    Set_Lang();
}

void TFAdvanceFunctions::buildControls() {
    // Must come first: the table below copies the button pointers.
    createControls();
    using Click = void (TFAdvanceFunctions::*)();
    const std::pair<LbButton *, Click> actions[] = {
        {Btn_Exit, &TFAdvanceFunctions::Btn_ExitClick},
        {Btn_Read_Status, &TFAdvanceFunctions::Btn_Read_StatusClick},
        {Btn_Write_Status, &TFAdvanceFunctions::Btn_Write_StatusClick},
        {Btn_Copy, &TFAdvanceFunctions::Btn_CopyClick},
        {Btn_Read_Errors, &TFAdvanceFunctions::Btn_Read_ErrorsClick},
        {Btn_Read_Status_Transparent_Mode, &TFAdvanceFunctions::Btn_Read_Status_Transparent_ModeClick},
        {Btn_Write_Status_Transparent_Mode, &TFAdvanceFunctions::Btn_Write_Status_Transparent_ModeClick},
        {Btn_B5_Write, &TFAdvanceFunctions::Btn_B5_WriteClick},
        {Btn_B6_Write, &TFAdvanceFunctions::Btn_B6_WriteClick},
    };
    // A failing command is shown; the window stays open.
    for (const auto &[button, click] : actions)
        connect(button, &QPushButton::clicked, this,
                [this, click] { runGuarded(*m_services.messages, [this, click] { (this->*click)(); }); });
    // The socket may be absent, with the reason in m_socketError. The window still works for
    // viewing, so each use of IdUDPS1 outside the receive callback tests it first.
    IdUDPS1 = DatagramSocket::open(m_socketError);
    if (IdUDPS1)
        IdUDPS1->setOnReadyRead([this] { receive(); });
    applyTexts();
}

void TFAdvanceFunctions::Set_Lang() {
    // Contents built later take the texts of this moment, as if made now.
    m_texts = m_state.Text_Table;
    setWindowTitle(m_state.T(1200));
    if (controlsBuilt())
        applyTexts();
}

void TFAdvanceFunctions::showEvent(QShowEvent *event) {
    // Restoring the window from the task bar keeps the exchange as it is.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

void TFAdvanceFunctions::hideEvent(QHideEvent *event) {
    // Minimising the window is a spontaneous hide and leaves the port open, matching the test in
    // showEvent.
    if (!event->spontaneous())
        FormClose();
    QDialog::hideEvent(event);
}

void TFAdvanceFunctions::FormShow() {
    bool bound = false;
    if (IdUDPS1) {
        // Closed before binding so that each showing starts from a fresh socket state.
        IdUDPS1->close();
        bound = IdUDPS1->bind(Port);
    }
    m_bindError.clear();
    if (!bound) {
        // Kept beyond this message because send() repeats the reason when a command is tried
        // without a bound port.
        m_bindError = IdUDPS1 ? IdUDPS1->errorString() : m_socketError;
        m_services.messages->error(QStringLiteral("Cannot open the UDP port %1: %2").arg(Port).arg(m_bindError));
    }
    // No read command has this number, so datagrams are ignored until a read button is pressed.
    Last_CMD = -1;
    // Set before the files are read, so the field holds a usable address even if reading them
    // throws.
    E_IP_Address->setText(AdvanceSetup::DefaultAddress);
    runGuarded(*m_services.messages, [this] {
        // Without an active configuration the file paths lead nowhere: defaults only.
        const bool active = m_state.hasActiveProject();
        if (active)
            E_IP_Address->setText(AdvanceSetup::converterAddress(m_state.File_ParGen));
        showDescriptions(active);
    });
}

void TFAdvanceFunctions::showDescriptions(bool fromFile) {
    m_polls->showDescriptions(
        fromFile ? AdvanceSetup::pollDescriptions(EditorGroups::setAccess().path(m_state), m_state) : QStringList());
}

void TFAdvanceFunctions::FormClose() {
    if (IdUDPS1)
        IdUDPS1->close();
}

void TFAdvanceFunctions::Btn_ExitClick() {
    accept();
}

void TFAdvanceFunctions::Btn_Read_StatusClick() {
    Last_CMD = 0;
    send(readStatus());
}

void TFAdvanceFunctions::Btn_Write_StatusClick() {
    // Last_CMD is left alone, so a late answer to an earlier read can still be shown.
    send(writeStatus(m_polls->disabledToWrite()));
}

void TFAdvanceFunctions::Btn_CopyClick() {
    m_polls->copyReadToWrite();
}

void TFAdvanceFunctions::Btn_Read_ErrorsClick() {
    Last_CMD = 2;
    send(readErrors());
}

void TFAdvanceFunctions::Btn_Read_Status_Transparent_ModeClick() {
    Last_CMD = 4;
    // Clears the previous result first, so that an old state is not taken for the answer if none
    // comes.
    L_Status_TransparenMode->setText(kNoStatus);
    L_Status_TransparenMode->adjustSize();
    send(readTransparentMode());
}

void TFAdvanceFunctions::Btn_Write_Status_Transparent_ModeClick() {
    // The first list entry means enable and is sent as 1. The B5 and B6 commands send the list
    // index itself, where 0 means enable.
    send(writeTransparentMode(CB_WS_TransparentMode->currentIndex() == 0));
}

void TFAdvanceFunctions::Btn_B5_WriteClick() {
    const int id = decimalOr(E_B5_IDSlave->text(), -1);
    // 1 to 247 is the Modbus range for slave addresses. Text that is not a number becomes -1 and
    // gets the same message.
    if (id < 1 || id > 247) {
        m_services.messages->error(m_state.T(1239));
        return;
    }
    // decodeReply has no case for 5, nor for the 6 set by the B6 command, so answers are ignored
    // until the next read.
    Last_CMD = 5;
    send(slavePolls(id, CB_B5_EnableDisable->currentIndex()));
}

void TFAdvanceFunctions::Btn_B6_WriteClick() {
    const int poll = decimalOr(E_B6_NumPoll->text(), -1);
    // The poll number travels in a single byte, which holds 0 to 255.
    if (poll < 0 || poll > 255) {
        m_services.messages->error(m_state.T(1240));
        return;
    }
    Last_CMD = 6;
    send(singlePoll(poll, CB_B6_EnableDisable->currentIndex()));
}

void TFAdvanceFunctions::send(const QByteArray &datagram) {
    if (!IdUDPS1 || !IdUDPS1->isBound())
        throw CqError(QStringLiteral("Cannot open the UDP port %1: %2").arg(Port).arg(m_bindError));
    const QString text = E_IP_Address->text().trimmed();
    // Only numeric addresses: a name lookup would block the window on the network.
    const QString address = IdUDPS1->numericAddress(text);
    if (address.isEmpty())
        throw CqError(QStringLiteral("Cannot resolve the address \"%1\"").arg(text));
    if (!IdUDPS1->send(datagram, address, Port))
        throw CqError(QStringLiteral("Cannot send to %1: %2").arg(text, IdUDPS1->errorString()));
    // Stored after a successful send and in numeric form, because receive() compares it with the
    // sender's address as text. A failed send leaves the earlier target in place.
    m_lastTarget = address;
}

void TFAdvanceFunctions::receive() {
    // One notification may stand for several datagrams, so the queue is read until it is empty.
    while (const std::optional<DatagramSocket::Datagram> d = IdUDPS1->next()) {
        // Only the converter the last request was sent to is listened to.
        if (!m_lastTarget.isEmpty() && d->sender == m_lastTarget)
            IdUDPS1UDPRead(d->data);
    }
}

void TFAdvanceFunctions::IdUDPS1UDPRead(const QByteArray &datagram) {
    const Reply reply = decodeReply(Last_CMD, datagram);
    if (reply.kind == Reply::TransparentMode) {
        L_Status_TransparenMode->setText(m_state.T(reply.enabled ? 1238 : 1237));
        L_Status_TransparenMode->adjustSize();
    } else {
        // Ignored replies come here too; showReply changes nothing for them.
        m_polls->showReply(reply);
    }
}
