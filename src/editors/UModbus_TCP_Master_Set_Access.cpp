/*
 * Configures the shared table editor frame for the Modbus TCP master variant, supplying its
 * layout, limits, row check and file path. The sizes read by readLimits on each show are kept in
 * the two NByte fields and used again by checkRows on OK.
 */
#include "editors/UModbus_TCP_Master_Set_Access.h"

#include "app/UComon.h"

namespace {

using ModbusAccess::Variant;

EditorFrameLayout frameLayout() {
    constexpr int i = TFModbus_TCP_Master_Set_Access::Ind_Lang;
    EditorFrameLayout l;
    l.objectName = QStringLiteral("FModbus_TCP_Master_Set_Access");
    l.clientSize = QSize(980, 337);
    // Text indices are offsets from Ind_Lang, 1300: the tabs use 1306 and 1307, the delete
    // question 1356.
    l.texts.caption = i;
    l.texts.description = i + 1;
    l.texts.ok = i + 2;
    l.texts.cancel = i + 3;
    l.texts.deleteRow = i + 4;
    l.texts.insertRow = i + 5;
    l.texts.tabs = {i + 6, i + 7};
    l.texts.deleteConfirm = i + 56;
    l.tabSheets = {QStringLiteral("TS_Modbus_Read"), QStringLiteral("TS_Modbus_Write")};
    l.insertDelete = true;
    l.copyPaste = true;
    l.enterAndDoubleClick = true;
    return l;
}

} // namespace

TFModbus_TCP_Master_Set_Access::TFModbus_TCP_Master_Set_Access(UComon &state, Services &services, QWidget *parent)
    : TableEditorFrame(state, services, parent, frameLayout(), ModbusAccess::format(Variant::TcpMaster)) {}

void TFModbus_TCP_Master_Set_Access::readLimits() {
    const ModbusAccess::ParGenSizes sizes = ModbusAccess::readParGenSizes(m_state.File_ParGen);
    // The sizes cross over here: the input count goes to NByte_OUT and the output count to
    // NByte_IN.
    NByte_OUT = sizes.nbInput;
    NByte_IN = sizes.nbOutput;
    ModbusAccess::applyPositionLists(file(), Variant::TcpMaster, {NByte_IN, NByte_OUT});
}

std::optional<RowFailure> TFModbus_TCP_Master_Set_Access::checkRows() const {
    return ModbusAccess::validate(file(), Variant::TcpMaster, {NByte_IN, NByte_OUT});
}

QString TFModbus_TCP_Master_Set_Access::editorPath() const {
    return m_state.File_Modbus_TCP_Master_Access;
}
