#include "options/USoftOptions.h"

#include "base/ErrorDisplay.h"
#include "base/UComon.h"
#include "lang/ULanguage.h"
#include "options/LanguageList.h"
#include "options/SoftOptionsHost.h"
#include "options/VersionCheck.h"
#include "widgets/ClickLabel.h"
#include "widgets/LbButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowPlacement.h"

#include <QBitmap>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QShowEvent>
#include <QTabWidget>

namespace {

// The tabs get the height that title and bottom panel leave: 373 - 69 - 40 = 264.
constexpr int kWidth = 509;
constexpr int kHeight = 373;
constexpr int kTitleHeight = 69;
constexpr int kBottomHeight = 40;

struct SlotPlace {
    QPoint picture;
    QPoint label;
};
// Indexed by slot and filled column by column: slots 0 to 2 on the left, 3 to 5 on the right.
// There must be an entry for each of the kSlots slots.
constexpr SlotPlace kSlotPlaces[] = {
    {{24, 40}, {80, 56}},   {{26, 94}, {80, 110}},   {{24, 148}, {80, 164}},
    {{254, 40}, {310, 56}}, {{254, 94}, {310, 110}}, {{254, 148}, {310, 164}},
};

// The colour of the bottom-left pixel is see-through, so a flag bitmap can
// give its picture any outline.
QPixmap transparentFlag(const QString &path) {
    const QImage image(path);
    // Must come before the pixel lookup: a null image has height 0, and the lookup would ask for
    // row -1.
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    // With MaskInColor the pixels that match the colour become transparent. The match covers the
    // whole picture, so that colour also vanishes inside the flag.
    pixmap.setMask(pixmap.createMaskFromColor(QColor(image.pixel(0, image.height() - 1)), Qt::MaskInColor));
    return pixmap;
}

} // namespace

TFSoftOptions::TFSoftOptions(UComon &state, Services &services, ISoftOptionsHost &host, QWidget *parent)
    : LateBuiltDialog(parent, kFixedDialogFlags), m_state(state), m_services(services), m_host(host) {
    setObjectName(QStringLiteral("FSoftOptions"));
    FormCreate();
}

// The controls are built when the dialog is first shown; until then only its
// caption follows the language.
void TFSoftOptions::FormCreate() {
    applyWindowStyle(this);
    setFixedSize(kWidth, kHeight);
    SL_Languages.clear();
    // Before the controls are built this sets the window caption and returns.
    Set_Lang();
}

void TFSoftOptions::buildControls() {
    P_Title = new TitlePanel(this, kTitleHeight);
    P_Title->codeLabel()->setText(UComon::SW_Code);

    PC_Options = new QTabWidget(this);
    PC_Options->setObjectName(QStringLiteral("PC_Options"));
    PC_Options->setGeometry(0, kTitleHeight, kWidth, kHeight - kTitleHeight - kBottomHeight);
    createLanguageTab();
    createConnectionTab();
    createSettingsTab();
    createAdvancedTab();
    createButtons();

    // This model offers no advanced functions.
    PC_Options->setTabVisible(PC_Options->indexOf(TS_AdvanceFunctions), false);
    Set_Lang();
}

// The page is created without a parent; QTabWidget::addTab takes ownership. The caption stays
// empty until Set_Lang, which finds pages by indexOf, so the order of the tabs can change without
// touching it.
QWidget *TFSoftOptions::addTab(const char *name) {
    auto *tab = new QWidget;
    tab->setObjectName(QLatin1String(name));
    PC_Options->addTab(tab, QString());
    return tab;
}

