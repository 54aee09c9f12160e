// The controls of Set Communication, their places and texts, and the collapse
// and expand of its two boxes.
#include "comm/UParGen.h"

#include "base/UComon.h"
#include "widgets/LbButton.h"
#include "widgets/TitlePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// The box's left margin twice plus its width, 8 + 296 + 8, so the boxes sit centred in the dialog;
// changing one of the three calls for adjusting the others.
constexpr int kClientWidth = 312;
constexpr int kBoxLeft = 8;
constexpr int kBoxWidth = 296;
constexpr int kEtherNetIPTop = 70;
constexpr int kDescriptionTop = 42;
// Leaves room under the last row: the output-bytes field ends at 256 + 21 = 277, 15 pixels above
// the box's bottom edge.
constexpr int kEtherNetIPHeight = 292;
constexpr int kDeviceNetHeight = 92;
// Must stay tall enough for the box button, which addBoxButton places from 10 to 21.
constexpr int kCollapsedHeight = 26;
constexpr int kEditHeight = 21;
// Steps of 66 leave 6 pixels between fields 60 wide, where the dot label goes. The last field ends
// at 214 + 60 = 274, the right edge of the wider fields below as well.
constexpr int kOctetLefts[4] = {16, 82, 148, 214};
constexpr int kOctetWidth = 60;
const QColor kGrey(128, 128, 128);

enum class Glyph { Ok, Cancel, Collapse, Expand };

// The buttons' glyphs, drawn here so that no image file is needed.
QIcon makeGlyph(Glyph kind) {
    // The coordinates below assume this size; setIconSize later brings the glyph down to 16 on OK
    // and Cancel and to 7 on the box buttons.
    const int size = 32;
    QPixmap pixmap(size, size);
    // A new pixmap's pixels are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case Glyph::Ok:
        p.setPen(QPen(QColor(0, 150, 70), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(6, 17), QPointF(13, 24), QPointF(26, 8)}));
        break;
    case Glyph::Cancel:
        p.setPen(QPen(QColor(190, 40, 40), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, 8, 24, 24);
        p.drawLine(24, 8, 8, 24);
        break;
    case Glyph::Collapse:
    case Glyph::Expand: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 80, 95));
        // Base and tip swap heights: Collapse has its base at y 24 and its tip at 8, so it points
        // up; Expand has them the other way round.
        const bool up = kind == Glyph::Collapse;
        p.drawPolygon(QPolygonF({QPointF(4, up ? 24 : 8), QPointF(28, up ? 24 : 8), QPointF(16, up ? 8 : 24)}));
        break;
    }
    }
    return QIcon(pixmap);
}

// A pixelSize of 0 keeps the size the label already has, so the description line changes only in
// weight and colour.
void setLabelFont(QLabel *label, int pixelSize, bool bold) {
    QFont font = label->font();
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kGrey);
    label->setPalette(palette);
}

// The label takes the size of its text.
void setFittedText(QLabel *label, const QString &text) {
    label->setText(text);
    // No layout manages these labels, so without this a longer translation would be cut off at the
    // previous text's size.
    label->adjustSize();
}

} // namespace

// Coordinates are relative to the parent, which also owns the field. Being a descendant of the
// dialog is what lets buildControls find it and connect its textChanged to On_Change.
QLineEdit *TFParGen::addEdit(QWidget *parent, const QString &name, int left, int top, int width) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(left, top, width, kEditHeight);
    return edit;
}

// The label has no text or fitted size yet; the caller or Set_Lang must follow with setFittedText.
QLabel *TFParGen::addLabel(QWidget *parent, const QString &name, int left, int top) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->move(left, top);
    return label;
}

// Both buttons of a box get the same place, so exactly one of them may be visible at a time;
// Collapse_Expand_Creation and setBoxExpanded see to that.
LbButton *TFParGen::addBoxButton(QGroupBox *box, const QString &name, bool collapse) {
    auto *button = new LbButton(box, name);
    button->setGeometry(280, 10, 11, 11);
    button->setIcon(makeGlyph(collapse ? Glyph::Collapse : Glyph::Expand));
    button->setIconSize(QSize(7, 7));
    button->setAutoDefault(false);
    // A collapse hides its own button: had it the focus, the focus would land in
    // the next field with its text selected, and the next key would overwrite it.
    button->setFocusPolicy(Qt::NoFocus);
    // The slots tell the box from sender(), so a new button needs a branch there too.
    connect(button, &QPushButton::clicked, this, collapse ? &TFParGen::Btn_GB_Collapse : &TFParGen::Btn_GB_Expande);
    return button;
}

