/*
 * Builds the list of editor declarations once and answers lookups in it. The other functions
 * filter the list from all() and hand out pointers into it.
 */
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

} // namespace

const QList<EditorDeclaration> &all() {
    // Built on the first call and never changed afterwards, so pointers to its entries stay valid
    // until the program ends.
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
        // A declared editor that is not built counts as unknown.
        if (d.isBuilt() && d.windowClass == windowClass)
            return &d;
    }
    return nullptr;
}

} // namespace EditorRegistry