void TFSoftOptions::createLanguageTab() {
    TS_Language = addTab("TS_Language");
    L_Sel_Lang = new QLabel(TS_Language);
    L_Sel_Lang->setObjectName(QStringLiteral("L_Sel_Lang"));
    L_Sel_Lang->move(12, 11);
    QFont bold = L_Sel_Lang->font();
    bold.setBold(true);
    L_Sel_Lang->setFont(bold);
    for (int k = 0; k < kSlots; ++k) {
        I_L[k] = new ClickLabel(TS_Language, QStringLiteral("I_L%1").arg(k + 1));
        I_L[k]->setGeometry(QRect(kSlotPlaces[k].picture, QSize(48, 48)));
        L_L[k] = new ClickLabel(TS_Language, QStringLiteral("L_L%1").arg(k + 1));
        L_L[k]->move(kSlotPlaces[k].label);
        // Tab reaches the names in slot order; Space or Enter chooses one as a click does.
        L_L[k]->setKeyboardChoosable();
        for (ClickLabel *control : {I_L[k], L_L[k]})
            connect(control, &ClickLabel::clicked, this, [this, k] { LangClick(k); });
    }
    L_Page_Lang = new QLabel(TS_Language);
    L_Page_Lang->setObjectName(QStringLiteral("L_Page_Lang"));
    L_Page_Lang->move(220, 212);
    Btn_Prev = new LbButton(TS_Language, QStringLiteral("Btn_Prev"));
    Btn_Prev->setGeometry(12, 204, 110, 28);
    Btn_Next = new LbButton(TS_Language, QStringLiteral("Btn_Next"));
    Btn_Next->setGeometry(379, 205, 110, 28);
    for (LbButton *b : {Btn_Prev, Btn_Next})
        connect(b, &QPushButton::clicked, this, &TFSoftOptions::Btn_NextClick);
}

QCheckBox *TFSoftOptions::addCheckBox(QWidget *tab, const char *name, int top) {
    auto *box = new QCheckBox(tab);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(16, top, kWidth - 32, 20);
    // A tick changed by the program runs the enabling rules as well.
    connect(box, &QCheckBox::toggled, this, &TFSoftOptions::CB_En_ConClick);
    return box;
}

void TFSoftOptions::createConnectionTab() {
    TS_Con_Options = addTab("TS_Con_Options");
    CB_En_Con = addCheckBox(TS_Con_Options, "CB_En_Con", 16);
    CB_Update = addCheckBox(TS_Con_Options, "CB_Update", 44);
    Btn_Check_Update = new LbButton(TS_Con_Options, QStringLiteral("Btn_Check_Update"));
    Btn_Check_Update->setGeometry(16, 80, 220, 28);
    connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    LL_Check_Update = new QLabel(TS_Con_Options);
    LL_Check_Update->setObjectName(QStringLiteral("LL_Check_Update"));
    LL_Check_Update->setGeometry(16, 124, kWidth - 32, 20);
    // The label must accept the mouse for links to work, and with openExternalLinks off it emits
    // linkActivated instead of opening the address itself. The click then goes through the
    // program's own URL service.
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Check_Update->setOpenExternalLinks(false);
    connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);
    LL_Check_Update->hide();
}

void TFSoftOptions::createSettingsTab() {
    TS_Soft_Settings = addTab("TS_Soft_Settings");
    CB_Soft_Set_Jump_Table = addCheckBox(TS_Soft_Settings, "CB_Soft_Set_Jump_Table", 16);
    CB_DoubleClick_Auto_Size = addCheckBox(TS_Soft_Settings, "CB_DoubleClick_Auto_Size", 44);
}

void TFSoftOptions::createAdvancedTab() {
    TS_AdvanceFunctions = addTab("TS_AdvanceFunctions");
    Btn_Advance_Functions = new LbButton(TS_AdvanceFunctions, QStringLiteral("Btn_Advance_Functions"));
    Btn_Advance_Functions->setGeometry(16, 16, 240, 28);
    connect(Btn_Advance_Functions, &QPushButton::clicked, this, &TFSoftOptions::Btn_Advance_FunctionsClick);
}

