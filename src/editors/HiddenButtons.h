#pragma once

#include <cstddef>
#include <iterator>

// The main window's hidden buttons, editors' and description writers', in the
// order Btn_Click tests them and the main window lays them out: three to a row
// on the rows of steps 4 to 9. An editor with a button adds its name here.
namespace HiddenButtons {

constexpr const char *Order[] = {"Btn_Set_Access",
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
constexpr int First_Row = 3; // the row of step 4
constexpr int Per_Row = 3;
constexpr std::size_t Rows = (std::size(Order) + Per_Row - 1) / Per_Row;

} // namespace HiddenButtons
