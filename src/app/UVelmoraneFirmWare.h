#pragma once

#include "app/TWindows.h"
#include "base/Services.h"
#include "options/SoftOptionsHost.h"

#include <QWidget>

class ClickLabel;
struct ExportRow;
class LbButton;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class UComon;

// The main window: the steps of the work as rows of buttons. Hosts Software Options.
class TFVelmoraneFirmWare : public QWidget, public ISoftOptionsHost {
    Q_OBJECT
public:
    TFVelmoraneFirmWare(UComon &state, Services &services, TWindows &windows);

    // The designed layout's step labels, most of them hidden in this model.
    static constexpr int Step_Labels = 9;
    static constexpr int Description_Top = 42;

    void Set_Lang();
    void Change_Language();
    void Save_Setting();
    void Set_Files();
    void Create_New_Project();
    void Open_Project();
    void Update_Device();
    // Applies the update-check timer rule to the current options.
    void applyTimerRule() override;
    // What Software Options asks of its host besides the timer rule.
    void relabelWindows() override { Change_Language(); }
    void openAdvanceFunctions() override;
    QTimer *updateTimer() const { return Timer_Update; }
    // The context menu of the window background: the files step's exports again.
    QMenu *backgroundMenu() const { return m_backgroundMenu; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void layoutControls();
    void createButtons();
    void Btn_Click();
    void dispatch(QObject *sender);
    bool dispatchEditor(QObject *sender);
    void L_QuellnetClick();
    void FormClose();
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick(const QString &Link);
    void showConfigurationLines();
    void createFilesStep();
    void createBackgroundMenu();
    void sayReadOnlyFolder();
    LbButton *addButton(const char *name, int left, int top, int width, int height);
    QLabel *addLabel(const char *name, int left, int top);

    UComon &m_state;
    Services &m_services;
    TWindows &m_windows;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QLabel *L_Begin = nullptr;
    QFrame *Shape1 = nullptr;
    QFrame *Shape2 = nullptr;
    QLabel *L_Name_Conf = nullptr;
    QLabel *L_Name_Conf_L2 = nullptr;
    QLabel *LL_Update = nullptr;
    ClickLabel *L_Quellnet = nullptr;
    QLabel *L_Step[Step_Labels] = {};
    LbButton *Btn_Info = nullptr;
    LbButton *Btn_Opz = nullptr;
    LbButton *Btn_Close = nullptr;
    LbButton *Btn_New = nullptr;
    LbButton *Btn_Open = nullptr;
    LbButton *Btn_Prm_Gen = nullptr;
    LbButton *Btn_CreateBin = nullptr;
    QList<LbButton *> m_editorButtons;
    // The files step: its label, its buttons and the export each one runs.
    QLabel *L_Files_Step = nullptr;
    QList<LbButton *> m_fileButtons;
    QList<const ExportRow *> m_fileRows;
    QTimer *Timer_Update = nullptr;
    QMenu *m_backgroundMenu = nullptr;
};
