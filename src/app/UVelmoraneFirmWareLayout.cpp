// The main window's controls and where they stand.
#include "app/Icons.h"
#include "app/UVelmoraneFirmWare.h"
#include "app/WindowPlan.h"
#include "base/UComon.h"
#include "descriptors/ConverterExports.h"
#include "descriptors/DescriptorActions.h"
#include "editors/HiddenButtons.h"
#include "widgets/ClickLabel.h"
#include "widgets/LbButton.h"
#include "widgets/WindowPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QUrl>

namespace {

const QColor kGrey(128, 128, 128);

constexpr int kStepTop[] = {128, 172, 216, 260, 304, 348, 392, 436, 480};
static_assert(std::size(kStepTop) == TFVelmoraneFirmWare::Step_Labels);
// A hidden button added past the last step's row would have no place.
static_assert(HiddenButtons::First_Row + HiddenButtons::Rows <= std::size(kStepTop));
// The files step lies below the separator, which stays where the three steps above put it.
constexpr int kFilesStepTop = kStepTop[HiddenButtons::First_Row];

void setFont(QWidget *w, int pixelSize, bool bold, const QColor *colour = nullptr) {
    QFont font = w->font();
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    w->setFont(font);
    if (colour) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::WindowText, *colour);
        w->setPalette(palette);
    }
}

} // namespace

LbButton *TFVelmoraneFirmWare::addButton(const char *name, int left, int top, int width, int height) {
    auto *button = new LbButton(this, QLatin1String(name));
    button->setGeometry(left, top, width, height);
    button->setIconSize(QSize(24, 24));
    connect(button, &QPushButton::clicked, this, &TFVelmoraneFirmWare::Btn_Click);
    return button;
}

QLabel *TFVelmoraneFirmWare::addLabel(const char *name, int left, int top) {
    auto *label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->move(left, top);
    return label;
}

void TFVelmoraneFirmWare::layoutControls() {
    applyWindowStyle(this);

    L_SW_Code = addLabel("L_SW_Code", 16, 8);
    ::setFont(L_SW_Code, 32, false, &kGrey);
    L_SW_Desc = addLabel("L_SW_Desc", 16, Description_Top);
    ::setFont(L_SW_Desc, 0, true, &kGrey);
    L_Begin = addLabel("L_Begin", 16, 84);
    ::setFont(L_Begin, 0, true, &kGrey);
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setGeometry(80, 70, 348, 36);
    Shape2->setFrameShape(QFrame::Box);
    Shape2->setFrameShadow(QFrame::Plain);
    QPalette silver = Shape2->palette();
    silver.setColor(QPalette::WindowText, QColor(192, 192, 192));
    silver.setColor(QPalette::Window, QColor(192, 192, 192));
    Shape2->setPalette(silver);
    L_Name_Conf = addLabel("L_Name_Conf", 87, 75);
    L_Name_Conf_L2 = addLabel("L_Name_Conf_L2", 87, 88);
    LL_Update = addLabel("LL_Update", 208, 19);
    LL_Update->resize(294, 17);
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LL_Update->setOpenExternalLinks(false);
    connect(LL_Update, &QLabel::linkActivated, this, &TFVelmoraneFirmWare::LL_UpdateLinkClick);
    LL_Update->hide();

    for (int i = 0; i < Step_Labels; ++i) {
        L_Step[i] = addLabel(QStringLiteral("L_Step_%1").arg(i + 1).toLatin1().constData(), 16, kStepTop[i]);
        ::setFont(L_Step[i], 0, true);
        L_Step[i]->setVisible(i < 3);
    }
    createButtons();

    L_Quellnet = new ClickLabel(this, QStringLiteral("L_Quellnet"));
    L_Quellnet->move(565, L_Step[2]->y());
    L_Quellnet->setText(QUrl(UComon::Maker_Site).host());
    ::setFont(L_Quellnet, 0, true, &kGrey);
    connect(L_Quellnet, &ClickLabel::clicked, this, &TFVelmoraneFirmWare::L_QuellnetClick);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(10, Btn_CreateBin->y() + 51, 674, 1);
    Shape1->setPalette(silver);
    Shape1->setAutoFillBackground(true);

    Timer_Update = new QTimer(this);
    Timer_Update->setObjectName(QStringLiteral("Timer_Update"));
    Timer_Update->setInterval(60000);
    connect(Timer_Update, &QTimer::timeout, this, &TFVelmoraneFirmWare::Timer_UpdateTimer);

    setFixedSize(694, Btn_CreateBin->y() + 152);
    createFilesStep();
    createBackgroundMenu();
}

