#include "editors/EditorGroups.h"

#include "editors/ModbusAccess.h"

namespace EditorGroups {

namespace {

using ModbusAccess::Variant;

EditorDeclaration modbus(Variant variant, int block) {
    EditorDeclaration d;
    d.texts = blockTexts(block, true, true);
    // Same order as the tables: the read table is index 0, the write table index 1.
    d.tabSheets = {QStringLiteral("TS_Modbus_Read"), QStringLiteral("TS_Modbus_Write")};
    d.insertDelete = true;
    d.format = ModbusAccess::format(variant);
    d.dataAreas = ModbusAccess::dataAreas();
    // The sizes must keep the order of dataAreas(), input before output: {200, 300} bounds the
    // read table by 300 and the write table by 200.
    d.prepare = [variant](EditorFile &file, const QList<qint32> &sizes) {
        ModbusAccess::applyPositionLists(file, variant, ModbusAccess::boundsOf(sizes));
    };
    d.rules = [variant](const EditorFormat &format, const QList<qint32> &sizes) {
        return ModbusAccess::tableRules(variant, format, ModbusAccess::boundsOf(sizes));
    };
    return d;
}

} // namespace

EditorDeclaration setAccess() {
    EditorDeclaration d = modbus(Variant::SetAccess, 600);
    d.windowClass = QStringLiteral("TFSetAccess");
    d.objectName = QStringLiteral("FSetAccess");
    d.clientSize = QSize(844, 337);
    d.texts.deleteConfirm = 650;
    d.fileName = QStringLiteral("Modbus_Access.xml");
    d.button = {QStringLiteral("Btn_Set_Access"), 21, 35};
    return d;
}

EditorDeclaration modbusTcpMaster() {
    EditorDeclaration d = modbus(Variant::TcpMaster, 1300);
    d.windowClass = QStringLiteral("TFModbus_TCP_Master_Set_Access");
    d.objectName = QStringLiteral("FModbus_TCP_Master_Set_Access");
    d.clientSize = QSize(980, 337);
    d.texts.deleteConfirm = 1356;
    d.copyPaste = true;
    d.enterAndDoubleClick = true;
    d.fileName = QStringLiteral("Modbus_TCP_Master_Access.xml");
    // Nothing in the main window opens it.
    return d;
}

} // namespace EditorGroups
