#include "app/UVelmoraneFirmWare.h"

#include "app/Icons.h"
#include "app/SettingsFile.h"
#include "app/UAbout.h"
#include "app/WindowPlan.h"
#include "base/ErrorDisplay.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "comm/UParGen.h"
#include "descriptors/DescriptorActions.h"
#include "editors/EditorFrame.h"
#include "editors/HiddenButtons.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "options/UAdvanceFunctions.h"
#include "options/USoftOptions.h"
#include "options/VersionCheck.h"
#include "projects/UNew_Project.h"
#include "projects/UOpenConf.h"
#include "updatewizard/UBootTCP.h"
#include "widgets/ClickLabel.h"
#include "widgets/LbButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QUrl>

namespace {

const QColor kGrey(128, 128, 128);

// The entries of the background menu: object name, text index, what it writes.
struct BackgroundEntry {
    const char *objectName;
    int text;
    ConverterExport kind;
};
constexpr BackgroundEntry kBackgroundEntries[] = {
    {"Act_Export_EIP_EDS", 61, ConverterExport::EtherNetIpEds},
    {"Act_Export_DNET_EDS", 62, ConverterExport::DeviceNetEds},
    {"Act_Commissioning_Sheet", 63, ConverterExport::CommissioningSheet},
};

constexpr int kDescriptionTop = 42;
constexpr int kStepTop[] = {128, 172, 216, 260, 304, 348, 392, 436, 480};
constexpr int kStepText[] = {1, 2, 3, 4, 5, 6, 7, 8, 60};
static_assert(std::size(kStepText) == std::size(kStepTop));
// A hidden button added past the last step's row would have no place.
static_assert(HiddenButtons::First_Row + HiddenButtons::Rows <= std::size(kStepTop));

void setFont(QWidget *w, int pixelSize, bool bold, const QColor *colour = nullptr) {
    QFont font = w->font();
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    w->setFont(font);
    if (colour) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, *colour);
        w->setPalette(palette);
    }
}

} // namespace

TFVelmoraneFirmWare::TFVelmoraneFirmWare(UComon &state, Services &services, TWindows &windows)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      m_state(state), m_services(services), m_windows(windows) {
    setObjectName(QStringLiteral("FVelmoraneFirmWare"));
    FormCreate();
}

void TFVelmoraneFirmWare::FormCreate() {
    m_state.Text_Table.clear();
    layoutControls();
    m_state.createFolders();
    m_state.Name_Project.clear();
    SettingsFile::load(m_state);
    applyTimerRule();
    setWindowTitle(UComon::Window_Title);
    L_SW_Code->setText(UComon::SW_Code);
    L_SW_Desc->setText(UComon::SW_Description);
    layoutTitleLines(L_SW_Code, L_SW_Desc, kDescriptionTop);
    Load_Language(m_state);
    m_state.settleActiveProject();
    Set_Lang();
    Set_Files();
    m_state.Row_Clipboard.clear();
}

LbButton *TFVelmoraneFirmWare::addButton(const char *name, int left, int top, int width, int height) {
    auto *button = new LbButton(this, QLatin1String(name));
    button->setGeometry(left, top, width, height);
    button->setIconSize(QSize(24, 24));
    connect(button, &QPushButton::clicked, this, &TFVelmoraneFirmWare::Btn_Click);
    return button;
}

QLabel *TFVelmoraneFirmWare::addLabel(const char *name, int left, int top) {
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    return label;
}

