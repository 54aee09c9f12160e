#include "editors/EditorGroups.h"

namespace EditorGroups {

EditorDeclaration canReceiveFrames() {
    return notBuilt("Btn_CAN_Rec_Frame", 48, 52);
}

EditorDeclaration receiveInfo() {
    return notBuilt("Btn_CAN_Rec_Info", 49, 53);
}

EditorDeclaration canSendFrames() {
    return notBuilt("Btn_CAN_Send_Frame", 50, 54);
}

EditorDeclaration sendInfo() {
    return notBuilt("Btn_CAN_Send_Info", 51, 55);
}

} // namespace EditorGroups
