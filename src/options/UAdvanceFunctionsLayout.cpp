// The controls of Advanced Functions, their places and their texts.
#include "options/UAdvanceFunctions.h"

#include "base/UComon.h"
#include "editors/EditorGrid.h"
#include "options/AdvancePolls.h"
#include "options/AdvanceSetup.h"
#include "widgets/LbButton.h"
#include "widgets/TitlePanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One size for each button of the dialog: addButton fixes it, and the setGeometry calls below
// repeat it so that position and size agree.
constexpr QSize kButtonSize(110, 28);

// The constructor call installs the layout on w, so w must not have a layout yet. The default
// margin of 0 lets the dialog's panels reach its edges; the two grid tabs pass 4.
QVBoxLayout *bareLayout(QWidget *w, int margin = 0) {
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(4);
    return layout;
}

} // namespace

// Stacks title, address panel, tabs and button panel from top to bottom. Only PageControl1 has a
// stretch factor and the other three have fixed heights (69, 33 and 40), so extra height goes to
// the tabs and their grids.
void TFAdvanceFunctions::createControls() {
    QVBoxLayout *main = bareLayout(this);
    main->setSpacing(0);
    m_title = new TitlePanel(this);
    m_title->setFixedHeight(69);
    main->addWidget(m_title);

    auto *address = new QWidget(this);
    address->setObjectName(QStringLiteral("P_IP_Address"));
    // The children of this panel are placed by coordinates, not by a layout, so it has no size
    // hint of its own. Without the fixed height the main layout could squeeze it flat. The same
    // holds for P_Button below.
    address->setFixedHeight(33);
    createAddressPanel(address);
    main->addWidget(address);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    main->addWidget(PageControl1, 1);
    // Needs PageControl1, which the pages take as their parent.
    createPages();

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("P_Button"));
    bottom->setFixedHeight(40);
    Btn_Exit = addButton(bottom, "Btn_Exit");
    // Centred in the panel's height: 6 above, 28 for the button and 6 below make 40.
    Btn_Exit->setGeometry(QRect(QPoint(16, 6), kButtonSize));
    main->addWidget(bottom);
}

void TFAdvanceFunctions::createAddressPanel(QWidget *panel) {
    L_IP_Address = addLabel(panel, "L_IP_Address", 16, 9);
    E_IP_Address = new QLineEdit(panel);
    E_IP_Address->setObjectName(QStringLiteral("E_IP_Address"));
    E_IP_Address->setGeometry(110, 5, 130, 22);
    E_IP_Address->setText(AdvanceSetup::DefaultAddress);
}

// Reads m_polls for the grid's cells, so createPages must have made it before this runs. The same
// goes for createErrorsTab.
QWidget *TFAdvanceFunctions::createStatusTab() {
    auto *sheet = new QWidget(PageControl1);
    sheet->setObjectName(QStringLiteral("TS_B0B1"));
    QVBoxLayout *layout = bareLayout(sheet, 4);
    auto *row = new QHBoxLayout;
    Btn_Read_Status = addButton(sheet, "Btn_Read_Status");
    Btn_Write_Status = addButton(sheet, "Btn_Write_Status");
    Btn_Copy = addButton(sheet, "Btn_Copy");
    for (LbButton *b : {Btn_Read_Status, Btn_Write_Status, Btn_Copy})
        row->addWidget(b);
    // The stretch takes the spare width, which keeps the fixed-size buttons together at the left.
    row->addStretch(1);
    layout->addLayout(row);
    ACG = new EditorGrid(sheet, m_polls->status(), m_state);
    layout->addWidget(ACG, 1);
    return sheet;
}

QWidget *TFAdvanceFunctions::createErrorsTab() {
    auto *sheet = new QWidget(PageControl1);
    sheet->setObjectName(QStringLiteral("TS_B2"));
    QVBoxLayout *layout = bareLayout(sheet, 4);
    auto *row = new QHBoxLayout;
    Btn_Read_Errors = addButton(sheet, "Btn_Read_Errors");
    row->addWidget(Btn_Read_Errors);
    row->addStretch(1);
    layout->addLayout(row);
    ACG2 = new EditorGrid(sheet, m_polls->errors(), m_state);
    layout->addWidget(ACG2, 1);
    return sheet;
}

