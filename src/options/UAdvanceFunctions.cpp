#include "options/UAdvanceFunctions.h"

#include "base/CqError.h"
#include "base/ErrorDisplay.h"
#include "base/UComon.h"
#include "editors/EditorGrid.h"
#include "editors/EditorTable.h"
#include "options/AdvanceCommands.h"
#include "options/AdvanceSetup.h"
#include "widgets/LbButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowPlacement.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace AdvanceCommands;

const QString kEnable = QStringLiteral("Enable");
const QString kDisable = QStringLiteral("Disable");
const QString kNoStatus = QStringLiteral("--");
const QString kDefaultAddress = QStringLiteral("192.168.0.5");
constexpr QSize kButtonSize(110, 28);

EditorColumn column(int header, int width, bool readOnly) {
    EditorColumn c;
    c.header = header;
    c.width = width;
    c.readOnly = readOnly;
    return c;
}

// Rows stand for the polls 0..1023; column 0 shows the poll number.
TableDefinition pollTable(const char *name, int numberHeader, QList<EditorColumn> columns) {
    TableDefinition t;
    t.gridName = QLatin1String(name);
    t.numberHeader = numberHeader;
    t.firstNumber = 0;
    t.rows = Polls;
    t.keyColumn = 0;
    t.columns = std::move(columns);
    return t;
}

TableDefinition statusTable() {
    EditorColumn write = column(1212, 85, false);
    write.kind = CellKind::List;
    write.items = {kEnable, kDisable};
    return pollTable("ACG", 1210, {column(1211, 85, true), write, column(1213, 390, true)});
}

TableDefinition errorsTable() {
    return pollTable("ACG2", 1215, {column(1216, 85, true), column(1217, 475, true)});
}

QVBoxLayout *bareLayout(QWidget *w, int margin = 0) {
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(4);
    return layout;
}

} // namespace

TFAdvanceFunctions::TFAdvanceFunctions(UComon &state, Services &services, QWidget *parent)
    : LateBuiltDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint),
      m_state(state), m_services(services) {
    setObjectName(QStringLiteral("FAdvanceFunctions"));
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
    QVBoxLayout *main = bareLayout(this);
    main->setSpacing(0);
    m_title = new TitlePanel(this);
    m_title->setFixedHeight(69);
    main->addWidget(m_title);

    auto *address = new QWidget(this);
    address->setObjectName(QStringLiteral("P_IP_Address"));
    address->setFixedHeight(33);
    createAddressPanel(address);
    main->addWidget(address);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    main->addWidget(PageControl1, 1);
    createPages();

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("P_Button"));
    bottom->setFixedHeight(40);
    Btn_Exit = addButton(bottom, "Btn_Exit", &TFAdvanceFunctions::Btn_ExitClick);
    Btn_Exit->setGeometry(QRect(QPoint(16, 6), kButtonSize));
    main->addWidget(bottom);

    IdUDPS1 = DatagramSocket::open(m_socketError);
    if (IdUDPS1)
        IdUDPS1->setOnReadyRead([this] { receive(); });
    applyTexts();
}

void TFAdvanceFunctions::createAddressPanel(QWidget *panel) {
    L_IP_Address = addLabel(panel, "L_IP_Address", 16, 9);
    E_IP_Address = new QLineEdit(panel);
    E_IP_Address->setObjectName(QStringLiteral("E_IP_Address"));
    E_IP_Address->setGeometry(110, 5, 130, 22);
    E_IP_Address->setText(kDefaultAddress);
}

QWidget *TFAdvanceFunctions::createStatusTab() {
    auto *sheet = new QWidget(PageControl1);
    sheet->setObjectName(QStringLiteral("TS_B0B1"));
    QVBoxLayout *layout = bareLayout(sheet, 4);
    auto *row = new QHBoxLayout;
    Btn_Read_Status = addButton(sheet, "Btn_Read_Status", &TFAdvanceFunctions::Btn_Read_StatusClick);
    Btn_Write_Status = addButton(sheet, "Btn_Write_Status", &TFAdvanceFunctions::Btn_Write_StatusClick);
    Btn_Copy = addButton(sheet, "Btn_Copy", &TFAdvanceFunctions::Btn_CopyClick);
    for (LbButton *b : {Btn_Read_Status, Btn_Write_Status, Btn_Copy})
        row->addWidget(b);
    row->addStretch(1);
    layout->addLayout(row);
    ACG = new EditorGrid(sheet, *m_status, m_state);
    layout->addWidget(ACG, 1);
    return sheet;
}

