#include "editors/EditorGroups.h"

namespace EditorGroups {

EditorDeclaration dmxDefaults() {
    return notBuilt("Btn_DMX_Default", 28, 43);
}

} // namespace EditorGroups
