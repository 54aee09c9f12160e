#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "widgets/TitlePanel.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString kAbsentFamily = QStringLiteral("No Such Family 7f3a");

// A family no system has, then every installed one (a bounded number).
QStringList familiesToTry() {
    QStringList families{kAbsentFamily};
    families += QFontDatabase::families().mid(0, 40);
    return families;
}

QFont fontOf(const QString &family, int pixelSize, bool bold = false) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

std::string describe(const QLabel *code, const QLabel *description) {
    const QRect c = code->geometry();
    const QRect d = description->geometry();
    return QStringLiteral("code %1,%2 %3x%4 (%5), description %6,%7 %8x%9")
        .arg(c.x())
        .arg(c.y())
        .arg(c.width())
        .arg(c.height())
        .arg(QFontInfo(code->font()).family())
        .arg(d.x())
        .arg(d.y())
        .arg(d.width())
        .arg(d.height())
        .toStdString();
}

// The description keeps its designed top while the code's face leaves room,
// and goes right below the code, by the face's own height, when it does not.
TEST(TitleLines, TheDescriptionGoesBelowWhateverFaceTheCodeIsGiven) {
    for (const QString &family : familiesToTry()) {
        for (int pixelSize : {10, 32, 48, 72}) {
            QWidget host;
            host.resize(331, 162);
            QLabel code(QStringLiteral("CQ40311"), &host);
            QLabel description(QStringLiteral("Create New Configuration"), &host);
            code.setFont(fontOf(family, pixelSize));
            description.setFont(fontOf(family, 11, true));
            code.move(16, 4);
            description.move(16, 44);
            layoutTitleLines(&code, &description, 44);
            const std::string what =
                family.toStdString() + " " + std::to_string(pixelSize) + ": " + describe(&code, &description);
            EXPECT_GE(code.height(), QFontMetrics(code.font()).height()) << what;
            EXPECT_FALSE(code.geometry().intersects(description.geometry())) << what;
            EXPECT_EQ(description.pos(), QPoint(16, std::max(44, code.geometry().bottom() + 1))) << what;
            if (pixelSize >= 48) {
                EXPECT_GT(description.y(), 44) << what;
            }
        }
    }
}

// A window whose font names a family the system lacks gets some substitute;
// the panel's lines hold apart with it, and again when the font changes later.
TEST(TitleLines, ThePanelHoldsApartWithAnAbsentFamilyAndAfterAFontChange) {
    for (const QString &later : QFontDatabase::families().mid(0, 10) + QStringList{kAbsentFamily}) {
        QWidget window;
        window.resize(331, 162);
        QFont absent = programFont(11);
        absent.setFamilies({kAbsentFamily});
        window.setFont(absent);
        TitlePanel panel(&window);
        panel.setDescription(QStringLiteral("Create New Configuration"));
        const QLabel *code = panel.codeLabel();
        const QLabel *description = panel.descriptionLabel();
        EXPECT_FALSE(code->geometry().intersects(description->geometry())) << describe(code, description);
        EXPECT_LE(description->geometry().bottom(), panel.height()) << describe(code, description);

        window.setFont(fontOf(later, 20));
        EXPECT_GE(code->height(), QFontMetrics(code->font()).height()) << later.toStdString();
        EXPECT_EQ(QFontInfo(code->font()).family(), QFontInfo(fontOf(later, 32)).family()) << later.toStdString();
        EXPECT_FALSE(code->geometry().intersects(description->geometry()))
            << later.toStdString() << ": " << describe(code, description);
    }
}

// Verdana first, then sans-serif faces: where Verdana is missing the first of
// them the system has stands in, never the system's serif default.
TEST(ProgramFont, FallsBackThroughItsSansSerifFamilies) {
    const QStringList families = programFontFamilies();
    ASSERT_FALSE(families.isEmpty());
    EXPECT_EQ(families.first(), "Verdana");
    const QFont font = programFont(11);
    EXPECT_EQ(font.families(), families);
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);
    EXPECT_EQ(font.pixelSize(), 11);
    const auto present = std::find_if(families.begin(), families.end(),
                                      [](const QString &family) { return QFontDatabase::hasFamily(family); });
    if (present == families.end())
        GTEST_SKIP() << "none of the program's families is installed here";
    EXPECT_EQ(QFontInfo(font).family(), *present);
}

// Every window of the program with a title, as the system's fonts lay it out.
TEST(TitleLines, NoWindowOfTheProgramLetsThemOverlap) {
    TestProgram p;
    p.makeFolder("PROJECTS/Line3");
    p.writeFile("Velmoran.xml", "<C><lastproj><projectname>Line3</projectname></lastproj></C>");
    p.start();
    int titles = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!qobject_cast<QDialog *>(window) && window != &p.program().mainWindow())
            continue;
        window->show(); // builds the controls of a window built on its first showing
        for (QLabel *code : window->findChildren<QLabel *>(QStringLiteral("L_SW_Code"))) {
            auto *description = code->parentWidget()->findChild<QLabel *>(QStringLiteral("L_SW_Desc"));
            ASSERT_NE(description, nullptr) << window->objectName().toStdString();
            ++titles;
            EXPECT_FALSE(code->geometry().intersects(description->geometry()))
                << window->objectName().toStdString() << ": " << describe(code, description);
        }
        window->hide();
    }
    EXPECT_GE(titles, 5);
}

} // namespace
