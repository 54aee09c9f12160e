#include "updatewizard/UBootTCP.h"

#include "base/ErrorDisplay.h"
#include "base/UComon.h"
#include "image/USaveBincc.h"
#include "updatewizard/AddressFields.h"
#include "updatewizard/PingTest.h"
#include "updatewizard/UpdaterCommand.h"
#include "widgets/LbButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

const QColor kFound(0, 128, 0);
const QColor kNotFound(255, 0, 0);

// Keeps the busy cursor up for exactly as long as the updater wait lasts.
} // namespace

TFBootTCP::TFBootTCP(UComon &state, Services &services, QWidget *parent)
    : LateBuiltDialog(parent, kFixedDialogFlags), m_state(state), m_services(services) {
    setObjectName(QStringLiteral("FBootTCP"));
    FormCreate();
}

QLabel *TFBootTCP::addLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

LbButton *TFBootTCP::addButton(QWidget *parent, const char *name, int width) {
    auto *button = new LbButton(parent, QLatin1String(name));
    button->resize(width, 28);
    // Enter in an address field must not start an echo test or press any other button.
    button->setAutoDefault(false);
    return button;
}

QCheckBox *TFBootTCP::addCheckBox(const char *name) {
    auto *box = new QCheckBox(this);
    box->setObjectName(QLatin1String(name));
    // Every option starts ticked. FormShow does not touch the ticks, so a choice lasts as long as
    // the dialog object.
    box->setChecked(true);
    return box;
}

// The controls are built when the wizard is first shown; until then only its
// caption follows the language.
void TFBootTCP::FormCreate() {
    applyWindowStyle(this);
    setFixedSize(350, 233);
    Set_Lang();
}

void TFBootTCP::buildControls() {
    auto *title = new TitlePanel(this);
    L_SW_Desc = title->descriptionLabel();

    L_IP_Address = addLabel(this, "L_IP_Address");
    QLineEdit **fields[] = {&E_IP1, &E_IP2, &E_IP3, &E_IP4};
    const char *fieldNames[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
    for (int i = 0; i < 4; ++i) {
        *fields[i] = new QLineEdit(QStringLiteral("0"), this);
        (*fields[i])->setObjectName(QLatin1String(fieldNames[i]));
        (*fields[i])->resize(41, 21);
    }
    for (QLineEdit *field : {E_IP1, E_IP2, E_IP3})
        field->installEventFilter(this);
    for (QLineEdit *field : {E_IP1, E_IP2, E_IP3, E_IP4})
        connect(field, &QLineEdit::textChanged, this, &TFBootTCP::addressEdited);
    Label2 = addLabel(this, "Label2");
    Label3 = addLabel(this, "Label3");
    Label4 = addLabel(this, "Label4");
    for (QLabel *dot : {Label2, Label3, Label4}) {
        dot->setText(QStringLiteral("."));
        dot->adjustSize();
    }
    L_Ping = addLabel(this, "L_Ping");
    Btn_Ping = addButton(this, "Btn_Ping", 110);
    LPing = addLabel(this, "LPing");

    L_Options = addLabel(this, "L_Options");
    // The options page names the converter the update goes to.
    L_Target = addLabel(this, "L_Target");
    L_Target->setGeometry(176, 75, 158, 16);
    L_Target->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = L_Target->font();
    bold.setBold(true);
    L_Target->setFont(bold);
    CB_Firmware = addCheckBox("CB_Firmware");
    CB_Read_Firm = addCheckBox("CB_Read_Firm");
    CB_Conf = addCheckBox("CB_Conf");
    CB_Read_Conf = addCheckBox("CB_Read_Conf");

    auto *buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("P_Button"));
    buttons->setGeometry(0, height() - 40, width(), 40);
    Btn_Cancel = addButton(buttons, "Btn_Cancel", 110);
    Btn_Cancel->move(16, 6);
    Btn_Next = addButton(buttons, "Btn_Next", 110);
    Btn_Next->move(134, 6);
    Btn_Update = addButton(buttons, "Btn_Update", 228);
    Btn_Update->move(16, 6);

    connect(Btn_Ping, &QPushButton::clicked, this, &TFBootTCP::LbButton1Click);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Btn_Next, &QPushButton::clicked, this, &TFBootTCP::LbButton2Click);
    connect(Btn_Update, &QPushButton::clicked, this, &TFBootTCP::LbButton4Click);
    Set_Lang();
}

