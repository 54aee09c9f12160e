#pragma once

#include "base/Services.h"
#include "widgets/LateBuiltDialog.h"

class LbButton;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;
class UComon;

// The Update Device wizard: the converter's address with an echo test on the
// first page, the update options and the start of the external updater on the second.
class TFBootTCP : public LateBuiltDialog {
    Q_OBJECT
public:
    TFBootTCP(UComon &state, Services &services, QWidget *parent);

    void Set_Lang();
    // Cancel, the close box and Escape: while an echo test runs, the close waits
    // for the end of its current attempt.
    void reject() override;
    static bool Valid_IP(const QString &IP, QString &ip1, QString &ip2, QString &ip3, QString &ip4);

    // Outcome of the latest echo attempt: 0 none since the test began, 1 reply, 2 no reply.
    int ping_ = 0;
    // The last ping test passed; Next requires it.
    bool Esegui_Ping = false;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void buildControls() override;
    void FormShow();
    bool E_IP1KeyPress(QKeyEvent *key);
    bool E_IP2KeyPress(QKeyEvent *key);
    bool E_IP3KeyPress(QKeyEvent *key);
    void LbButton1Click();
    void PingReply(QObject *ASender, EchoResult AReplyStatus);
    void addressEdited();
    void LbButton2Click();
    void LbButton4Click();
    void showResult(int text, const QColor &colour);
    QString addressText() const;
    QLabel *addLabel(QWidget *parent, const char *name);
    LbButton *addButton(QWidget *parent, const char *name, int width);
    QCheckBox *addCheckBox(const char *name);
    bool onOptionsPage() const;

    UComon &m_state;
    Services &m_services;
    int m_testsRunning = 0;
    bool m_closeRequested = false;

    QLabel *L_SW_Desc = nullptr;
    QLabel *L_IP_Address = nullptr;
    QLineEdit *E_IP1 = nullptr;
    QLineEdit *E_IP2 = nullptr;
    QLineEdit *E_IP3 = nullptr;
    QLineEdit *E_IP4 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *L_Ping = nullptr;
    LbButton *Btn_Ping = nullptr;
    QLabel *LPing = nullptr;
    QLabel *L_Options = nullptr;
    QLabel *L_Target = nullptr;
    QCheckBox *CB_Firmware = nullptr;
    QCheckBox *CB_Read_Firm = nullptr;
    QCheckBox *CB_Conf = nullptr;
    QCheckBox *CB_Read_Conf = nullptr;
    LbButton *Btn_Cancel = nullptr;
    LbButton *Btn_Next = nullptr;
    LbButton *Btn_Update = nullptr;
};
