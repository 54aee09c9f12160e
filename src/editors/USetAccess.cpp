/*
 * Configures the shared table editor frame for the SetAccess variant of the Modbus tables. Limits
 * are taken from the parameter file on each show, before the rows are loaded, and the same bounds
 * serve the later check on OK.
 */
#include "editors/USetAccess.h"

#include "app/UComon.h"

namespace {

using ModbusAccess::Variant;

EditorFrameLayout frameLayout() {
    EditorFrameLayout l;
    l.objectName = QStringLiteral("FSetAccess");
    l.clientSize = QSize(844, 337);
    l.texts.caption = 600;
    l.texts.description = 601;
    l.texts.ok = 602;
    l.texts.cancel = 603;
    l.texts.deleteRow = 604;
    l.texts.insertRow = 605;
    l.texts.tabs = {606, 607};
    l.texts.deleteConfirm = 650;
    l.tabSheets = {QStringLiteral("TS_Modbus_Read"), QStringLiteral("TS_Modbus_Write")};
    l.insertDelete = true;
    return l;
}

} // namespace

TFSetAccess::TFSetAccess(UComon &state, Services &services, QWidget *parent)
    : TableEditorFrame(state, services, parent, frameLayout(), ModbusAccess::format(Variant::SetAccess)) {}

void TFSetAccess::readLimits() {
    const ModbusAccess::ParGenSizes sizes = ModbusAccess::readParGenSizes(m_state.File_ParGen);
    // Stored uncrossed, as named in the file; bounds() passes both through boundsOf to get the
    // limits for the tables. The initial 500s last only until the first show.
    NByte_IN = sizes.nbInput;
    NByte_OUT = sizes.nbOutput;
    // One size per table for its Position list, its Position check and its end check.
    ModbusAccess::applyPositionLists(file(), Variant::SetAccess, bounds());
}

std::optional<RowFailure> TFSetAccess::checkRows() const {
    return ModbusAccess::validate(file(), Variant::SetAccess, bounds());
}

QString TFSetAccess::editorPath() const {
    return m_state.File_Set_Access;
}