// The order matters: Collapse_Expand_Creation uses the buttons of both boxes, and Move_GroupBoxs
// places OK and Cancel, so all of them must exist first. Most texts arrive later, when
// buildControls calls Set_Lang.
void TFParGen::createControls() {
    L_SW_Code = addLabel(this, QStringLiteral("L_SW_Code"), 16, 8);
    setLabelFont(L_SW_Code, 32, false);
    setFittedText(L_SW_Code, UComon::SW_Code);
    L_SW_Desc = addLabel(this, QStringLiteral("L_SW_Desc"), 16, kDescriptionTop);
    setLabelFont(L_SW_Desc, 0, true);
    layoutTitleLines(L_SW_Code, L_SW_Desc, kDescriptionTop);
    createEtherNetIP();
    createDeviceNet();
    createButtons();
    Collapse_Expand_Creation();
    setFittedText(L_EtherNetIP_Port, m_state.T(408));
    // The port is fixed at ParGenSettings::FixedPort, so the user sees it but cannot edit it.
    E_PORT->setEnabled(false);
    E_PORT->setGeometry(82, 188, 192, kEditHeight);
    Move_GroupBoxs();
}

void TFParGen::createEtherNetIP() {
    GB_EtherNetIP = new QGroupBox(this);
    GB_EtherNetIP->setObjectName(QStringLiteral("GB_EtherNetIP"));
    GB_EtherNetIP->setGeometry(kBoxLeft, kEtherNetIPTop, kBoxWidth, kEtherNetIPHeight);
    L_EtherNetIP_IP = addLabel(GB_EtherNetIP, QStringLiteral("L_EtherNetIP_IP"), 16, 24);
    L_EtherNetIP_SM = addLabel(GB_EtherNetIP, QStringLiteral("L_EtherNetIP_SM"), 16, 79);
    // Each row gives the member array to fill, the prefix of the object names and the top. The
    // second one makes E_SM1 to E_SM4 at top 98, with lefts 16, 82, 148 and 214.
    const std::pair<std::array<QLineEdit *, 4> *, std::pair<const char *, int>> rows[] = {
        {&E_IP, {"IP", 43}}, {&E_SM, {"SM", 98}}, {&E_GAT, {"GAT", 154}}};
    // Runs on across the three rows, so the chain holds address, mask, gateway. A dot typed in the
    // fourth address field (index 3) thus moves on to the first mask field (index 4).
    int chain = 0;
    for (const auto &[fields, row] : rows) {
        const auto &[prefix, top] = row;
        for (int i = 0; i < 4; ++i) {
            const QString name = QStringLiteral("E_%1%2").arg(QLatin1String(prefix)).arg(i + 1);
            (*fields)[i] = addEdit(GB_EtherNetIP, name, kOctetLefts[i], top, kOctetWidth);
            m_octetChain[chain++] = (*fields)[i];
            // Four fields need three dots. The first stands at 16 + 60 + 1 = 77, just before the
            // next field at 82.
            if (i < 3)
                setFittedText(addLabel(GB_EtherNetIP,
                                       QStringLiteral("L_Dot_%1%2").arg(QLatin1String(prefix)).arg(i + 1),
                                       kOctetLefts[i] + kOctetWidth + 1, top + 4),
                              QStringLiteral("."));
        }
    }
    CB_EN_GAT = new QCheckBox(GB_EtherNetIP);
    CB_EN_GAT->setObjectName(QStringLiteral("CB_EN_GAT"));
    CB_EN_GAT->setGeometry(16, 134, 258, 17);
    L_EtherNetIP_Port = addLabel(GB_EtherNetIP, QStringLiteral("L_EtherNetIP_Port"), 16, 191);
    E_PORT = addEdit(GB_EtherNetIP, QStringLiteral("E_PORT"), 82, 188, 192);
    L_EtherNetIP_NumIn = addLabel(GB_EtherNetIP, QStringLiteral("L_EtherNetIP_NumIn"), 16, 225);
    E_NB_Input = addEdit(GB_EtherNetIP, QStringLiteral("E_NB_Input"), 148, 222, 126);
    L_EtherNetIP_NumOut = addLabel(GB_EtherNetIP, QStringLiteral("L_EtherNetIP_NumOut"), 16, 259);
    E_NB_Output = addEdit(GB_EtherNetIP, QStringLiteral("E_NB_Output"), 148, 256, 126);
    // Both buttons must be direct children of the box, since setBoxExpanded looks for its controls
    // only at that level.
    Btn_EtherNetIP_Collapse = addBoxButton(GB_EtherNetIP, QStringLiteral("Btn_EtherNetIP_Collapse"), true);
    Btn_EtherNetIP_Expande = addBoxButton(GB_EtherNetIP, QStringLiteral("Btn_EtherNetIP_Expande"), false);
}

