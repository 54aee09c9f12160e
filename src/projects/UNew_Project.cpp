/*
 * Asks for a name and creates a configuration of that name in the projects folder. Construction
 * sets only the style, size and caption; the controls come later from buildControls, and each new
 * opening clears the name field. Enter in that field and the OK button both end in Btn_OKClick,
 * which closes the dialog only after the configuration was created and the shared state switched
 * to it. On failure the dialog stays open with the typed name, so the user can correct it.
 */
#include "projects/UNew_Project.h"

#include "base/UComon.h"
#include "projects/ProjectFolders.h"
#include "widgets/LbButton.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowPlacement.h"

#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

namespace {

constexpr int kWidth = 331;
constexpr int kHeight = 162;
constexpr int kBottomHeight = 40;

} // namespace

TFNew_Project::TFNew_Project(UComon &state, Services &services, QWidget *parent)
    : LateBuiltDialog(parent, kFixedDialogFlags), m_state(state), m_services(services) {
    setObjectName(QStringLiteral("FNew_Project"));
    FormCreate();
}

// The controls are built when the dialog is first shown; until then only its
// caption follows the language.
void TFNew_Project::FormCreate() {
    applyWindowStyle(this);
    setFixedSize(kWidth, kHeight);
    Set_Lang();
}

void TFNew_Project::buildControls() {
    P_Title = new TitlePanel(this);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(16, 76);
    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName(QStringLiteral("E_New_Proj"));
    E_New_Proj->setGeometry(16, 94, 297, 21);
    connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::E_New_ProjKeyPress);

    P_Bottom = new QFrame(this);
    P_Bottom->setObjectName(QStringLiteral("P_Bottom"));
    // The strip starts at 162 - 40 = 122. The buttons inside are placed relative to it and centred
    // as a pair: 60 pixels free on the left, 100 + 11 + 100 for the buttons, and 331 - 271 = 60 on
    // the right.
    P_Bottom->setGeometry(0, kHeight - kBottomHeight, kWidth, kBottomHeight);
    Btn_OK = new LbButton(P_Bottom, QStringLiteral("Btn_OK"));
    Btn_OK->setGeometry(60, 6, 100, 28);
    Btn_Cancel = new LbButton(P_Bottom, QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setGeometry(171, 6, 100, 28);
    // Enter in the edit box is handled by its own handler, not by a default button.
    for (LbButton *b : {Btn_OK, Btn_Cancel})
        b->setAutoDefault(false);
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Set_Lang();
}

void TFNew_Project::Set_Lang() {
    setWindowTitle(m_state.T(100));
    // The constructor gets here through FormCreate while the control pointers are still null.
    // buildControls calls again once they are set.
    if (!controlsBuilt())
        return;
    P_Title->setDescription(m_state.T(101));
    Label1->setText(m_state.T(102));
    Label1->adjustSize();
    Btn_OK->setText(m_state.T(103));
    Btn_Cancel->setText(m_state.T(104));
    E_New_Proj->setToolTip(m_state.T(108));
    Btn_OK->setToolTip(m_state.T(109));
    Btn_Cancel->setToolTip(m_state.T(110));
}

// Uses the name field without a check, so the controls must exist by the time the dialog's show
// event arrives.
void TFNew_Project::FormShow() {
    E_New_Proj->clear();
    E_New_Proj->setFocus();
    centreOnScreen(this);
}

void TFNew_Project::showEvent(QShowEvent *event) {
    // Restoring a minimised window is no new opening: the typed name stays.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFNew_Project::E_New_ProjKeyPress() {
    Btn_OKClick();
}

void TFNew_Project::Btn_OKClick() {
    // The name is taken exactly as typed: blanks are part of it.
    const QString name = E_New_Proj->text();
    const QString &projects = m_state.Projects_Folder;
    int outcome = ProjectFolders::createConfiguration(projects, name);
    // CannotCreate is the general failure, so a second call looks for the reason to show. Without
    // a folder service the projects folder counts as writable.
    if (outcome == ProjectFolders::CannotCreate)
        outcome = ProjectFolders::whyNotCreated(projects, name,
                                                !m_services.folders || m_services.folders->canWrite(projects));
    if (outcome != ProjectFolders::Created) {
        m_services.messages->error(ProjectFolders::outcomeMessage(outcome, m_state.Text_Table, projects, name));
        return;
    }
    // The state is switched before accept(), so whoever waits for the dialog finds the new project
    // already active.
    m_state.setActiveProject(name);
    m_state.Set_Files();
    accept();
}
