// Restoring a minimised dialog is no new opening: what the user typed and the
// change flag survive, where a reload would drop them silently.
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "comm/UParGen.h"
#include "editors/EditorFrame.h"
#include "editors/EditorGrid.h"
#include "options/USoftOptions.h"
#include "projects/UNew_Project.h"
#include "projects/UOpenConf.h"
#include "updatewizard/UBootTCP.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One dialog under test: how to fetch it, what to enter and how to recognise the entry. The check
// runs twice, before minimising and after restoring, so a failure in the first run means the entry
// was never taken at all.
struct RestoreCase {
    const char *what;
    std::function<QDialog *(TWindows &)> window;
    // Types into the shown window; the check then expects to find it all again.
    std::function<void(QDialog &)> type;
    std::function<void(QDialog &)> check;
};

template <typename T> T *child(QDialog &w, const char *name) {
    T *found = w.findChild<T *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void typeInto(QDialog &w, const char *name, const char *text) {
    QLineEdit *edit = child<QLineEdit>(w, name);
    // Controls built on first showing must appear with the window.
    EXPECT_TRUE(edit->isVisible()) << name;
    edit->setFocus();
    // Typed keys replace a selection, so the field ends up with just the new text whatever it held
    // before.
    edit->selectAll();
    QTest::keyClicks(edit, QLatin1String(text));
}

QString textOf(QDialog &w, const char *name) {
    return child<QLineEdit>(w, name)->text();
}

// Counts the show events the system sends on a restore, so the test knows it made one.
class RestoreSpy : public QObject {
public:
    int restores = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        // Qt marks a show event as spontaneous when it comes from the window system. One caused by
        // show() in the program is not, and is left out of the count.
        if (event->type() == QEvent::Show && event->spontaneous())
            ++restores;
        // Lets the event go on to the dialog, whose reaction to it is what the test is about.
        return false;
    }
};

TEST(RestoreAfterMinimise, KeepsTheEntriesAndTheChangeFlag) {
    // An entry must differ from what a fresh opening would display, or the check could not tell a
    // kept entry from a reloaded one. That is why Open picks Pump and not the preselected Line3.
    const RestoreCase cases[] = {
        {"New", [](TWindows &ws) -> QDialog * { return ws.FNew_Project; },
         [](QDialog &w) { typeInto(w, "E_New_Proj", "Line9"); },
         [](QDialog &w) { EXPECT_EQ(textOf(w, "E_New_Proj"), "Line9"); }},
        {"Open", [](TWindows &ws) -> QDialog * { return ws.FOpenConf; },
         [](QDialog &w) {
             // Line3, the active one, comes preselected; the user picks the other.
             auto *list = child<QListWidget>(w, "ListBox1");
             // value(0) gives null instead of reading out of range when Pump is not in the list.
             list->setCurrentItem(list->findItems("Pump", Qt::MatchExactly).value(0));
         },
         [](QDialog &w) {
             EXPECT_EQ(child<QListWidget>(w, "ListBox1")->currentItem()->text(), "Pump");
             // The chosen name has to follow the list, so both are compared; after a reload Line3
             // would be back.
             EXPECT_EQ(static_cast<TFOpenConf &>(w).Name_Conf, "Pump");
         }},
        {"Set Communication", [](TWindows &ws) -> QDialog * { return ws.FParGen; },
         [](QDialog &w) { typeInto(w, "E_ID_DNET_Slave", "12"); },
         [](QDialog &w) {
             EXPECT_EQ(textOf(w, "E_ID_DNET_Slave"), "12");
             EXPECT_TRUE(static_cast<TFParGen &>(w).Is_Change);
         }},
        {"Options", [](TWindows &ws) -> QDialog * { return ws.FSoftOptions; },
         [](QDialog &w) { child<QCheckBox>(w, "CB_Soft_Set_Jump_Table")->click(); },
         [](QDialog &w) { EXPECT_TRUE(child<QCheckBox>(w, "CB_Soft_Set_Jump_Table")->isChecked()); }},
        {"Update Device", [](TWindows &ws) -> QDialog * { return ws.FBootTCP; },
         [](QDialog &w) { typeInto(w, "E_IP4", "7"); }, [](QDialog &w) { EXPECT_EQ(textOf(w, "E_IP4"), "7"); }},
        {"Table editor", [](TWindows &ws) -> QDialog * { return ws.editor("TFSetAccess"); },
         [](QDialog &w) { static_cast<EditorFrame &>(w).grid(0)->table().setCell(1, 1, "12"); },
         [](QDialog &w) { EXPECT_EQ(static_cast<EditorFrame &>(w).grid(0)->table().cell(1, 1), "12"); }},
    };
    for (const RestoreCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A program of its own for each dialog, so that no entry carries over to the next case.
        TestProgram p;
        // Both folders must exist before start(): Line3 becomes the active configuration through
        // the settings file, and Pump is the second choice in the Open list.
        p.makeFolder("PROJECTS/Line3/bin");
        p.makeFolder("PROJECTS/Pump/bin");
        p.writeFile("Velmoran.xml", "<C><lastproj><projectname>Line3</projectname></lastproj></C>");
        p.start();
        QDialog &w = *c.window(p.program().windows());
        w.show();
        c.type(w);
        c.check(w);
        RestoreSpy spy;
        // Installed after the first showing, so that only the minimising and restoring are
        // watched.
        w.installEventFilter(&spy);
        w.showMinimized();
        w.showNormal();
        w.removeEventFilter(&spy);
        ASSERT_TRUE(w.isVisible());
        // Without a show event from the system nothing was tested, and the check below would pass
        // for no reason; the test fails here instead.
        ASSERT_GT(spy.restores, 0);
        c.check(w);
        w.hide();
    }
}

} // namespace
