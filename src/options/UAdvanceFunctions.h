#pragma once

#include "base/Services.h"
#include "platform/DatagramSocket.h"
#include "widgets/LateBuiltDialog.h"

#include <memory>

class AdvancePolls;
class EditorGrid;
class LbButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TitlePanel;
class UComon;

// Advanced Functions: reads and writes which polls of a converter acting as a
// Modbus master are enabled, its error counters and its transparent mode, over
// UDP port 10000.
class TFAdvanceFunctions : public LateBuiltDialog {
    Q_OBJECT
public:
    TFAdvanceFunctions(UComon &state, Services &services, QWidget *parent);
    ~TFAdvanceFunctions() override;

    void Set_Lang();
    // The read command whose reply is awaited: -1 none, 0 = B0, 2 = B2, 4 = B4; 5 or 6 after B5/B6.
    int Last_CMD = -1;

    void Btn_ExitClick();
    void Btn_Read_StatusClick();
    void Btn_Write_StatusClick();
    void Btn_CopyClick();
    void Btn_Read_ErrorsClick();
    void Btn_Read_Status_Transparent_ModeClick();
    void Btn_Write_Status_Transparent_ModeClick();
    void Btn_B5_WriteClick();
    void Btn_B6_WriteClick();
    // One received datagram, decoded by Last_CMD.
    void IdUDPS1UDPRead(const QByteArray &datagram);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // What the transparent mode shows before its read is answered.
    static inline const QString kNoStatus = QStringLiteral("--");

    void FormCreate();
    void FormShow();
    void FormClose();
    void showDescriptions(bool fromFile);
    void createAddressPanel(QWidget *panel);
    QWidget *createStatusTab();
    QWidget *createErrorsTab();
    QWidget *createTransparentTab();
    QWidget *createCommandsTab();
    LbButton *addButton(QWidget *parent, const char *name);
    QLabel *addLabel(QWidget *parent, const char *name, int left, int top);
    QComboBox *addChoice(QWidget *parent, const char *name, int left, int top);
    void receive();
    void send(const QByteArray &datagram);
    void buildControls() override;

    // The controls, their places and texts (UAdvanceFunctionsLayout.cpp).
    void createControls();
    void createPages();
    void applyTexts();

    UComon &m_state;
    Services &m_services;
    // The grids' cells, made with the controls.
    std::unique_ptr<AdvancePolls> m_polls;
    QString m_bindError;
    // Where the last request went: its reply comes from there, whatever the field says now.
    QString m_lastTarget;

    TitlePanel *m_title = nullptr;
    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP_Address = nullptr;
    QStringList m_texts;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TS_B0B1 = nullptr;
    QWidget *TS_B2 = nullptr;
    QWidget *TS_B3B4 = nullptr;
    QWidget *TS_B5B6 = nullptr;
    LbButton *Btn_Read_Status = nullptr;
    LbButton *Btn_Write_Status = nullptr;
    LbButton *Btn_Copy = nullptr;
    EditorGrid *ACG = nullptr;
    LbButton *Btn_Read_Errors = nullptr;
    EditorGrid *ACG2 = nullptr;
    QLabel *L_RS_TransparentMode = nullptr;
    LbButton *Btn_Read_Status_Transparent_Mode = nullptr;
    QLabel *L_Status_TransparenMode = nullptr;
    QLabel *L_WS_TransparentMode = nullptr;
    QComboBox *CB_WS_TransparentMode = nullptr;
    LbButton *Btn_Write_Status_Transparent_Mode = nullptr;
    QLabel *L_Title_B5 = nullptr;
    QLabel *L_B5_IDDlave = nullptr;
    QLineEdit *E_B5_IDSlave = nullptr;
    QComboBox *CB_B5_EnableDisable = nullptr;
    LbButton *Btn_B5_Write = nullptr;
    QLabel *L_Title_B6 = nullptr;
    QLabel *L_B6_NumPoll = nullptr;
    QLineEdit *E_B6_NumPoll = nullptr;
    QComboBox *CB_B6_EnableDisable = nullptr;
    LbButton *Btn_B6_Write = nullptr;
    LbButton *Btn_Exit = nullptr;
    std::unique_ptr<DatagramSocket> IdUDPS1;
    QString m_socketError; // why no socket could be opened
};