void TFVelmoraneFirmWare::layoutControls() {
    applyWindowStyle(this);

    L_SW_Code = addLabel("L_SW_Code", 16, 8);
    ::setFont(L_SW_Code, 32, false, &kGrey);
    L_SW_Desc = addLabel("L_SW_Desc", 16, kDescriptionTop);
    ::setFont(L_SW_Desc, 0, true, &kGrey);
    L_Begin = addLabel("L_Begin", 16, 84);
    ::setFont(L_Begin, 0, true, &kGrey);
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(80, 70, 348, 36);
    Shape2->setFrameShape(QFrame::Box);
    Shape2->setFrameShadow(QFrame::Plain);
    QPalette silver = Shape2->palette();
    silver.setColor(QPalette::WindowText, QColor(192, 192, 192));
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    Shape2->setPalette(silver);
    L_Name_Conf = addLabel("L_Name_Conf", 87, 75);
    L_Name_Conf_L2 = addLabel("L_Name_Conf_L2", 87, 88);
    LL_Update = addLabel("LL_Update", 208, 19);
    LL_Update->resize(294, 17);
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Update->setOpenExternalLinks(false);
    connect(LL_Update, &QLabel::linkActivated, this, &TFVelmoraneFirmWare::LL_UpdateLinkClick);
    LL_Update->hide();

    for (int i = 0; i < 9; ++i) {
        L_Step[i] = addLabel(QStringLiteral("L_Step_%1").arg(i + 1).toLatin1().constData(), 16, kStepTop[i]);
        ::setFont(L_Step[i], 0, true);
        L_Step[i]->setVisible(i < 3);
    }
    createButtons();

    L_Quellnet = new ClickLabel(this, QStringLiteral("L_Quellnet"));
    L_Quellnet->move(565, L_Step[2]->y());
    L_Quellnet->setText(QUrl(UComon::Maker_Site).host());
    ::setFont(L_Quellnet, 0, true, &kGrey);
    connect(L_Quellnet, &ClickLabel::clicked, this, &TFVelmoraneFirmWare::L_QuellnetClick);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(10, Btn_CreateBin->y() + 51, 674, 1);
    Shape1->setPalette(silver);
    Shape1->setAutoFillBackground(true);

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    Timer_Update->setInterval(60000);
    connect(Timer_Update, &QTimer::timeout, this, &TFVelmoraneFirmWare::Timer_UpdateTimer);

    setFixedSize(694, Btn_CreateBin->y() + 152);
    createBackgroundMenu();
}

void TFVelmoraneFirmWare::createBackgroundMenu() {
    m_backgroundMenu = new QMenu(this);
    m_backgroundMenu->setObjectName(QStringLiteral("PM_Background"));
    for (const BackgroundEntry &e : kBackgroundEntries) {
        QAction *action = m_backgroundMenu->addAction(QString());
        action->setObjectName(QLatin1String(e.objectName));
        const ConverterExport kind = e.kind;
        connect(action, &QAction::triggered, this, [this, kind] { exportConverter(kind); });
    }
    // A right click on a control that has no menu of its own reaches the window too.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_backgroundMenu->popup(mapToGlobal(at)); });
}

void TFVelmoraneFirmWare::createButtons() {
    Btn_Info = addButton("Btn_Info", 516, 8, 50, 50);
    Btn_Info->setIcon(makeIcon(IconKind::Info));
    Btn_Opz = addButton("Btn_Opz", 574, 8, 50, 50);
    Btn_Opz->setIcon(makeIcon(IconKind::Options));
    Btn_Close = addButton("Btn_Close", 632, 8, 50, 50);
    Btn_Close->setIcon(makeIcon(IconKind::Close));
    for (LbButton *b : {Btn_Info, Btn_Opz, Btn_Close})
        b->setIconSize(QSize(32, 32));
    Btn_New = addButton("Btn_New", 80, 112, 170, 36);
    Btn_New->setIcon(makeIcon(IconKind::New));
    Btn_Open = addButton("Btn_Open", 258, 112, 170, 36);
    Btn_Open->setIcon(makeIcon(IconKind::Open));
    Btn_Prm_Gen = addButton("Btn_Prm_Gen", 80, 156, 170, 36);
    Btn_Prm_Gen->setIcon(makeIcon(IconKind::Parameters));
    Btn_CreateBin = addButton("Btn_CreateBin", 80, 200, 170, 36);
    Btn_CreateBin->setIcon(makeIcon(IconKind::Update));
    // The sibling models lay these out on the rows of steps 4 to 9.
    int i = 0;
    // One drawing serves every hidden button: they share the picture.
    const QIcon table = makeIcon(IconKind::Table);
    for (const WindowPlan::HiddenButton &e : WindowPlan::hiddenButtons()) {
        const int column = i % HiddenButtons::Per_Row;
        const int row = HiddenButtons::First_Row + i / HiddenButtons::Per_Row;
        LbButton *b = addButton(e.objectName.toLatin1().constData(), 80 + 178 * column, kStepTop[row] - 16, 170, 36);
        b->setIcon(table);
        b->hide();
        m_editorButtons.append(b);
        ++i;
    }
}