QWidget *TFAdvanceFunctions::createErrorsTab() {
    auto *sheet = new QWidget(PageControl1);
    sheet->setObjectName(QStringLiteral("TS_B2"));
    QVBoxLayout *layout = bareLayout(sheet, 4);
    auto *row = new QHBoxLayout;
    Btn_Read_Errors = addButton(sheet, "Btn_Read_Errors", &TFAdvanceFunctions::Btn_Read_ErrorsClick);
    row->addWidget(Btn_Read_Errors);
    row->addStretch(1);
    layout->addLayout(row);
    ACG2 = new EditorGrid(sheet, *m_errors, m_state);
    layout->addWidget(ACG2, 1);
    return sheet;
}

QWidget *TFAdvanceFunctions::createTransparentTab() {
    auto *sheet = new QWidget(PageControl1);
    sheet->setObjectName(QStringLiteral("TS_B3B4"));
    L_RS_TransparentMode = addLabel(sheet, "L_RS_TransparentMode", 16, 16);
    Btn_Read_Status_Transparent_Mode = addButton(sheet, "Btn_Read_Status_Transparent_Mode",
                                                 &TFAdvanceFunctions::Btn_Read_Status_Transparent_ModeClick);
    Btn_Read_Status_Transparent_Mode->setGeometry(QRect(QPoint(16, 38), kButtonSize));
    L_Status_TransparenMode = addLabel(sheet, "L_Status_TransparenMode", 142, 45);
    L_Status_TransparenMode->setText(kNoStatus);
    L_WS_TransparentMode = addLabel(sheet, "L_WS_TransparentMode", 16, 96);
    CB_WS_TransparentMode = addChoice(sheet, "CB_WS_TransparentMode", 16, 120);
    Btn_Write_Status_Transparent_Mode = addButton(sheet, "Btn_Write_Status_Transparent_Mode",
                                                  &TFAdvanceFunctions::Btn_Write_Status_Transparent_ModeClick);
    Btn_Write_Status_Transparent_Mode->setGeometry(QRect(QPoint(142, 118), kButtonSize));
    return sheet;
}

QWidget *TFAdvanceFunctions::createCommandsTab() {
    auto *sheet = new QWidget(PageControl1);
    sheet->setObjectName(QStringLiteral("TS_B5B6"));
    L_Title_B5 = addLabel(sheet, "L_Title_B5", 16, 16);
    L_B5_IDDlave = addLabel(sheet, "L_B5_IDDlave", 16, 46);
    E_B5_IDSlave = new QLineEdit(QStringLiteral("1"), sheet);
    E_B5_IDSlave->setObjectName(QStringLiteral("E_B5_IDSlave"));
    E_B5_IDSlave->setGeometry(110, 42, 60, 22);
    CB_B5_EnableDisable = addChoice(sheet, "CB_B5_EnableDisable", 180, 41);
    Btn_B5_Write = addButton(sheet, "Btn_B5_Write", &TFAdvanceFunctions::Btn_B5_WriteClick);
    Btn_B5_Write->setGeometry(QRect(QPoint(300, 39), kButtonSize));
    L_Title_B6 = addLabel(sheet, "L_Title_B6", 16, 96);
    L_B6_NumPoll = addLabel(sheet, "L_B6_NumPoll", 16, 126);
    E_B6_NumPoll = new QLineEdit(QStringLiteral("1"), sheet);
    E_B6_NumPoll->setObjectName(QStringLiteral("E_B6_NumPoll"));
    E_B6_NumPoll->setGeometry(110, 122, 60, 22);
    CB_B6_EnableDisable = addChoice(sheet, "CB_B6_EnableDisable", 180, 121);
    Btn_B6_Write = addButton(sheet, "Btn_B6_Write", &TFAdvanceFunctions::Btn_B6_WriteClick);
    Btn_B6_Write->setGeometry(QRect(QPoint(300, 119), kButtonSize));
    return sheet;
}