// Placed by coordinates. The second column starts at 142, which is the left edge 16 plus a button
// or choice 110 wide plus a gap of 16.
QWidget *TFAdvanceFunctions::createTransparentTab() {
    auto *sheet = new QWidget(PageControl1);
    sheet->setObjectName(QStringLiteral("TS_B3B4"));
    L_RS_TransparentMode = addLabel(sheet, "L_RS_TransparentMode", 16, 16);
    Btn_Read_Status_Transparent_Mode = addButton(sheet, "Btn_Read_Status_Transparent_Mode");
    Btn_Read_Status_Transparent_Mode->setGeometry(QRect(QPoint(16, 38), kButtonSize));
    L_Status_TransparenMode = addLabel(sheet, "L_Status_TransparenMode", 142, 45);
    L_Status_TransparenMode->setText(kNoStatus);
    L_WS_TransparentMode = addLabel(sheet, "L_WS_TransparentMode", 16, 96);
    CB_WS_TransparentMode = addChoice(sheet, "CB_WS_TransparentMode", 16, 120);
    Btn_Write_Status_Transparent_Mode = addButton(sheet, "Btn_Write_Status_Transparent_Mode");
    Btn_Write_Status_Transparent_Mode->setGeometry(QRect(QPoint(142, 118), kButtonSize));
    return sheet;
}

// Two rows with the same columns, the B6 row 80 pixels below the B5 row; move a control in one and
// its partner should follow. Field, choice and button differ in height but share a centre line: 42
// + 11, 41 + 12 and 39 + 14 all give 53.
QWidget *TFAdvanceFunctions::createCommandsTab() {
    auto *sheet = new QWidget(PageControl1);
    sheet->setObjectName(QStringLiteral("TS_B5B6"));
    L_Title_B5 = addLabel(sheet, "L_Title_B5", 16, 16);
    L_B5_IDDlave = addLabel(sheet, "L_B5_IDDlave", 16, 46);
    E_B5_IDSlave = new QLineEdit(QStringLiteral("1"), sheet);
    E_B5_IDSlave->setObjectName(QStringLiteral("E_B5_IDSlave"));
    E_B5_IDSlave->setGeometry(110, 42, 60, 22);
    CB_B5_EnableDisable = addChoice(sheet, "CB_B5_EnableDisable", 180, 41);
    Btn_B5_Write = addButton(sheet, "Btn_B5_Write");
    Btn_B5_Write->setGeometry(QRect(QPoint(300, 39), kButtonSize));
    L_Title_B6 = addLabel(sheet, "L_Title_B6", 16, 96);
    L_B6_NumPoll = addLabel(sheet, "L_B6_NumPoll", 16, 126);
    E_B6_NumPoll = new QLineEdit(QStringLiteral("1"), sheet);
    E_B6_NumPoll->setObjectName(QStringLiteral("E_B6_NumPoll"));
    E_B6_NumPoll->setGeometry(110, 122, 60, 22);
    CB_B6_EnableDisable = addChoice(sheet, "CB_B6_EnableDisable", 180, 121);
    Btn_B6_Write = addButton(sheet, "Btn_B6_Write");
    Btn_B6_Write->setGeometry(QRect(QPoint(300, 119), kButtonSize));
    return sheet;
}

LbButton *TFAdvanceFunctions::addButton(QWidget *parent, const char *name) {
    auto *button = new LbButton(parent, QLatin1String(name));
    button->setFixedSize(kButtonSize);
    return button;
}

// The label has no text and no useful size yet; applyTexts sizes it once its text is set.
QLabel *TFAdvanceFunctions::addLabel(QWidget *parent, const char *name, int left, int top) {
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    return label;
}

// The list stays empty until applyTexts fills in its two entries.
QComboBox *TFAdvanceFunctions::addChoice(QWidget *parent, const char *name, int left, int top) {
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(left, top, 110, 24);
    return box;
}

// AdvancePolls comes first because two of the pages hand its cells to their grids. The order of
// the addTab calls is the order of the numbers in applyTexts' tabTexts, so change both together.
void TFAdvanceFunctions::createPages() {
    m_polls = std::make_unique<AdvancePolls>();
    TS_B0B1 = createStatusTab();
    TS_B2 = createErrorsTab();
    TS_B3B4 = createTransparentTab();
    TS_B5B6 = createCommandsTab();
    for (QWidget *sheet : {TS_B0B1, TS_B2, TS_B3B4, TS_B5B6})
        PageControl1->addTab(sheet, QString());
    PageControl1->setCurrentIndex(0);
}

// Can run again after a change of language, but only once the controls exist, since it uses their
// pointers unchecked.
void TFAdvanceFunctions::applyTexts() {
    // QStringList::value gives an empty string for an index outside the list, so a short or empty
    // text table leaves captions blank instead of failing.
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
    // Each choice takes two consecutive texts: 1222 and 1223, 1226 and 1227, 1231 and 1232.
    const std::pair<QComboBox *, int> choices[] = {
        {CB_WS_TransparentMode, 1222}, {CB_B5_EnableDisable, 1226}, {CB_B6_EnableDisable, 1231}};
    for (const auto &[box, first] : choices) {
        // Without the clear, a second run would add the entries again. Refilling also puts the
        // selection back to the first entry.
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
    // Labels placed by coordinates are not resized by a layout, so a longer translation would be
    // cut off. The search is recursive and reaches the labels inside the tabs too.
    for (QLabel *label : findChildren<QLabel *>())
        label->adjustSize();
}
