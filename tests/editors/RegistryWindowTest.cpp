// One test over every registered table editor, through its real window.
#include "GridDriver.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "editors/EditorGrid.h"
#include "editors/EditorRegistry.h"
#include "editors/GridBody.h"
#include "editors/TableEditorFrame.h"
#include "widgets/LbButton.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The first free-text column that is not the key: an edit there never makes a row used.
int textColumnBesidesKey(const TableDefinition &t) {
    for (int c = 1; c <= t.columns.size(); ++c) {
        if (t.columns.at(c - 1).kind == CellKind::Text && !t.columns.at(c - 1).readOnly && c != t.keyColumn)
            return c;
    }
    return 0;
}

// Opens the editor as the user does (its main-window button, where it has one) and runs steps.
void whileOpen(TestProgram &p, TableEditorFrame &frame, const std::function<void()> &steps) {
    bool ran = false;
    whenModal([&](QWidget *modal) {
        EXPECT_EQ(modal, &frame);
        steps();
        ran = true;
        if (frame.isVisible())
            frame.reject();
    });
    const QString button = frame.declaration().button.objectName;
    if (button.isEmpty())
        frame.exec();
    else
        p.program().mainWindow().findChild<LbButton *>(button)->click();
    EXPECT_TRUE(ran);
}

class RegistryWindow : public ::testing::TestWithParam<const EditorDeclaration *> {};

TEST_P(RegistryWindow, OpensEditsCancelsAndSaves) {
    const EditorDeclaration &d = *GetParam();
    if (d.body != EditorBodyKind::Grid)
        GTEST_SKIP() << "byte maps have their own window tests";
    TestProgram p;
    startWithConfiguration(p);
    TableEditorFrame &frame = *p.program().windows().editor(d.windowClass);
    EXPECT_EQ(frame.objectName(), d.objectName);
    EXPECT_EQ(frame.windowTitle(), p.state().T(d.texts.caption));
    EXPECT_EQ(frame.size(), d.clientSize);
    // Heavy contents wait for the first showing.
    EXPECT_FALSE(frame.bodyBuilt());
    const QString path = d.path(p.state());

    whileOpen(p, frame, [&] {
        for (int t = 0; t < d.format.tables.size(); ++t) {
            const TableDefinition &def = d.format.tables.at(t);
            EditorGrid *grid = frame.grid(t);
            EXPECT_EQ(grid->objectName(), def.gridName);
            EXPECT_EQ(grid->model()->rowCount(), def.rows);
            EXPECT_EQ(grid->table().headerText(1), p.state().T(def.columns.first().header));
            if (!d.tabSheets.isEmpty()) {
                EXPECT_EQ(grid->parentWidget()->objectName(), d.tabSheets.at(t));
            }
        }
        EditorGrid *grid = frame.grid(0);
        // Controls built on first showing must appear with the window.
        EXPECT_TRUE(grid->isVisible());
        EXPECT_TRUE(frame.findChild<LbButton *>("Btn_OK")->isVisible());
        const int col = textColumnBesidesKey(d.format.tables.first());
        ASSERT_GT(col, 0);
        typeInto(grid, col, 1, "7");
        EXPECT_EQ(grid->table().cell(col, 1), "7");
        frame.findChild<LbButton *>("Btn_Cancel")->click();
    });
    EXPECT_FALSE(QFileInfo::exists(path)) << "Cancel saves nothing";

    whileOpen(p, frame, [&] { frame.findChild<LbButton *>("Btn_OK")->click(); });
    EXPECT_TRUE(p.messages.errors.isEmpty()) << p.messages.errors.value(0).toStdString();
    EditorFile expected(d.format);
    QList<qint32> sizes;
    for (const DataArea &a : d.dataAreas)
        sizes.append(a.fallback);
    resetEditor(d, expected, sizes);
    EXPECT_EQ(p.readFile("PROJECTS/X/" + d.fileName), expected.toBytes());
}

// A window that Change_Language does not relabel keeps the start-up language,
// even when it is shown for the first time after the switch.
TEST_P(RegistryWindow, FirstShownAfterALanguageSwitch) {
    const EditorDeclaration &d = *GetParam();
    if (d.body != EditorBodyKind::Grid)
        GTEST_SKIP();
    TestProgram p;
    startWithConfiguration(p);
    TableEditorFrame &frame = *p.program().windows().editor(d.windowClass);
    const int header = d.format.tables.first().columns.first().header;
    const QString before = p.state().T(header);
    p.state().Text_Table[header] = "switched header";
    p.state().Text_Table[d.texts.caption] = "switched caption";
    p.program().mainWindow().Change_Language();
    whileOpen(p, frame, [&] {
        EXPECT_EQ(frame.grid(0)->table().headerText(1), d.relabel ? "switched header" : before);
        EXPECT_EQ(frame.windowTitle() == "switched caption", d.relabel);
    });
}

std::string nameOf(const ::testing::TestParamInfo<const EditorDeclaration *> &info) {
    return info.param->windowClass.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editors, RegistryWindow, ::testing::ValuesIn(EditorRegistry::built()), nameOf);

} // namespace