LbButton *TFAdvanceFunctions::addButton(QWidget *parent, const char *name, void (TFAdvanceFunctions::*handler)()) {
    auto *button = new LbButton(parent, QLatin1String(name));
    button->setFixedSize(kButtonSize);
    connect(button, &QPushButton::clicked, this,
            [this, handler] { runGuarded(*m_services.messages, [this, handler] { (this->*handler)(); }); });
    return button;
}

QLabel *TFAdvanceFunctions::addLabel(QWidget *parent, const char *name, int left, int top) {
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    return label;
}

QComboBox *TFAdvanceFunctions::addChoice(QWidget *parent, const char *name, int left, int top) {
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(left, top, 110, 24);
    return box;
}

void TFAdvanceFunctions::createPages() {
    m_status = std::make_unique<EditorTable>(statusTable());
    m_errors = std::make_unique<EditorTable>(errorsTable());
    TS_B0B1 = createStatusTab();
    TS_B2 = createErrorsTab();
    TS_B3B4 = createTransparentTab();
    TS_B5B6 = createCommandsTab();
    for (QWidget *sheet : {TS_B0B1, TS_B2, TS_B3B4, TS_B5B6})
        PageControl1->addTab(sheet, QString());
    PageControl1->setCurrentIndex(0);
}

void TFAdvanceFunctions::Set_Lang() {
    // Contents built later take the texts of this moment, as if made now.
    m_texts = m_state.Text_Table;
    setWindowTitle(m_state.T(1200));
    if (controlsBuilt())
        applyTexts();
}

void TFAdvanceFunctions::applyTexts() {
    const auto T = [this](int i) { return m_texts.value(i); };
    m_title->setDescription(T(1201));
    L_IP_Address->setText(T(1202));
    Btn_Exit->setText(T(1234));
    const int tabTexts[] = {1203, 1204, 1205, 1206};
    for (int i = 0; i < 4; ++i)
        PageControl1->setTabText(i, T(tabTexts[i]));
    Btn_Read_Status->setText(T(1207));
    Btn_Write_Status->setText(T(1208));
    Btn_Copy->setText(T(1209));
    ACG->applyTexts(m_texts);
    Btn_Read_Errors->setText(T(1214));
    ACG2->applyTexts(m_texts);
    L_RS_TransparentMode->setText(T(1218));
    Btn_Read_Status_Transparent_Mode->setText(T(1219));
    L_WS_TransparentMode->setText(T(1220));
    Btn_Write_Status_Transparent_Mode->setText(T(1221));
    const std::pair<QComboBox *, int> choices[] = {
        {CB_WS_TransparentMode, 1222}, {CB_B5_EnableDisable, 1226}, {CB_B6_EnableDisable, 1231}};
    for (const auto &[box, first] : choices) {
        box->clear();
        box->addItems({T(first), T(first + 1)});
        box->setCurrentIndex(0);
    }
    L_Title_B5->setText(T(1224));
    L_B5_IDDlave->setText(T(1225));
    Btn_B5_Write->setText(T(1228));
    L_Title_B6->setText(T(1229));
    L_B6_NumPoll->setText(T(1230));
    Btn_B6_Write->setText(T(1233));
    for (QLabel *label : findChildren<QLabel *>())
        label->adjustSize();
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
    if (!event->spontaneous())
        FormClose();
    QDialog::hideEvent(event);
}

