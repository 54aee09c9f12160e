#include "descriptors/DescriptorActions.h"

#include "app/ErrorDisplay.h"
#include "app/UComon.h"
#include "descriptors/UEds.h"

namespace {

// Build_EDS_File: the name the user confirms is used unchanged.
void Build_EDS_File(UComon &state, Services &services) {
    const std::optional<QString> path =
        services.saveDialogs->savePath(QStringLiteral("Electronic Data Sheet (*.eds)"), state.Folder_Project);
    if (!path)
        return;
    writeEdsFile(state.File_PDO_Access, state.File_SDO_Server_Access, *path, services.wallClock->now());
}

} // namespace

void runDescriptorWriter(const QString &writer, UComon &state, Services &services) {
    runGuarded(*services.messages, [&] {
        if (writer == QLatin1String("EDS"))
            Build_EDS_File(state, services);
    });
}
