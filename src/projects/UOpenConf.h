#pragma once

#include "base/Services.h"
#include "widgets/LateBuiltDialog.h"

#include <QStringList>

class LbButton;
class QFrame;
class QLabel;
class QListWidget;
class TitlePanel;
class UComon;

// Lists the configurations under PROJECTS and lets the user choose one.
class TFOpenConf : public LateBuiltDialog {
    Q_OBJECT
public:
    TFOpenConf(UComon &state, Services &services, QWidget *parent);

    void Set_Lang();
    void Load_Existing_Configuration();
    int Search_Open_Conf(const QString &name) const;

    // Configuration folder names, sorted as ProjectFolders lists them.
    QStringList SL;
    // The name chosen in the dialog; empty when none.
    QString Name_Conf;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void buildControls() override;
    void layoutControls();
    void FormShow();
    void ListBox1Click();
    void Btn_OKClick();

    UComon &m_state;
    Services &m_services;
    TitlePanel *P_Title = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QFrame *P_Bottom = nullptr;
    LbButton *Btn_OK = nullptr;
    LbButton *Btn_Cancel = nullptr;
};
