#include "app/UVelmoraneFirmWare.h"

#include "app/UAbout.h"
#include "app/WindowPlan.h"
#include "base/ErrorDisplay.h"
#include "base/SettingsFile.h"
#include "base/UComon.h"
#include "comm/UParGen.h"
#include "descriptors/ConverterExports.h"
#include "descriptors/DescriptorActions.h"
#include "editors/EditorFrame.h"
#include "image/USaveBincc.h"
#include "lang/ULanguage.h"
#include "options/UAdvanceFunctions.h"
#include "options/USoftOptions.h"
#include "options/VersionCheck.h"
#include "projects/ProjectFolders.h"
#include "projects/UNew_Project.h"
#include "projects/UOpenConf.h"
#include "updatewizard/UBootTCP.h"
#include "widgets/LbButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTimer>

namespace {

constexpr int kStepText[] = {1, 2, 3, 4, 5, 6, 7, 8, 60};
static_assert(std::size(kStepText) == TFVelmoraneFirmWare::Step_Labels);
constexpr int kFilesStepText = 64;
constexpr int kNoParGenText = 74;
constexpr int kReadOnlyFolderText = 75;

} // namespace

// The window plan builds this window first, so FormCreate may use m_state and its own controls but
// must not count on any dialog in m_windows.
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
    layoutTitleLines(L_SW_Code, L_SW_Desc, Description_Top);
    Load_Language(m_state);
    m_state.settleActiveProject();
    Set_Lang();
    Set_Files();
    m_state.Row_Clipboard.clear();
    sayReadOnlyFolder();
}

void TFVelmoraneFirmWare::sayReadOnlyFolder() {
    if (!m_services.folders)
        return;
    if (const std::optional<QString> folder = ProjectFolders::readOnlyFolder(m_state, *m_services.folders))
        m_services.messages->error(m_state.T(kReadOnlyFolderText).arg(QDir::toNativeSeparators(*folder)));
}

void TFVelmoraneFirmWare::Set_Lang() {
    L_Begin->setText(m_state.T(0));
    for (int i = 0; i < Step_Labels; ++i)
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
    L_Files_Step->setText(m_state.T(kFilesStepText));
    for (qsizetype i = 0; i < m_fileButtons.size(); ++i) {
        m_fileButtons[i]->setText(m_state.T(m_fileRows[i]->caption));
        m_fileButtons[i]->setToolTip(m_state.T(m_fileRows[i]->hint));
    }
    // Each entry carries its text index.
    for (QAction *action : m_backgroundMenu->actions())
        action->setText(m_state.T(action->data().toInt()));
    showConfigurationLines();
    // A hidden label that was never sized is sized when it is first shown.
    for (QLabel *label : findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label != LL_Update && (!label->isHidden() || label->testAttribute(Qt::WA_Resized)))
            label->adjustSize();
}

// An empty Name_Project means that no configuration is active. Texts 9 and 10 are then shown
// instead of text 11 and the name. Both labels are resized, since names and translations differ in
// length.
void TFVelmoraneFirmWare::showConfigurationLines() {
    const bool active = !m_state.Name_Project.isEmpty();
    L_Name_Conf->setText(m_state.T(active ? 11 : 9));
    L_Name_Conf_L2->setText(active ? m_state.Name_Project : m_state.T(10));
    L_Name_Conf->adjustSize();
    L_Name_Conf_L2->adjustSize();
}

// A name that is neither this window nor an editor found in m_windows goes to WindowPlan::relabel,
// which ignores a class it has no entry for.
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

// Unlike Create_New_Project, this method makes the choice active itself, and must do so before the
// name is shown and the files are derived.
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

// Checks run only when both options are on. The interval is left alone, so a timer stopped after
// its first check starts again with the long interval.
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
    // sender() is valid only while the slot is being run by a signal, so the button is taken here
    // and handed on.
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
    else if (const qsizetype i = m_fileButtons.indexOf(qobject_cast<LbButton *>(sender)); i >= 0)
        runExport(*m_fileRows[i], m_state, m_services);
}

void TFVelmoraneFirmWare::Update_Device() {
    // Without the file the image would carry address 0.0.0.0, node 0 and baud 0:
    // never offered without a word. Set Communication confirmed goes on with it.
    if (!QFileInfo::exists(m_state.File_ParGen)) {
        if (!m_services.messages->question(m_state.T(kNoParGenText)) || !m_windows.FParGen ||
            m_windows.FParGen->exec() != QDialog::Accepted || !QFileInfo::exists(m_state.File_ParGen))
            return;
    }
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
        runExport(*hidden.writer, m_state, m_services);
    return true;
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
    // From the first check on, the interval is two hours (7200000 ms) instead of one minute.
    Timer_Update->setInterval(7200000);
    Timer_Update->start();
}

void TFVelmoraneFirmWare::LL_UpdateLinkClick(const QString &Link) {
    m_services.urls->open(Link);
}

// Has its own guard because closeEvent is not always reached through Btn_Click. A failed save is
// reported, and closeEvent then accepts the close all the same.
void TFVelmoraneFirmWare::FormClose() {
    // A settings file that cannot be written must not keep the program open.
    runGuarded(*m_services.messages, [&] { Save_Setting(); });
}

void TFVelmoraneFirmWare::closeEvent(QCloseEvent *event) {
    FormClose();
    event->accept();
}
