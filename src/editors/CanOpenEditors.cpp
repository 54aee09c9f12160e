#include "editors/EditorGroups.h"

namespace EditorGroups {

EditorDeclaration sdoServer() {
    return notBuilt("Btn_SDO_Server_CANopen", 24, 39);
}

EditorDeclaration sdoClient() {
    return notBuilt("Btn_SDO_Client_CANopen", 25, 40);
}

EditorDeclaration pdo() {
    return notBuilt("Btn_PDO_CANopen", 26, 41);
}

EditorDeclaration nodeGuard() {
    return notBuilt("Btn_NodeGuard_CANopen", 56, 57);
}

EditorDeclaration restartDevices() {
    return notBuilt("Btn_ReStart_Devices_CANopen", 58, 59);
}

} // namespace EditorGroups