void TFBootTCP::Set_Lang() {
    setWindowTitle(m_state.T(1700));
    if (!controlsBuilt())
        return;
    L_SW_Desc->setText(m_state.T(1700));
    L_Ping->setText(m_state.T(1702));
    Btn_Ping->setText(m_state.T(1703));
    Btn_Cancel->setText(m_state.T(1704));
    Btn_Next->setText(m_state.T(1705));
    L_Options->setText(m_state.T(1706));
    CB_Firmware->setText(m_state.T(1707));
    CB_Read_Firm->setText(m_state.T(1708));
    CB_Conf->setText(m_state.T(1709));
    CB_Read_Conf->setText(m_state.T(1710));
    Btn_Update->setText(m_state.T(1711));
    // No layout manages these widgets, so each has to be resized to its new text or a longer
    // translation would be cut off. The buttons keep their fixed widths.
    for (QWidget *w : std::initializer_list<QWidget *>{L_SW_Desc, L_Ping, L_Options, CB_Firmware, CB_Read_Firm, CB_Conf,
                                                       CB_Read_Conf})
        w->adjustSize();
}

void TFBootTCP::showEvent(QShowEvent *event) {
    // Restoring a minimised window is no new opening: the typed address stays.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFBootTCP::FormShow() {
    const std::pair<QWidget *, QPoint> addressPage[] = {
        {L_IP_Address, {16, 75}}, {E_IP1, {35, 97}},     {Label2, {83, 105}},  {E_IP2, {91, 97}},
        {Label3, {139, 105}},     {E_IP3, {147, 97}},    {Label4, {195, 105}}, {E_IP4, {203, 97}},
        {L_Ping, {16, 136}},      {Btn_Ping, {35, 155}}, {LPing, {151, 163}}};
    for (const auto &[widget, at] : addressPage) {
        widget->move(at);
        widget->show();
    }
    LPing->clear();
    Btn_Cancel->show();
    Btn_Next->show();
    for (QWidget *w : std::initializer_list<QWidget *>{L_Options, L_Target, CB_Firmware, CB_Read_Firm, CB_Conf,
                                                       CB_Read_Conf, Btn_Update})
        w->hide();

    QString ip1, ip2, ip3, ip4;
    if (!m_state.Last_IP_Address.isEmpty() && Valid_IP(m_state.Last_IP_Address, ip1, ip2, ip3, ip4)) {
        E_IP1->setText(ip1);
        E_IP2->setText(ip2);
        E_IP3->setText(ip3);
        E_IP4->setText(ip4);
    }
    L_IP_Address->setText(m_state.T(1701) + QLatin1Char(' ') + UComon::Device_Code);
    L_IP_Address->adjustSize();
    Esegui_Ping = false;
    centreOnScreen(this);
}

bool TFBootTCP::Valid_IP(const QString &IP, QString &ip1, QString &ip2, QString &ip3, QString &ip4) {
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::Valid_IP(IP, ip1, ip2, ip3, ip4);
}

// Returning true swallows the key press before the field sees it; false lets the field handle it
// as usual.
bool TFBootTCP::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == E_IP1)
            return E_IP1KeyPress(key);
        if (watched == E_IP2)
            return E_IP2KeyPress(key);
        if (watched == E_IP3)
            return E_IP3KeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

