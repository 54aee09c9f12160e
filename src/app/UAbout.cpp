/*
 * Shows the program's name, codes and version beside the logo, with a link to the maker's page.
 * The constructor only sets name and title; buildControls makes the controls, and FormShow fills
 * in the texts at each show. FormShow uses Image2 and the labels unchecked, so buildControls must
 * have run before it.
 */
#include "app/UAbout.h"

#include "app/Icons.h"
#include "base/UComon.h"
#include "widgets/ClickLabel.h"
#include "widgets/LbButton.h"
#include "widgets/WindowPlacement.h"

#include <QUrl>

TFAbout::TFAbout(UComon &state, Services &services, QWidget *parent)
    : LateBuiltDialog(parent, kFixedDialogFlags), m_state(state), m_services(services) {
    setObjectName(QStringLiteral("FAbout"));
    setWindowTitle(QStringLiteral("About..."));
}

// The controls are built when the dialog is first shown.
void TFAbout::buildControls() {
    Image2 = new ClickLabel(this, QStringLiteral("Image2"));
    // Scaled contents fit the 162-pixel logo of FormShow into these 81 pixels, half its size.
    Image2->setGeometry(32, 24, 81, 81);
    Image2->setScaledContents(true);
    connect(Image2, &ClickLabel::clicked, this, &TFAbout::Label4Click);

    QLabel *label1 = addLabel("Label1", 128, 24, QStringLiteral("Software Velmoran "));
    QFont bold = label1->font();
    bold.setBold(true);
    bold.setPixelSize(13);
    label1->setFont(bold);
    label1->adjustSize();
    // Created empty and kept in a member, as are Label9, Label10 and Label12, because FormShow
    // sets their texts.
    Label2 = addLabel("Label2", 128, 39, QString());
    addLabel("Label6", 128, 62, QStringLiteral("Software Code : "));
    Label9 = addLabel("Label9", 240, 62, QString());
    addLabel("Label3", 128, 77, QStringLiteral("Version :"));
    Label10 = addLabel("Label10", 240, 77, QString());
    addLabel("Label8", 128, 93, QStringLiteral("Document Code :"));
    Label12 = addLabel("Label12", 240, 93, QString());

    auto *label4 = new ClickLabel(this, QStringLiteral("Label4"));
    label4->move(297, 131);
    // Shows just the host of the address; the click opens the homePageUrl of the state.
    label4->setText(QUrl(UComon::Maker_Site).host());
    QPalette blue = label4->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    label4->setPalette(blue);
    QFont underlined = label4->font();
    underlined.setUnderline(true);
    label4->setFont(underlined);
    label4->adjustSize();
    connect(label4, &ClickLabel::clicked, this, &TFAbout::Label4Click);

    auto *ok = new LbButton(this, QStringLiteral("LbButton1"));
    ok->setGeometry(32, 115, 81, 22);
    ok->setText(QStringLiteral("OK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

// The dialog owns the label as its parent. Callers that change its text or font later must call
// adjustSize again, since it is sized here for the text given.
QLabel *TFAbout::addLabel(const char *name, int left, int top, const QString &text) {
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    label->setText(text);
    label->adjustSize();
    return label;
}

void TFAbout::FormShow() {
    // The logo is drawn when it is first seen, not with every start of the program.
    if (Image2->pixmap().isNull())
        Image2->setPixmap(makeLogo(162));
    Label2->setText(UComon::SW_Description);
    Label9->setText(UComon::SW_Code);
    Label10->setText(UComon::SW_Version);
    Label12->setText(UComon::Document_Code);
    for (QLabel *label : {Label2, Label9, Label10, Label12})
        label->adjustSize();
    setFixedSize(406, 148);
    centreOnScreen(this);
}

void TFAbout::showEvent(QShowEvent *event) {
    // Runs first so that texts, size and position are set before the dialog appears.
    FormShow();
    QDialog::showEvent(event);
}

void TFAbout::Label4Click() {
    m_services.urls->open(m_state.homePageUrl());
}
