#include "app/WindowPlan.h"

#include "descriptors/DescriptorActions.h"
#include "editors/EditorRegistry.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QStringList classes() {
    QStringList names;
    for (const WindowPlan::Window &w : WindowPlan::windows())
        names << QLatin1String(w.windowClass);
    return names;
}

TEST(WindowPlan, EveryWindowIsBuiltOneWayInCreationOrder) {
    const QStringList order = classes();
    EXPECT_EQ(order.first(), "TFVelmoraneFirmWare");
    EXPECT_EQ(order.last(), "TFReStart_Devices");
    EXPECT_EQ(QStringList(order).removeDuplicates(), 0);
    // The editors stand in the registry's order; a window is a fixed one or an editor, never both.
    qsizetype last = -1;
    for (const EditorDeclaration &d : EditorRegistry::all()) {
        const qsizetype at = order.indexOf(d.windowClass);
        ASSERT_GE(at, 0) << d.windowClass.toStdString();
        EXPECT_GT(at, last) << d.windowClass.toStdString();
        EXPECT_EQ(WindowPlan::windows()[size_t(at)].create, nullptr) << d.windowClass.toStdString();
        last = at;
    }
    for (const WindowPlan::Window &w : WindowPlan::windows()) {
        const bool editor = std::any_of(EditorRegistry::all().begin(), EditorRegistry::all().end(),
                                        [&](const EditorDeclaration &d) { return d.windowClass == w.windowClass; });
        const bool main = QLatin1String(w.windowClass) == QLatin1String("TFVelmoraneFirmWare");
        EXPECT_EQ(w.create != nullptr, !editor && !main) << w.windowClass;
        EXPECT_EQ(w.relabel != nullptr, w.relabelRank > 1) << w.windowClass;
    }
}

TEST(WindowPlan, ChangeLanguageTakesTheFixedWindowsThenTheEditorsThatSaySo) {
    const QStringList order = WindowPlan::relabelOrder();
    EXPECT_EQ(order.mid(0, 6), QStringList({"TFVelmoraneFirmWare", "TFBootTCP", "TFNew_Project", "TFOpenConf",
                                            "TFParGen", "TFSoftOptions"}));
    for (const EditorDeclaration *d : EditorRegistry::built())
        EXPECT_EQ(order.contains(d->windowClass), d->relabel) << d->windowClass.toStdString();
    EXPECT_FALSE(order.contains("TFAbout"));
    EXPECT_FALSE(order.contains("TFAdvanceFunctions"));
}

TEST(WindowPlan, SeventeenHiddenButtonsInClickOrderEachWithOneAction) {
    const QList<WindowPlan::HiddenButton> &buttons = WindowPlan::hiddenButtons();
    ASSERT_EQ(buttons.size(), qsizetype(std::size(WindowPlan::Hidden_Buttons)));
    ASSERT_EQ(buttons.size(), 17);
    EXPECT_EQ(buttons.first().objectName, "Btn_Set_Access");
    EXPECT_EQ(buttons.last().objectName, "Btn_CAN_Send_Info");
    EXPECT_EQ(QLatin1String(buttons.at(8).writer->objectName), "Btn_CANopen_EDS");
    EXPECT_EQ(QLatin1String(buttons.at(9).writer->objectName), "Btn_PROFIBUS_GSD");
    for (const WindowPlan::HiddenButton &b : buttons) {
        EXPECT_NE(b.editor == nullptr, b.writer == nullptr) << b.objectName.toStdString();
        EXPECT_GE(b.caption, 0) << b.objectName.toStdString();
        EXPECT_GE(b.hint, 0) << b.objectName.toStdString();
    }
    // Every built editor with a button is reached by it.
    for (const EditorDeclaration *d : EditorRegistry::built()) {
        if (d->button.objectName.isEmpty())
            continue;
        const auto it = std::find_if(buttons.begin(), buttons.end(),
                                     [&](const auto &b) { return b.objectName == d->button.objectName; });
        ASSERT_NE(it, buttons.end()) << d->windowClass.toStdString();
        EXPECT_EQ(it->editor, d);
    }
}

} // namespace
