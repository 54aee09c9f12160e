#include "projects/UOpenConf.h"

#include "base/UComon.h"
#include "projects/ProjectFolders.h"
#include "widgets/LbButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowPlacement.h"

#include <QLabel>
#include <QListWidget>
#include <QShowEvent>

namespace {

constexpr int kWidth = 377;
constexpr int kHeight = 351;
constexpr int kBottomHeight = 40;
constexpr int kListTop = 94;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 100;

} // namespace

TFOpenConf::TFOpenConf(UComon &state, Services &services, QWidget *parent)
    : LateBuiltDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_state(state), m_services(services) {
    setObjectName(QStringLiteral("FOpenConf"));
    FormCreate();
}

void TFOpenConf::FormCreate() {
    applyWindowStyle(this);
    resize(kWidth, kHeight);
    // Small enough to shrink, large enough that the list and the buttons never overlap.
    setMinimumSize(2 * kButtonWidth + 3 * kMargin, kListTop + kBottomHeight + 60);
    Set_Lang();
}

// Built when the dialog is first shown; until then only its caption follows the language.
void TFOpenConf::buildControls() {
    P_Title = new TitlePanel(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(kMargin, 76);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFOpenConf::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        Name_Conf = item->text();
        Btn_OKClick();
    });

    P_Bottom = new QFrame(this);
    P_Bottom->setObjectName(QStringLiteral("P_Bottom"));
    Btn_OK = new LbButton(P_Bottom, QStringLiteral("Btn_OK"));
    Btn_Cancel = new LbButton(P_Bottom, QStringLiteral("Btn_Cancel"));
    connect(Btn_OK, &QPushButton::clicked, this, &TFOpenConf::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
    layoutControls();
}

// The list follows all four sides of the window; the buttons keep to the right.
void TFOpenConf::resizeEvent(QResizeEvent *event) {
    if (P_Title)
        layoutControls();
    QDialog::resizeEvent(event);
}

void TFOpenConf::layoutControls() {
    const int w = width();
    const int h = height();
    P_Title->resize(w, P_Title->height());
    ListBox1->setGeometry(kMargin, kListTop, w - 2 * kMargin, h - kBottomHeight - 8 - kListTop);
    P_Bottom->setGeometry(0, h - kBottomHeight, w, kBottomHeight);
    Btn_Cancel->setGeometry(w - kMargin - kButtonWidth, 6, kButtonWidth, 28);
    Btn_OK->setGeometry(Btn_Cancel->x() - 8 - kButtonWidth, 6, kButtonWidth, 28);
}

void TFOpenConf::Set_Lang() {
    setWindowTitle(m_state.T(200));
    if (!controlsBuilt())
        return;
    P_Title->setDescription(m_state.T(201));
    Label1->setText(m_state.T(202));
    Label1->adjustSize();
    Btn_OK->setText(m_state.T(203));
    Btn_Cancel->setText(m_state.T(204));
    ListBox1->setToolTip(m_state.T(205));
    Btn_OK->setToolTip(m_state.T(206));
    Btn_Cancel->setToolTip(m_state.T(207));
}

void TFOpenConf::Load_Existing_Configuration() {
    SL = ProjectFolders::listConfigurations(m_state.Projects_Folder);
}

int TFOpenConf::Search_Open_Conf(const QString &name) const {
    return ProjectFolders::searchName(SL, name);
}

void TFOpenConf::FormShow() {
    Load_Existing_Configuration();
    ListBox1->clear();
    ListBox1->addItems(SL);
    Name_Conf.clear();
    const QString current = ProjectFolders::nameOfFolder(m_state.Projects_Folder, m_state.Folder_Project);
    const int index = ProjectFolders::preselection(SL, current);
    if (index >= 0)
        ListBox1->setCurrentRow(index);
}

void TFOpenConf::showEvent(QShowEvent *event) {
    // Restoring a minimised window is no new opening: the choice stays.
    if (!event->spontaneous()) {
        FormShow();
        centreOnScreen(this);
    }
    QDialog::showEvent(event);
}

void TFOpenConf::ListBox1Click() {
    // Ctrl+click can take the highlight off the last entry: then nothing is chosen.
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    Name_Conf = selected.isEmpty() ? QString() : selected.first()->text();
}

void TFOpenConf::Btn_OKClick() {
    // A folder made outside the program may carry a name New refuses; it is never made active.
    if (!Name_Conf.isEmpty() && !ProjectFolders::isSafeName(Name_Conf)) {
        m_services.messages->error(m_state.T(ProjectFolders::CannotCreate));
        return;
    }
    accept();
}
