/*
 * A dialog that starts with only its caption: the control pointers stay null until buildControls()
 * has run, so code reached earlier must test controlsBuilt(). An opening goes through showEvent()
 * to FormShow(), and Enter and the OK button both end in Btn_OKClick().
 */
#pragma once

#include "base/Services.h"
#include "widgets/LateBuiltDialog.h"

class LbButton;
class QFrame;
class QLabel;
class QLineEdit;
class TitlePanel;
class UComon;

// Asks for the name of a new configuration and creates its folder.
class TFNew_Project : public LateBuiltDialog {
    Q_OBJECT
public:
    TFNew_Project(UComon &state, Services &services, QWidget *parent);

    void Set_Lang();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void buildControls() override;
    void FormShow();
    void Btn_OKClick();
    void E_New_ProjKeyPress();

    UComon &m_state;
    Services &m_services;
    TitlePanel *P_Title = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *E_New_Proj = nullptr;
    QFrame *P_Bottom = nullptr;
    LbButton *Btn_OK = nullptr;
    LbButton *Btn_Cancel = nullptr;
};