void TFVelmoraneFirmWare::createFilesStep() {
    L_Files_Step = addLabel("L_Files_Step", 16, kFilesStepTop);
    ::setFont(L_Files_Step, 0, true);
    const QIcon file = makeIcon(IconKind::Document);
    for (const ExportRow &row : exportRows()) {
        if (row.place != ExportPlace::FilesStep)
            continue;
        LbButton *b = addButton(row.objectName, 80 + 178 * int(m_fileButtons.size()), kFilesStepTop + 20, 170, 36);
        b->setIcon(file);
        m_fileButtons.append(b);
        m_fileRows.append(&row);
    }
}

void TFVelmoraneFirmWare::createBackgroundMenu() {
    m_backgroundMenu = new QMenu(this);
    m_backgroundMenu->setObjectName(QStringLiteral("PM_Background"));
    for (const ExportRow &row : exportRows()) {
        if (!row.menuAction)
            continue;
        QAction *action = m_backgroundMenu->addAction(QString());
        action->setObjectName(QLatin1String(row.menuAction));
        action->setData(row.menuText);
        connect(action, &QAction::triggered, this, [this, &row] { runExport(row, m_state, m_services); });
    }
    // A right click on a control that has no menu of its own reaches the window too.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_backgroundMenu->popup(mapToGlobal(at)); });
}

void TFVelmoraneFirmWare::createButtons() {
    Btn_Info = addButton("Btn_Info", 516, 8, 50, 50);
    Btn_Info->setIcon(makeIcon(IconKind::Info));
    Btn_Opz = addButton("Btn_Opz", 574, 8, 50, 50);
    Btn_Opz->setIcon(makeIcon(IconKind::Options));
    Btn_Close = addButton("Btn_Close", 632, 8, 50, 50);
    Btn_Close->setIcon(makeIcon(IconKind::Close));
    for (LbButton *b : {Btn_Info, Btn_Opz, Btn_Close})
        b->setIconSize(QSize(32, 32));
    Btn_New = addButton("Btn_New", 80, 112, 170, 36);
    Btn_New->setIcon(makeIcon(IconKind::New));
    Btn_Open = addButton("Btn_Open", 258, 112, 170, 36);
    Btn_Open->setIcon(makeIcon(IconKind::Open));
    Btn_Prm_Gen = addButton("Btn_Prm_Gen", 80, 156, 170, 36);
    Btn_Prm_Gen->setIcon(makeIcon(IconKind::Parameters));
    Btn_CreateBin = addButton("Btn_CreateBin", 80, 200, 170, 36);
    Btn_CreateBin->setIcon(makeIcon(IconKind::Update));
    // The sibling models lay these out on the rows of steps 4 to 9.
    int i = 0;
    // One drawing serves every hidden button: they share the picture.
    const QIcon table = makeIcon(IconKind::Table);
    for (const WindowPlan::HiddenButton &e : WindowPlan::hiddenButtons()) {
        const int column = i % HiddenButtons::Per_Row;
        const int row = HiddenButtons::First_Row + i / HiddenButtons::Per_Row;
        LbButton *b = addButton(e.objectName.toLatin1().constData(), 80 + 178 * column, kStepTop[row] - 16, 170, 36);
        b->setIcon(table);
        b->hide();
        m_editorButtons.append(b);
        ++i;
    }
}
