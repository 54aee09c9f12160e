#pragma once

#include "base/Services.h"
#include "comm/ParGenCheck.h"
#include "comm/ParGenSettings.h"
#include "widgets/LateBuiltDialog.h"

#include <array>

class LbButton;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class UComon;

// Set Communication: edits the EtherNet/IP and DeviceNet parameters of the
// active configuration and saves them to its parameter file.
class TFParGen : public LateBuiltDialog {
    Q_OBJECT
public:
    TFParGen(UComon &state, Services &services, QWidget *parent);

    void Set_Lang();
    bool Controllo_Dati();
    void Move_GroupBoxs();
    void FormActivate();

    // The box is expanded; kept from one opening to the next.
    bool GB_EtherNetIP_Visible = true;
    bool GB_DeviceNet_Slave_Visible = true;
    // The user changed a control since the dialog was loaded.
    bool Is_Change = false;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void Btn_OKClick();
    void Btn_CancelClick();
    bool mayDiscard();
    QLineEdit *faultField(const ParGenFault &fault) const;
    void focusFault(const ParGenFault &fault);
    void On_Change();
    void On_Click();
    bool KeyPress(QLineEdit *field);
    ParGenSettings readControls() const;
    void showValues(const ParGenSettings &values);
    void buildControls() override;

    // The controls, their places and texts and the boxes' collapse (UParGenLayout.cpp).
    void createControls();
    void createEtherNetIP();
    void createDeviceNet();
    void createButtons();
    void Collapse_Expand_Creation();
    void Btn_GB_Collapse();
    void Btn_GB_Expande();
    void setBoxExpanded(QGroupBox *box, bool expanded);
    void moveFocusOutOf(const QGroupBox *box);
    QLineEdit *addEdit(QWidget *parent, const QString &name, int left, int top, int width);
    QLabel *addLabel(QWidget *parent, const QString &name, int left, int top);
    LbButton *addBoxButton(QGroupBox *box, const QString &name, bool collapse);

    UComon &m_state;
    Services &m_services;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QGroupBox *GB_EtherNetIP = nullptr;
    QLabel *L_EtherNetIP_IP = nullptr;
    QLabel *L_EtherNetIP_SM = nullptr;
    QLabel *L_EtherNetIP_Port = nullptr;
    QLabel *L_EtherNetIP_NumIn = nullptr;
    QLabel *L_EtherNetIP_NumOut = nullptr;
    std::array<QLineEdit *, 4> E_IP{};
    std::array<QLineEdit *, 4> E_SM{};
    std::array<QLineEdit *, 4> E_GAT{};
    QCheckBox *CB_EN_GAT = nullptr;
    QLineEdit *E_PORT = nullptr;
    QLineEdit *E_NB_Input = nullptr;
    QLineEdit *E_NB_Output = nullptr;
    LbButton *Btn_EtherNetIP_Collapse = nullptr;
    LbButton *Btn_EtherNetIP_Expande = nullptr;
    QGroupBox *GB_DNET_Slave = nullptr;
    QLabel *L_DNS_IDDev = nullptr;
    QLabel *L_DNS_Baud = nullptr;
    QLineEdit *E_ID_DNET_Slave = nullptr;
    QComboBox *CB_Baud_DNET_Slave = nullptr;
    LbButton *Btn_DeviceNet_Slave_Collapse = nullptr;
    LbButton *Btn_DeviceNet_Slave_Expande = nullptr;
    LbButton *Btn_OK = nullptr;
    LbButton *Btn_Cancel = nullptr;
    // The twelve octet fields in the order the dot key walks them.
    std::array<QLineEdit *, 12> m_octetChain{};
};