void TFParGen::createDeviceNet() {
    GB_DNET_Slave = new QGroupBox(this);
    GB_DNET_Slave->setObjectName(QStringLiteral("GB_DNET_Slave"));
    // Only the size is set here; Move_GroupBoxs gives the position, which depends on the height of
    // the box above.
    GB_DNET_Slave->resize(kBoxWidth, kDeviceNetHeight);
    L_DNS_IDDev = addLabel(GB_DNET_Slave, QStringLiteral("L_DNS_IDDev"), 16, 24);
    E_ID_DNET_Slave = addEdit(GB_DNET_Slave, QStringLiteral("E_ID_DNET_Slave"), 82, 21, 192);
    L_DNS_Baud = addLabel(GB_DNET_Slave, QStringLiteral("L_DNS_Baud"), 17, 58);
    CB_Baud_DNET_Slave = new QComboBox(GB_DNET_Slave);
    CB_Baud_DNET_Slave->setObjectName(QStringLiteral("CB_Baud_DNET_Slave"));
    CB_Baud_DNET_Slave->setGeometry(82, 55, 192, kEditHeight);
    CB_Baud_DNET_Slave->setEditable(false);
    // The index is what readControls stores, so the items must keep the order of BaudRates. Adding
    // them selects index 0; showValues replaces that before buildControls connects the change
    // signal.
    CB_Baud_DNET_Slave->addItems(ParGenSettings::BaudRates);
    Btn_DeviceNet_Slave_Collapse = addBoxButton(GB_DNET_Slave, QStringLiteral("Btn_DeviceNet_Slave_Collapse"), true);
    Btn_DeviceNet_Slave_Expande = addBoxButton(GB_DNET_Slave, QStringLiteral("Btn_DeviceNet_Slave_Expande"), false);
}

