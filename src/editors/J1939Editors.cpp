#include "editors/EditorGroups.h"

namespace EditorGroups {

EditorDeclaration receiveJ1939() {
    return notBuilt("Btn_J1939_Rec_Frame", 44, 46);
}

EditorDeclaration transmitJ1939() {
    return notBuilt("Btn_J1939_Send_Frame", 45, 47);
}

} // namespace EditorGroups
