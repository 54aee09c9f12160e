#pragma once

#include "base/Services.h"
#include "widgets/LateBuiltDialog.h"

#include <QStringList>
#include <array>

class ClickLabel;
class ISoftOptionsHost;
class LbButton;
class QCheckBox;
class QLabel;
class QTabWidget;
class TitlePanel;
class UComon;

// Software Options: language of the user interface, Internet use and the
// online version check, and two behaviours of the table editors. What it
// changes beyond itself goes through its host.
class TFSoftOptions : public LateBuiltDialog {
    Q_OBJECT
public:
    TFSoftOptions(UComon &state, Services &services, ISoftOptionsHost &host, QWidget *parent);

    void Set_Lang();
    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    void Update_CheckBox();
    bool Check_Version();
    static int Conv_Version(const QString &Ver_str);

    // The language page shown, counted from 1.
    int Show_Page = 1;
    // The language files found, with their extension, sorted.
    QStringList SL_Languages;
    // The language shown as selected; becomes the program's language on OK.
    QString Language_In_Use;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    static constexpr int kSlots = 6;

    void FormCreate();
    void buildControls() override;
    void FormShow();
    void createLanguageTab();
    void createConnectionTab();
    void createSettingsTab();
    void createAdvancedTab();
    void createButtons();
    void showSlot(int slot, const QString &fileName);
    void Btn_NextClick();
    void LangClick(int slot);
    void switchLanguage(const QString &name);
    void CB_En_ConClick();
    void Btn_OKClick();
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString &Link);
    void Btn_Advance_FunctionsClick();
    QWidget *addTab(const char *name);
    QCheckBox *addCheckBox(QWidget *tab, const char *name, int top);

    UComon &m_state;
    Services &m_services;
    ISoftOptionsHost &m_host;

    TitlePanel *P_Title = nullptr;
    QTabWidget *PC_Options = nullptr;
    QWidget *TS_Language = nullptr;
    QWidget *TS_Con_Options = nullptr;
    QWidget *TS_Soft_Settings = nullptr;
    QWidget *TS_AdvanceFunctions = nullptr;
    QLabel *L_Sel_Lang = nullptr;
    std::array<ClickLabel *, kSlots> I_L{};
    std::array<ClickLabel *, kSlots> L_L{};
    QLabel *L_Page_Lang = nullptr;
    LbButton *Btn_Prev = nullptr;
    LbButton *Btn_Next = nullptr;
    QCheckBox *CB_En_Con = nullptr;
    QCheckBox *CB_Update = nullptr;
    LbButton *Btn_Check_Update = nullptr;
    QLabel *LL_Check_Update = nullptr;
    QCheckBox *CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox *CB_DoubleClick_Auto_Size = nullptr;
    LbButton *Btn_Advance_Functions = nullptr;
    LbButton *Btn_OK = nullptr;
    LbButton *Btn_Cancel = nullptr;
    // A language was loaded during this showing and not yet stored by OK.
    bool m_languageSwitched = false;
};