// A typed dot is swallowed and moves on to the next field, when that one can take the focus.
bool dotMovesTo(QKeyEvent *key, QLineEdit *next) {
    // Compares the text the key produces, not its key code, so a keypad key that types a dot works
    // as well.
    if (key->text() != QLatin1String("."))
        return false;
    // With the Tab reason a line edit selects its content, so the next digit typed replaces the
    // old value instead of being added to it.
    if (next->isEnabled() && next->isVisible())
        next->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace

bool TFBootTCP::E_IP1KeyPress(QKeyEvent *key) {
    return dotMovesTo(key, E_IP2);
}
bool TFBootTCP::E_IP2KeyPress(QKeyEvent *key) {
    return dotMovesTo(key, E_IP3);
}
bool TFBootTCP::E_IP3KeyPress(QKeyEvent *key) {
    return dotMovesTo(key, E_IP4);
}

QString TFBootTCP::addressText() const {
    return joinAddress(E_IP1->text(), E_IP2->text(), E_IP3->text(), E_IP4->text());
}

void TFBootTCP::showResult(int text, const QColor &colour) {
    QPalette palette = LPing->palette();
    palette.setColor(QPalette::WindowText, colour);
    LPing->setPalette(palette);
    LPing->setText(m_state.T(text));
    LPing->adjustSize();
}

void TFBootTCP::LbButton1Click() {
    Esegui_Ping = false;
    ping_ = 0;
    if (!m_services.pinger || !m_services.clock) {
        showResult(PingTest::resultText(PingTest::Outcome::CannotSend), kNotFound);
        return;
    }
    PingTest test(*m_services.pinger, *m_services.clock);
    // A close asked for during the test waits for the end of the current attempt:
    // closing at once would leave this handler running under a hidden window.
    // Ping is not disabled during a test, so tests can nest.
    if (m_testsRunning++ == 0)
        m_closeRequested = false;
    QString lastTried;
    const PingTest::Outcome outcome =
        test.run({[&] { return lastTried = addressText(); }, [] { QCoreApplication::processEvents(); },
                  [this](EchoResult r) { PingReply(this, r); }, [this] { return m_closeRequested; }});
    --m_testsRunning;
    if (outcome == PingTest::Outcome::NotPermitted) {
        // No address could pass here, so the address is not blamed: the user hears how to allow the echo.
        LPing->clear();
        m_services.messages->error(m_state.T(PingTest::resultText(outcome)));
    } else if (outcome == PingTest::Outcome::Found && lastTried != addressText()) {
        // A reply proves only the address it was sent to: fields edited during the last attempt pass nothing.
        LPing->clear();
    } else {
        Esegui_Ping = outcome == PingTest::Outcome::Found;
        showResult(PingTest::resultText(outcome), Esegui_Ping ? kFound : kNotFound);
    }
    if (m_closeRequested && m_testsRunning == 0)
        reject();
}

// A passed test holds for the address it tested only.
void TFBootTCP::addressEdited() {
    Esegui_Ping = false;
    if (m_testsRunning == 0)
        LPing->clear();
}

// Cancel, Escape on the address page and the close box all end here. While a test runs the request
// is only noted; the dialog stays visible, which makes QDialog ignore the close event.
void TFBootTCP::reject() {
    if (m_testsRunning > 0) {
        m_closeRequested = true;
        return;
    }
    m_closeRequested = false;
    QDialog::reject();
}

bool TFBootTCP::onOptionsPage() const {
    // isHidden() reads the button's own flag, so the answer does not depend on whether the window
    // itself is on screen. The controls must have been built.
    return !Btn_Update->isHidden();
}

void TFBootTCP::keyPressEvent(QKeyEvent *event) {
    // The options page closes by its close box only.
    if (event->key() == Qt::Key_Escape && onOptionsPage()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFBootTCP::PingReply(QObject *ASender, EchoResult AReplyStatus) {
    Q_UNUSED(ASender);
    // Keeps the coding of PingTest::run: 1 for a reply, 2 for none; LbButton1Click sets 0 before
    // the first attempt.
    ping_ = AReplyStatus == EchoResult::Reply ? 1 : 2;
}

void TFBootTCP::LbButton2Click() {
    if (!Esegui_Ping) {
        m_services.messages->error(m_state.T(1715));
        return;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{L_IP_Address, E_IP1, Label2, E_IP2, Label3, E_IP3, Label4, E_IP4,
                                                       L_Ping, Btn_Ping, LPing, Btn_Cancel, Btn_Next})
        w->hide();
    const std::pair<QWidget *, QPoint> optionsPage[] = {{L_Options, {16, 75}},
                                                        {CB_Firmware, {36, 96}},
                                                        {CB_Read_Firm, {56, 119}},
                                                        {CB_Conf, {36, 142}},
                                                        {CB_Read_Conf, {56, 165}}};
    for (const auto &[widget, at] : optionsPage) {
        widget->move(at);
        widget->show();
    }
    Btn_Update->move(16, Btn_Update->y());
    Btn_Update->show();
    m_state.Last_IP_Address = addressText();
    L_Target->setText(UComon::Device_Code + QLatin1Char(' ') + m_state.Last_IP_Address);
    L_Target->show();
}

void TFBootTCP::LbButton4Click() {
    if (!m_services.programs)
        return;
    // Filled by position, so the order of the boxes must follow the order of the members of
    // UpdateOptions.
    const UpdateOptions options{CB_Firmware->isChecked(), CB_Read_Firm->isChecked(), CB_Conf->isChecked(),
                                CB_Read_Conf->isChecked()};
    const QString parameters =
        updaterParameters(addressText(), options, firmwareImagePath(m_state), USaveBincc::imagePath(m_state));
    // The wait freezes every window on purpose, so the cursor has to tell the user;
    // it is back to normal before an updater that could not start is reported.
    runGuarded(*m_services.messages, [&] {
        const WaitCursor busy;
        m_services.programs->startAndWait(updaterProgramPath(m_state), parameters);
    });
}
