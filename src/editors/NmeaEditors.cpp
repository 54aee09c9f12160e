#include "editors/EditorGroups.h"

namespace EditorGroups {

EditorDeclaration receiveNmea() {
    return notBuilt("Btn_Receive_NMEA", 22, 36);
}

EditorDeclaration transmitNmea() {
    return notBuilt("Btn_Transmit_NMEA", 23, 37);
}

} // namespace EditorGroups