void TFSoftOptions::createButtons() {
    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("P_Bottom"));
    bottom->setGeometry(0, kHeight - kBottomHeight, kWidth, kBottomHeight);
    Btn_OK = new LbButton(bottom, QStringLiteral("Btn_OK"));
    Btn_OK->setGeometry(16, 6, 110, 28);
    Btn_Cancel = new LbButton(bottom, QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setGeometry(134, 6, 110, 28);
    connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs at construction for the caption alone, and again once there are controls to label.
void TFSoftOptions::Set_Lang() {
    setWindowTitle(m_state.T(300));
    if (!controlsBuilt())
        return;
    P_Title->setDescription(m_state.T(301));
    PC_Options->setTabText(PC_Options->indexOf(TS_Language), m_state.T(302));
    PC_Options->setTabText(PC_Options->indexOf(TS_Con_Options), m_state.T(303));
    L_Sel_Lang->setText(m_state.T(304));
    L_Page_Lang->setText(m_state.T(305) + QLatin1Char('1') + m_state.T(306) + QLatin1Char('1'));
    Btn_Prev->setText(m_state.T(307));
    Btn_Next->setText(m_state.T(308));
    CB_En_Con->setText(m_state.T(309));
    CB_Update->setText(m_state.T(310));
    Btn_Check_Update->setText(m_state.T(311));
    Btn_OK->setText(m_state.T(312));
    Btn_Cancel->setText(m_state.T(313));
    PC_Options->setTabText(PC_Options->indexOf(TS_AdvanceFunctions), m_state.T(319));
    Btn_Advance_Functions->setText(m_state.T(320));
    PC_Options->setTabText(PC_Options->indexOf(TS_Soft_Settings), m_state.T(321));
    CB_Soft_Set_Jump_Table->setText(m_state.T(322));
    CB_DoubleClick_Auto_Size->setText(m_state.T(323));
    L_Sel_Lang->adjustSize();
    L_Page_Lang->adjustSize();
}

void TFSoftOptions::showEvent(QShowEvent *event) {
    // Restoring a minimised window is no new opening: the user's choices stay.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFSoftOptions::FormShow() {
    Language_In_Use = m_state.Language_Name;
    m_languageSwitched = false;
    Create_Lang_List();
    Update_CheckBox();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(m_state.enable_internet);
    CB_Update->setChecked(m_state.enable_update);
    CB_Soft_Set_Jump_Table->setChecked(m_state.enable_jump_field_tables);
    CB_DoubleClick_Auto_Size->setChecked(m_state.Double_Click_Auto_Size);
    centreOnScreen(this);
}

// Reads the folder anew and returns to page 1, as an old page number might not exist in the new
// list.
void TFSoftOptions::Create_Lang_List() {
    SL_Languages = LanguageList::listFiles(m_state.Language_Folder);
    Show_Page = 1;
    Update_Lang_Page(Show_Page);
}

// Fills the six slots from the given page. It does not check or store Num_Page; callers pass
// Show_Page, which LangClick later uses to find the entry.
void TFSoftOptions::Update_Lang_Page(int Num_Page) {
    ensureControls();
    const int count = static_cast<int>(SL_Languages.size());
    const int pages = LanguageList::pageCount(count);
    L_Sel_Lang->setText(m_state.T(304) + Language_In_Use);
    L_Sel_Lang->adjustSize();
    L_Page_Lang->setText(m_state.T(305) + QString::number(Num_Page) + m_state.T(306) + QString::number(pages));
    L_Page_Lang->adjustSize();
    // Previous is hidden on the first page and Next on the last, so a single page shows neither.
    Btn_Prev->setVisible(Num_Page != 1);
    Btn_Next->setVisible(Num_Page != pages);

    const int shown = LanguageList::slotsOnPage(count, Num_Page);
    // Visibility is set before showSlot, because showSlot hides the picture again when a language
    // has no usable flag. An entry's index is its page offset plus the slot: page 2, slot 1 gives
    // 1 * 6 + 1 = 7.
    for (int k = 0; k < kSlots; ++k) {
        // The first slot stays even on an empty page; it then shows nothing.
        const bool used = k < shown;
        I_L[k]->setVisible(used || k == 0);
        L_L[k]->setVisible(used || k == 0);
        showSlot(k, used ? SL_Languages.at((Num_Page - 1) * kSlots + k) : QString());
    }
}

void TFSoftOptions::showSlot(int slot, const QString &fileName) {
    const QString name = LanguageList::languageName(fileName);
    L_L[slot]->setText(name);
    L_L[slot]->adjustSize();
    // An empty name stops here, before the flag lookup, and leaves visibility as the caller set
    // it.
    if (fileName.isEmpty()) {
        I_L[slot]->clear();
        return;
    }
    const QString flag = LanguageList::flagPath(m_state.Language_Folder, name);
    const QPixmap picture = flag.isEmpty() ? QPixmap() : transparentFlag(flag);
    I_L[slot]->setPixmap(picture);
    // A flag that is missing or cannot be read leaves the name alone.
    I_L[slot]->setVisible(!picture.isNull());
}

// Any sender but Btn_Next counts as a step back. Both directions are bounded, so on page 3 of 3 a
// step forward leaves Show_Page at 3 and only redraws.
void TFSoftOptions::Btn_NextClick() {
    const int pages = LanguageList::pageCount(static_cast<int>(SL_Languages.size()));
    if (sender() == Btn_Next) {
        if (pages >= Show_Page + 1)
            ++Show_Page;
    } else if (Show_Page >= 2) {
        --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot) {
    // Must mirror the index used in Update_Lang_Page: page 3, slot 2 gives 2 * 6 + 2 = 14.
    const qsizetype entry = static_cast<qsizetype>(Show_Page - 1) * kSlots + slot;
    // The lone slot of an empty list stands for no language.
    if (entry < 0 || entry >= SL_Languages.size())
        return;
    const QString name = LanguageList::languageName(SL_Languages.at(entry));
    const QString question = m_state.T(316) + Language_In_Use + m_state.T(317) + name + m_state.T(318);
    if (!m_services.messages->question(question))
        return;
    runGuarded(*m_services.messages, [&] { switchLanguage(name); });
}

void TFSoftOptions::switchLanguage(const QString &name) {
    Language_In_Use = name;
    m_languageSwitched = true;
    // The program's language name changes only on OK; the table follows at once.
    const QString remembered = m_state.Language_Name;
    m_state.Language_Name = name;
    Load_Language(m_state);
    m_state.Language_Name = remembered;
    m_host.relabelWindows();
    L_Sel_Lang->setText(m_state.T(304) + Language_In_Use);
    L_Sel_Lang->adjustSize();
}

// Cancel, Escape and the close box store nothing: a language switched meanwhile
// gives way to the one the program had when the dialog opened.
void TFSoftOptions::reject() {
    if (m_languageSwitched) {
        m_languageSwitched = false;
        runGuarded(*m_services.messages, [&] {
            Load_Language(m_state);
            m_host.relabelWindows();
        });
    }
    QDialog::reject();
}

void TFSoftOptions::CB_En_ConClick() {
    Update_CheckBox();
}

// The boxes form a chain: the Internet option enables the update option, and the button needs the
// update option both enabled and ticked. With Internet off and update ticked, the tick stays but
// box and button are greyed.
void TFSoftOptions::Update_CheckBox() {
    ensureControls();
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

void TFSoftOptions::Btn_OKClick() {
    m_state.Language_Name = Language_In_Use;
    m_state.enable_internet = CB_En_Con->isChecked();
    // Stored even while disabled: the tick survives a pause of the Internet option.
    m_state.enable_update = CB_Update->isChecked();
    m_host.applyTimerRule();
    m_state.enable_jump_field_tables = CB_Soft_Set_Jump_Table->isChecked();
    m_state.Double_Click_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
    m_languageSwitched = false;
    accept();
}

bool TFSoftOptions::Check_Version() {
    // Lives until the function returns, which covers the whole blocking request.
    const WaitCursor wait;
    return VersionCheck::Check_Version(m_services.http, UComon::Maker_Site);
}

int TFSoftOptions::Conv_Version(const QString &Ver_str) {
    return VersionCheck::Conv_Version(Ver_str);
}

// A failed check and an up-to-date program give the same answer, text 315, because Check_Version
// returns false for both.
void TFSoftOptions::Btn_Check_UpdateClick() {
    if (Check_Version()) {
        // Rich text makes the anchor clickable. The other branch uses plain text, so characters in
        // a translation are not read as markup.
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(
            VersionCheck::announcement(m_state.T(314), VersionCheck::downloadUrl(UComon::Maker_Site)));
    } else {
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(m_state.T(315));
    }
    LL_Check_Update->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString &Link) {
    m_services.urls->open(Link);
}

void TFSoftOptions::Btn_Advance_FunctionsClick() {
    m_host.openAdvanceFunctions();
}
