#include "editors/EditorGroups.h"

#include "editors/EditorColumns.h"

namespace EditorGroups {

namespace {

using Columns::optional;
using Columns::text;

constexpr int kChannels = 512;

// One row per channel, always all of them: no key column and no row buttons.
// A channel a file does not reach, or whose value it leaves out, stays at "0".
EditorFormat dmxFormat() {
    EditorColumn value = optional(text(1405, "Default_Value", 110), QStringLiteral("0"));
    value.initialText = QStringLiteral("0");
    TableDefinition t;
    t.gridName = QStringLiteral("ACG_DMX_Def_Val");
    t.numberHeader = 1404;
    t.numberWidth = 60;
    t.columns = {value, optional(text(1406, "Mnemonic", 250))};
    t.rows = kChannels;
    t.keyColumn = 0;
    t.rowElement = QStringLiteral("Row");
    EditorFormat f;
    f.root = QStringLiteral("DMX_Default_Values");
    f.versionComment = QStringLiteral("SW_VERSION = 1.101");
    f.tables = {t};
    return f;
}

} // namespace

EditorDeclaration dmxDefaults() {
    EditorDeclaration d;
    d.windowClass = QStringLiteral("TFDMXDefVal");
    d.objectName = QStringLiteral("FDMXDefVal");
    d.clientSize = QSize(475, 337);
    d.texts = blockTexts(1400);
    d.format = dmxFormat();
    d.fileName = QStringLiteral("DMX_Default_Values.xml");
    d.rules = [](const EditorFormat &format, const QList<qint32> &) {
        return QList<TableRules>{Rules(format.tables.at(0), 1407).range("Default_Value", 0, 255, 1408).done()};
    };
    d.button = {QStringLiteral("Btn_DMX_Default"), 28, 43};
    d.relabel = true;
    return d;
}

} // namespace EditorGroups