void TFAdvanceFunctions::FormShow() {
    bool bound = false;
    if (IdUDPS1) {
        IdUDPS1->close();
        bound = IdUDPS1->bind(Port);
    }
    m_bindError.clear();
    if (!bound) {
        m_bindError = IdUDPS1 ? IdUDPS1->errorString() : m_socketError;
        m_services.messages->error(QStringLiteral("Cannot open the UDP port %1: %2").arg(Port).arg(m_bindError));
    }
    Last_CMD = -1;
    E_IP_Address->setText(kDefaultAddress);
    runGuarded(*m_services.messages, [this] {
        // Without an active configuration the file paths lead nowhere: defaults only.
        const bool active = m_state.hasActiveProject();
        if (active)
            E_IP_Address->setText(AdvanceSetup::converterAddress(m_state.File_ParGen));
        showDescriptions(active);
    });
}

void TFAdvanceFunctions::showDescriptions(bool fromFile) {
    for (int r = 1; r <= Polls; ++r) {
        m_status->setCell(2, r, kEnable);
        m_status->setCell(3, r, QString());
        // The errors grid shows the same descriptions; none may outlive its poll.
        m_errors->setCell(2, r, QString());
    }
    const QStringList descriptions =
        fromFile ? AdvanceSetup::pollDescriptions(m_state.File_Set_Access, m_state) : QStringList();
    for (int i = 0; i < descriptions.size(); ++i) {
        m_status->setCell(3, i + 1, descriptions.at(i));
        m_errors->setCell(2, i + 1, descriptions.at(i));
    }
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
    QList<bool> disabled(Polls);
    for (int r = 1; r <= Polls; ++r)
        disabled[r - 1] = m_status->cell(2, r) == kDisable;
    send(writeStatus(disabled));
}

void TFAdvanceFunctions::Btn_CopyClick() {
    for (int r = 1; r <= Polls; ++r) {
        const QString read = m_status->cell(1, r);
        if (read == kEnable || read == kDisable)
            m_status->setCell(2, r, read);
    }
}

void TFAdvanceFunctions::Btn_Read_ErrorsClick() {
    Last_CMD = 2;
    send(readErrors());
}

void TFAdvanceFunctions::Btn_Read_Status_Transparent_ModeClick() {
    Last_CMD = 4;
    L_Status_TransparenMode->setText(kNoStatus);
    L_Status_TransparenMode->adjustSize();
    send(readTransparentMode());
}

void TFAdvanceFunctions::Btn_Write_Status_Transparent_ModeClick() {
    send(writeTransparentMode(CB_WS_TransparentMode->currentIndex() == 0));
}

void TFAdvanceFunctions::Btn_B5_WriteClick() {
    const int id = decimalOr(E_B5_IDSlave->text(), -1);
    if (id < 1 || id > 247) {
        m_services.messages->error(m_state.T(1239));
        return;
    }
    Last_CMD = 5;
    send(slavePolls(id, CB_B5_EnableDisable->currentIndex()));
}

void TFAdvanceFunctions::Btn_B6_WriteClick() {
    const int poll = decimalOr(E_B6_NumPoll->text(), -1);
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
    m_lastTarget = address;
}

void TFAdvanceFunctions::receive() {
    while (const std::optional<DatagramSocket::Datagram> d = IdUDPS1->next()) {
        // Only the converter the last request was sent to is listened to.
        if (!m_lastTarget.isEmpty() && d->sender == m_lastTarget)
            IdUDPS1UDPRead(d->data);
    }
}

void TFAdvanceFunctions::IdUDPS1UDPRead(const QByteArray &datagram) {
    const Reply reply = decodeReply(Last_CMD, datagram);
    switch (reply.kind) {
    case Reply::Status:
        for (int i = 0; i < reply.disabled.size(); ++i)
            m_status->setCell(1, i + 1, reply.disabled.at(i) ? kDisable : kEnable);
        break;
    case Reply::Errors:
        for (int i = 0; i < reply.counters.size(); ++i)
            m_errors->setCell(1, i + 1, QString::number(reply.counters.at(i)));
        break;
    case Reply::TransparentMode:
        L_Status_TransparenMode->setText(m_state.T(reply.enabled ? 1238 : 1237));
        L_Status_TransparenMode->adjustSize();
        break;
    case Reply::Ignored:
        break;
    }
}
