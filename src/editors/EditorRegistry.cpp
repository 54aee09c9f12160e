#include "editors/EditorRegistry.h"

#include "editors/EditorGroups.h"

namespace EditorRegistry {

namespace {

QList<EditorDeclaration> makeAll() {
    using namespace EditorGroups;
    // Creation order of the editors among the program's windows.
    return {setAccess(),       receiveNmea(), transmitNmea(), sdoServer(),     sdoClient(),        pdo(),
            modbusTcpMaster(), dmxDefaults(), receiveJ1939(), transmitJ1939(), canReceiveFrames(), receiveInfo(),
            canSendFrames(),   sendInfo(),    nodeGuard(),    restartDevices()};
}

QList<HiddenButton> makeButtons() {
    static const char *const order[] = {"Btn_Set_Access",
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
    QList<HiddenButton> buttons;
    for (const char *name : order) {
        const QString n = QLatin1String(name);
        if (n == QLatin1String("Btn_CANopen_EDS")) {
            buttons.append({n, 29, 42, {}, QStringLiteral("EDS")});
            continue;
        }
        if (n == QLatin1String("Btn_PROFIBUS_GSD")) {
            buttons.append({n, 27, 38, {}, QStringLiteral("GSD")});
            continue;
        }
        for (const EditorDeclaration &d : all()) {
            if (d.button.objectName == n)
                buttons.append({n, d.button.caption, d.button.hint, d.windowClass, {}});
        }
    }
    return buttons;
}

} // namespace

const QList<EditorDeclaration> &all() {
    static const QList<EditorDeclaration> editors = makeAll();
    return editors;
}

QList<const EditorDeclaration *> built() {
    QList<const EditorDeclaration *> list;
    for (const EditorDeclaration &d : all()) {
        if (d.isBuilt())
            list.append(&d);
    }
    return list;
}

const EditorDeclaration *find(const QString &windowClass) {
    for (const EditorDeclaration &d : all()) {
        if (d.isBuilt() && d.windowClass == windowClass)
            return &d;
    }
    return nullptr;
}

const QStringList &windowOrder() {
    static const QStringList order = {"TFVelmoraneFirmWare",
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
                                      "TFReStart_Devices"};
    return order;
}

const QStringList &relabelOrder() {
    static const QStringList order = {
        "TFVelmoraneFirmWare", "TFBootTCP",        "TFNew_Project",  "TFOpenConf",       "TFParGen",
        "TFSoftOptions",       "TFReceiveNMEA",    "TFTransmitNMEA", "TFSet_PDO_Access", "TFSet_SDO_Client_Access",
        "TFDMXDefVal",         "TFCAN_Rec_Frames", "TF_Rec_Info",    "TFCAN_Send_Frame", "TF_Sen_Info"};
    return order;
}

const QList<HiddenButton> &hiddenButtons() {
    static const QList<HiddenButton> buttons = makeButtons();
    return buttons;
}

} // namespace EditorRegistry
