/*
 * Builds the declarations once, on the first call of all, and hands out their addresses; find
 * searches the same list, so both give the same objects.
 */
#include "editors/EditorRegistry.h"

#include "editors/EditorGroups.h"

namespace EditorRegistry {

namespace {

QList<EditorDeclaration> makeDeclarations() {
    using namespace EditorGroups;
    // Creation order of the editors among the program's windows.
    return {setAccess(),       receiveNmea(), transmitNmea(), sdoServer(),     sdoClient(),        pdo(),
            modbusTcpMaster(), dmxDefaults(), receiveJ1939(), transmitJ1939(), canReceiveFrames(), receiveInfo(),
            canSendFrames(),   sendInfo(),    nodeGuard(),    restartDevices()};
}

} // namespace

// The pointers lead into the first static list, which must stay unchanged once built: adding to it
// or detaching it could move the declarations and leave callers with dead addresses.
const QList<const EditorDeclaration *> &all() {
    static const QList<EditorDeclaration> declarations = makeDeclarations();
    static const QList<const EditorDeclaration *> editors = [] {
        QList<const EditorDeclaration *> list;
        for (const EditorDeclaration &d : declarations)
            list.append(&d);
        return list;
    }();
    return editors;
}

const EditorDeclaration *find(const QString &windowClass) {
    for (const EditorDeclaration *d : all()) {
        if (d->windowClass == windowClass)
            return d;
    }
    return nullptr;
}

} // namespace EditorRegistry
