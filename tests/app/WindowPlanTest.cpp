/*
 * Checks the tables of WindowPlan in two ways: against lists written out here, which pin order and
 * size, and against EditorRegistry, which pins agreement between the two. A change to the creation
 * order, the relabel order or the hidden buttons therefore has to be made here as well. The links
 * between the tables are compared by window class or button name, so a rename on one side alone
 * fails.
 */
#include "app/WindowPlan.h"

#include "descriptors/ConverterExports.h"
#include "editors/EditorRegistry.h"
#include "editors/HiddenButtons.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(WindowPlan, TheTwentyFourWindowsInCreationOrder) {
    EXPECT_EQ(WindowPlan::creationOrder(), QStringList({"TFVelmoraneFirmWare",
                                                        "TFNew_Project",
                                                        "TFOpenConf",
                                                        "TFAbout",
                                                        "TFParGen",
                                                        "TFSetAccess",
                                                        "TFReceiveNMEA",
                                                        "TFTransmitNMEA",
                                                        "TFSet_SDO_Server_Access",
                                                        "TFSet_SDO_Client_Access",
                                                        "TFSet_PDO_Access",
                                                        "TFSoftOptions",
                                                        "TFBootTCP",
                                                        "TFAdvanceFunctions",
                                                        "TFModbus_TCP_Master_Set_Access",
                                                        "TFDMXDefVal",
                                                        "TFReceiveJ1939",
                                                        "TFTransmitJ1939",
                                                        "TFCAN_Rec_Frames",
                                                        "TF_Rec_Info",
                                                        "TFCAN_Send_Frame",
                                                        "TF_Sen_Info",
                                                        "TFNodeGuard",
                                                        "TFReStart_Devices"}));
    // Every fixed window stands after an editor that exists; only the main window is built before the plan runs.
    for (const WindowPlan::FixedWindow &w : WindowPlan::fixedWindows()) {
        // A window without a predecessor is skipped, since there is no editor name to look up.
        if (w.after) {
            EXPECT_NE(EditorRegistry::find(QLatin1String(w.after)), nullptr) << w.windowClass;
        }
        EXPECT_EQ(w.create == nullptr, QLatin1String(w.windowClass) == QLatin1String("TFVelmoraneFirmWare"));
        // The function and the rank go together: rank 2 without a relabel function fails, and so
        // does a function with rank 1 or 0.
        EXPECT_EQ(w.relabel != nullptr, w.relabelRank > 1) << w.windowClass;
    }
}

TEST(WindowPlan, ChangeLanguageTakesTheFixedWindowsThenTheEditorsThatSaySo) {
    const QStringList order = WindowPlan::relabelOrder();
    // Only the first six places are fixed in order; the editors further down are checked for
    // membership alone.
    EXPECT_EQ(order.mid(0, 6), QStringList({"TFVelmoraneFirmWare", "TFBootTCP", "TFNew_Project", "TFOpenConf",
                                            "TFParGen", "TFSoftOptions"}));
    // Checked both ways: an editor that asks for relabelling must be in the list, and one that
    // doesn't must be absent.
    for (const EditorDeclaration *d : EditorRegistry::all())
        EXPECT_EQ(order.contains(d->windowClass), d->relabel) << d->windowClass.toStdString();
    EXPECT_FALSE(order.contains("TFAbout"));
    EXPECT_FALSE(order.contains("TFAdvanceFunctions"));
}

TEST(WindowPlan, SeventeenHiddenButtonsInClickOrderEachWithOneAction) {
    const QList<WindowPlan::HiddenButton> &buttons = WindowPlan::hiddenButtons();
    // Asserted rather than expected, because the fixed positions read below need a list of this
    // length.
    ASSERT_EQ(buttons.size(), qsizetype(std::size(HiddenButtons::Order)));
    ASSERT_EQ(buttons.size(), 17);
    EXPECT_EQ(buttons.first().objectName, "Btn_Set_Access");
    EXPECT_EQ(buttons.last().objectName, "Btn_CAN_Send_Info");
    // Places 8 and 9, counted from zero, hold a writer instead of an editor; the assertion guards
    // the dereference after it.
    ASSERT_NE(buttons.at(8).writer, nullptr);
    EXPECT_EQ(QLatin1String(buttons.at(8).writer->objectName), "Btn_CANopen_EDS");
    ASSERT_NE(buttons.at(9).writer, nullptr);
    EXPECT_EQ(QLatin1String(buttons.at(9).writer->objectName), "Btn_PROFIBUS_GSD");
    for (const WindowPlan::HiddenButton &b : buttons) {
        // Comparing the two null tests demands exactly one target: both set or both null give
        // equal values and fail.
        EXPECT_NE(b.editor == nullptr, b.writer == nullptr) << b.objectName.toStdString();
        // Zero is a valid number here; only a negative one fails.
        EXPECT_GE(b.caption, 0) << b.objectName.toStdString();
        EXPECT_GE(b.hint, 0) << b.objectName.toStdString();
    }
    // Every editor with a button is reached by it.
    for (const EditorDeclaration *d : EditorRegistry::all()) {
        // An empty object name marks an editor without a hidden button.
        if (d->button.objectName.isEmpty())
            continue;
        const auto it = std::find_if(buttons.begin(), buttons.end(),
                                     [&](const auto &b) { return b.objectName == d->button.objectName; });
        ASSERT_NE(it, buttons.end()) << d->windowClass.toStdString();
        // Compares addresses, so the button must point at the registry's own declaration, not at
        // an equal copy.
        EXPECT_EQ(it->editor, d);
    }
}

} // namespace