// Neither place nor text is set here: Move_GroupBoxs and Set_Lang supply them.
void TFParGen::createButtons() {
    Btn_OK = new LbButton(this, QStringLiteral("Btn_OK"));
    Btn_OK->setIcon(makeGlyph(Glyph::Ok));
    Btn_Cancel = new LbButton(this, QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setIcon(makeGlyph(Glyph::Cancel));
    for (LbButton *b : {Btn_OK, Btn_Cancel}) {
        b->setIconSize(QSize(16, 16));
        // Enter in a field must not press a button.
        b->setAutoDefault(false);
    }
}

// Sets flags and buttons to the expanded state that the boxes are created in. The explicit hide()
// matters: a child hidden this way stays hidden when its parent is shown.
void TFParGen::Collapse_Expand_Creation() {
    GB_EtherNetIP_Visible = true;
    GB_DeviceNet_Slave_Visible = true;
    Btn_EtherNetIP_Collapse->show();
    Btn_EtherNetIP_Expande->hide();
    Btn_DeviceNet_Slave_Collapse->show();
    Btn_DeviceNet_Slave_Expande->hide();
}

// Stacks the boxes and buttons from the current heights and fits the dialog to them. With both
// boxes expanded the second starts at 70 + 292 + 6 = 368, ends at 460, and the dialog is 514 high;
// with the first collapsed to 26 the second starts at 102 and the dialog is 248 high.
void TFParGen::Move_GroupBoxs() {
    ensureControls();
    // A collapsed box keeps the height it was given when it was collapsed.
    if (GB_EtherNetIP_Visible)
        GB_EtherNetIP->resize(kBoxWidth, kEtherNetIPHeight);
    GB_EtherNetIP->move(kBoxLeft, kEtherNetIPTop);
    GB_EtherNetIP->show();
    // Reads the first box's height, so it must come after the resize above.
    GB_DNET_Slave->move(kBoxLeft, GB_EtherNetIP->y() + GB_EtherNetIP->height() + 6);
    GB_DNET_Slave->show();
    const int bottom = GB_DNET_Slave->y() + GB_DNET_Slave->height();
    Btn_OK->setGeometry(71, bottom + 13, 112, 28);
    Btn_Cancel->setGeometry(192, bottom + 13, 112, 28);
    // The 54 is 13 above the buttons, their height of 28 and 13 below. A fixed size also has to be
    // set again after each collapse or expand, as the user cannot resize the dialog.
    setFixedSize(kClientWidth, bottom + 54);
}

// Works only as a slot: called directly, sender() is null and neither branch is taken.
void TFParGen::Btn_GB_Collapse() {
    const QObject *button = sender();
    if (button == Btn_EtherNetIP_Collapse)
        setBoxExpanded(GB_EtherNetIP, false);
    else if (button == Btn_DeviceNet_Slave_Collapse)
        setBoxExpanded(GB_DNET_Slave, false);
}

void TFParGen::Btn_GB_Expande() {
    const QObject *button = sender();
    if (button == Btn_EtherNetIP_Expande)
        setBoxExpanded(GB_EtherNetIP, true);
    else if (button == Btn_DeviceNet_Slave_Expande)
        setBoxExpanded(GB_DNET_Slave, true);
}

// A collapsed box shows only its caption strip and its expand button. What lies
// below is hidden, not merely clipped, so that neither Tab nor a key reaches it.
void TFParGen::setBoxExpanded(QGroupBox *box, bool expanded) {
    // Any other box is treated as the DeviceNet one, so a third box would need its own case here.
    const bool etherNetIP = box == GB_EtherNetIP;
    LbButton *expand = etherNetIP ? Btn_EtherNetIP_Expande : Btn_DeviceNet_Slave_Expande;
    // Must precede the loop: hiding the focused control would make Qt pass the focus on by itself,
    // as Tab does.
    if (!expanded)
        moveFocusOutOf(box);
    // Every control of the box, the collapse button too, follows the box; the expand button does the opposite.
    for (QWidget *control : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        control->setVisible(control == expand ? !expanded : expanded);
    box->resize(kBoxWidth, !expanded ? kCollapsedHeight : etherNetIP ? kEtherNetIPHeight : kDeviceNetHeight);
    (etherNetIP ? GB_EtherNetIP_Visible : GB_DeviceNet_Slave_Visible) = expanded;
    // The flag must be updated by now. Move_GroupBoxs gives the EtherNet/IP box its full height
    // while its flag is true, which would undo a collapse.
    Move_GroupBoxs();
}

// The focus leaves a box about to collapse for the next control outside it. It is
// given without Tab, so a field there keeps its text unselected and a typed key
// cannot replace it.
void TFParGen::moveFocusOutOf(const QGroupBox *box) {
    QWidget *focus = focusWidget();
    if (!focus || !box->isAncestorOf(focus))
        return;
    // The focus chain is a ring, so the walk ends back at the starting control when nothing fits.
    // It also contains the dialog itself, which isAncestorOf rules out; isVisible passes over the
    // fields of a box that is already collapsed.
    for (QWidget *w = focus->nextInFocusChain(); w != focus; w = w->nextInFocusChain())
        if (isAncestorOf(w) && !box->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    // Nothing else can take the focus, so the dialog holds it rather than a control about to be
    // hidden.
    setFocus(Qt::OtherFocusReason);
}

// Runs from FormCreate before the controls exist and again at the end of their build; the control
// pointers are null until then, hence the early return.
void TFParGen::Set_Lang() {
    setWindowTitle(m_state.T(400));
    if (!controlsBuilt())
        return;
    setFittedText(L_SW_Desc, m_state.T(401));
    Btn_OK->setText(m_state.T(402));
    Btn_Cancel->setText(m_state.T(403));
    GB_EtherNetIP->setTitle(m_state.T(404));
    setFittedText(L_EtherNetIP_IP, m_state.T(405));
    setFittedText(L_EtherNetIP_SM, m_state.T(406));
    CB_EN_GAT->setText(m_state.T(407));
    setFittedText(L_EtherNetIP_Port, m_state.T(408));
    setFittedText(L_EtherNetIP_NumIn, m_state.T(409));
    setFittedText(L_EtherNetIP_NumOut, m_state.T(410));
    GB_DNET_Slave->setTitle(m_state.T(440));
    setFittedText(L_DNS_IDDev, m_state.T(441));
    setFittedText(L_DNS_Baud, m_state.T(442));
    // These buttons show an icon without text, so the tooltip is their only wording.
    for (LbButton *b : {Btn_EtherNetIP_Collapse, Btn_DeviceNet_Slave_Collapse})
        b->setToolTip(m_state.T(443));
    for (LbButton *b : {Btn_EtherNetIP_Expande, Btn_DeviceNet_Slave_Expande})
        b->setToolTip(m_state.T(444));
}
