#pragma once

#include "app/TWindows.h"
#include "base/Services.h"

#include <QList>
#include <QString>
#include <array>
#include <cstddef>

struct EditorDeclaration;
class UComon;
struct DescriptorButton;

// The program's windows and how the main window reaches them: the one place a
// window or a hidden button is added.
namespace WindowPlan {

// One window, in start-up creation order.
struct Window {
    const char *windowClass;
    // Builds the window as a child of the main window and files it in TWindows;
    // null for the main window (built first) and the table editors (their
    // frames host the editor registry's declarations).
    QWidget *(*create)(UComon &state, Services &services, TWindows &windows);
    // Change_Language re-applies its texts: the main window first (rank 1),
    // then the fixed windows by rank; 0 when it does not. The table editors
    // follow their declarations instead.
    int relabelRank;
    void (*relabel)(TWindows &windows);
};

// The 24 windows in creation order.
const std::array<Window, 24> &windows();

// The windows Change_Language relabels, in its order: the main window and the
// other fixed windows, then the editors that say so, in creation order.
QStringList relabelOrder();
// Re-applies the texts of a fixed window of relabelOrder().
void relabel(const QString &windowClass, TWindows &windows);

// The hidden buttons in the order Btn_Click tests them and the main window lays
// them out, three to a row on the rows of steps 4 to 9.
constexpr const char *Hidden_Buttons[] = {"Btn_Set_Access",
                                          "Btn_Receive_NMEA",
                                          "Btn_Transmit_NMEA",
                                          "Btn_SDO_Server_CANopen",
                                          "Btn_SDO_Client_CANopen",
                                          "Btn_PDO_CANopen",
                                          "Btn_ReStart_Devices_CANopen",
                                          "Btn_NodeGuard_CANopen",
                                          "Btn_CANopen_EDS",
                                          "Btn_PROFIBUS_GSD",
                                          "Btn_DMX_Default",
                                          "Btn_J1939_Rec_Frame",
                                          "Btn_J1939_Send_Frame",
                                          "Btn_CAN_Rec_Frame",
                                          "Btn_CAN_Rec_Info",
                                          "Btn_CAN_Send_Frame",
                                          "Btn_CAN_Send_Info"};
constexpr int First_Hidden_Row = 3; // the row of step 4
constexpr int Hidden_Per_Row = 3;
constexpr std::size_t Hidden_Rows = (std::size(Hidden_Buttons) + Hidden_Per_Row - 1) / Hidden_Per_Row;

// A hidden button resolved: it opens an editor or runs a description writer.
struct HiddenButton {
    QString objectName;
    int caption = -1;
    int hint = -1;
    const EditorDeclaration *editor = nullptr;
    const DescriptorButton *writer = nullptr;
};
// The hidden buttons of Hidden_Buttons that this program builds, in that order.
const QList<HiddenButton> &hiddenButtons();

} // namespace WindowPlan