void TFVelmoraneFirmWare::Set_Lang() {
    L_Begin->setText(m_state.T(0));
    for (int i = 0; i < 9; ++i)
        L_Step[i]->setText(m_state.T(kStepText[i]));
    Btn_Info->setToolTip(m_state.T(12));
    Btn_Opz->setToolTip(m_state.T(13));
    Btn_Close->setToolTip(m_state.T(14));
    Btn_New->setText(m_state.T(15));
    Btn_Open->setText(m_state.T(16));
    Btn_Prm_Gen->setText(m_state.T(20));
    Btn_CreateBin->setText(m_state.T(17));
    Btn_New->setToolTip(m_state.T(30));
    Btn_Open->setToolTip(m_state.T(31));
    Btn_Prm_Gen->setToolTip(m_state.T(32));
    Btn_CreateBin->setToolTip(m_state.T(33));
    const QList<WindowPlan::HiddenButton> &hidden = WindowPlan::hiddenButtons();
    for (qsizetype i = 0; i < m_editorButtons.size(); ++i) {
        m_editorButtons[i]->setText(m_state.T(hidden[i].caption));
        m_editorButtons[i]->setToolTip(m_state.T(hidden[i].hint));
    }
    const QList<QAction *> actions = m_backgroundMenu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i)
        actions[i]->setText(m_state.T(kBackgroundEntries[i].text));
    showConfigurationLines();
    // A hidden label that was never sized is sized when it is first shown.
    for (QLabel *label : findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label != LL_Update && (!label->isHidden() || label->testAttribute(Qt::WA_Resized)))
            label->adjustSize();
}

void TFVelmoraneFirmWare::showConfigurationLines() {
    const bool active = !m_state.Name_Project.isEmpty();
    L_Name_Conf->setText(m_state.T(active ? 11 : 9));
    L_Name_Conf_L2->setText(active ? m_state.Name_Project : m_state.T(10));
    L_Name_Conf->adjustSize();
    L_Name_Conf_L2->adjustSize();
}

void TFVelmoraneFirmWare::Change_Language() {
    for (const QString &name : WindowPlan::relabelOrder()) {
        if (name == QLatin1String("TFVelmoraneFirmWare"))
            Set_Lang();
        else if (EditorFrame *editor = m_windows.editor(name))
            editor->Set_Lang();
        else
            WindowPlan::relabel(name, m_windows);
    }
}

void TFVelmoraneFirmWare::Set_Files() {
    m_state.Set_Files();
}

void TFVelmoraneFirmWare::Create_New_Project() {
    // On OK the dialog has already made the configuration active and derived its files.
    if (m_windows.FNew_Project && m_windows.FNew_Project->exec() == QDialog::Accepted)
        showConfigurationLines();
}

void TFVelmoraneFirmWare::Open_Project() {
    if (!m_windows.FOpenConf || m_windows.FOpenConf->exec() != QDialog::Accepted)
        return;
    // An empty choice leaves no configuration active.
    m_state.setActiveProject(m_windows.FOpenConf->Name_Conf);
    showConfigurationLines();
    Set_Files();
}

void TFVelmoraneFirmWare::openAdvanceFunctions() {
    if (m_windows.FAdvanceFunctions)
        m_windows.FAdvanceFunctions->exec();
}

void TFVelmoraneFirmWare::applyTimerRule() {
    // A running timer keeps its count; only a stopped one starts afresh.
    if (m_state.enable_internet && m_state.enable_update) {
        if (!Timer_Update->isActive())
            Timer_Update->start();
    } else {
        Timer_Update->stop();
    }
}

void TFVelmoraneFirmWare::Save_Setting() {
    SettingsFile::save(m_state);
}

void TFVelmoraneFirmWare::Btn_Click() {
    QObject *button = sender();
    runGuarded(*m_services.messages, [&] { dispatch(button); });
}

