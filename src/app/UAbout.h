/*
 * Declares a dialog that builds its controls late and opens the maker's page on a click.
 */
#pragma once

#include "base/Services.h"
#include "widgets/LateBuiltDialog.h"

class ClickLabel;
class QLabel;
class UComon;

// The About dialog; its texts are fixed, not taken from the text table.
class TFAbout : public LateBuiltDialog {
    Q_OBJECT
public:
    TFAbout(UComon &state, Services &services, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls() override;
    void FormShow();
    void Label4Click();
    QLabel *addLabel(const char *name, int left, int top, const QString &text);

    // Held by reference, so both must outlive the dialog.
    UComon &m_state;
    Services &m_services;
    // Null until buildControls runs; the dialog owns them as child widgets.
    ClickLabel *Image2 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label12 = nullptr;
};
