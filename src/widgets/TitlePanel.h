#pragma once

#include <QFrame>

class QLabel;

// The panel at the top of every dialog: the software code in large grey
// letters (L_SW_Code) above a bold grey description line (L_SW_Desc).
class TitlePanel : public QFrame {
    Q_OBJECT
public:
    // Spans the parent's width at the top; height 69 unless told otherwise.
    explicit TitlePanel(QWidget *parent, int height = 69);

    void setDescription(const QString &text);
    QLabel *codeLabel() const { return L_SW_Code; }
    QLabel *descriptionLabel() const { return L_SW_Desc; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
};

// Sizes both title lines to their text and puts the description below the
// code: at descriptionTop, or lower when the face the system gives the code is
// taller than there is room for, so that the two never overlap whatever font
// stands in for the one asked for. Call it again after the code's text or
// either font changes.
void layoutTitleLines(QLabel *code, QLabel *description, int descriptionTop);