void TFVelmoraneFirmWare::dispatch(QObject *sender) {
    if (sender == Btn_New) {
        Create_New_Project();
        return;
    }
    if (sender == Btn_Open) {
        Open_Project();
        return;
    }
    if (sender == Btn_Close) {
        close();
        return;
    }
    if (sender == Btn_Info) {
        if (m_windows.FAbout)
            m_windows.FAbout->exec();
        return;
    }
    if (sender == Btn_Opz) {
        if (m_windows.FSoftOptions && m_windows.FSoftOptions->exec() == QDialog::Accepted) {
            Save_Setting();
            applyTimerRule();
        }
        return;
    }
    if (!m_state.hasActiveProject()) {
        m_services.messages->error(m_state.T(18));
        return;
    }
    if (sender == Btn_Prm_Gen) {
        if (m_windows.FParGen)
            m_windows.FParGen->exec();
        return;
    }
    if (dispatchEditor(sender))
        return;
    if (sender == Btn_CreateBin)
        Update_Device();
}

void TFVelmoraneFirmWare::Update_Device() {
    // The record carries nothing between compilations, so a fresh one serves each time.
    // A parse error or a failed write throws: the wizard must not offer a stale bank.bin.
    USaveBincc bin(m_state);
    bin.Compile_Configuration();
    bin.Write_Configuration_Image();
    if (m_windows.FBootTCP)
        m_windows.FBootTCP->exec();
}

bool TFVelmoraneFirmWare::dispatchEditor(QObject *sender) {
    auto *button = qobject_cast<LbButton *>(sender);
    const qsizetype i = m_editorButtons.indexOf(button);
    if (i < 0)
        return false;
    const WindowPlan::HiddenButton &hidden = WindowPlan::hiddenButtons().at(i);
    // An editor shows its own errors; its modal result is of no interest here.
    if (EditorFrame *editor = hidden.editor ? m_windows.editor(hidden.editor->windowClass) : nullptr)
        editor->exec();
    else if (hidden.writer)
        hidden.writer->run(m_state, m_services);
    return true;
}

void TFVelmoraneFirmWare::exportConverter(ConverterExport kind) {
    runGuarded(*m_services.messages, [&] {
        if (!m_state.hasActiveProject()) {
            m_services.messages->error(m_state.T(18));
            return;
        }
        // Built before asking for a name: a configuration that cannot be described says so at once.
        const QByteArray bytes = converterExportBytes(kind, m_state, m_services.wallClock->now());
        // The dialog suggests the name the commissioning sheet gives the file.
        const QDir folder(m_state.Folder_Project);
        const std::optional<QString> path = m_services.saveDialogs->savePath(
            converterExportFilter(kind), folder.filePath(converterExportFileName(kind, folder.dirName())));
        if (!path)
            return;
        writeFileAtomically(*path, bytes);
        if (kind == ConverterExport::CommissioningSheet)
            m_services.urls->open(QUrl::fromLocalFile(*path).toString());
    });
}

void TFVelmoraneFirmWare::L_QuellnetClick() {
    m_services.urls->open(m_state.homePageUrl());
}

void TFVelmoraneFirmWare::Timer_UpdateTimer() {
    // Stopped while the request blocks, so ticks never overlap.
    Timer_Update->stop();
    if (VersionCheck::Check_Version(m_services.http, UComon::Maker_Site)) {
        LL_Update->setText(VersionCheck::announcement(m_state.T(19), VersionCheck::downloadUrl(UComon::Maker_Site)));
        LL_Update->show();
    } else {
        LL_Update->hide();
    }
    Timer_Update->setInterval(7200000);
    Timer_Update->start();
}

void TFVelmoraneFirmWare::LL_UpdateLinkClick(const QString &Link) {
    m_services.urls->open(Link);
}

void TFVelmoraneFirmWare::FormClose() {
    // A settings file that cannot be written must not keep the program open.
    runGuarded(*m_services.messages, [&] { Save_Setting(); });
}

void TFVelmoraneFirmWare::closeEvent(QCloseEvent *event) {
    FormClose();
    event->accept();
}
