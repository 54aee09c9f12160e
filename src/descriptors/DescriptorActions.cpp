/*
 * Holds the table of two buttons and the actions behind them. Each action runs inside runGuarded
 * with the state and services handed to it, asks for a file name and ends without a message when
 * the user cancels. The EDS action passes the chosen name on as it is, while the GSD action may
 * change it and then asks about overwriting itself.
 */
#include "descriptors/DescriptorActions.h"

#include "base/ErrorDisplay.h"
#include "base/UComon.h"
#include "descriptors/GsdWriter.h"
#include "descriptors/UEds.h"

#include <QFileInfo>

namespace {

// Build_EDS_File: the name the user confirms is used unchanged.
void Build_EDS_File(UComon &state, Services &services) {
    const std::optional<QString> path =
        services.saveDialogs->savePath(QStringLiteral("Electronic Data Sheet (*.eds)"), state.Folder_Project);
    if (!path)
        return;
    writeEdsFile(state, state.Text_Table, *path, services.wallClock->now());
}

// Shows a "Filter (*.x)|*.x" filter the way the platform's dialog takes it.
QString dialogFilter(const QString &filter) {
    return filter.section(QLatin1Char('|'), 0, 0);
}

void exportGsd(UComon &state, Services &services) {
    // Read before the dialog opens, so a missing ParGen.xml is reported before the user has to
    // choose a name.
    const std::optional<GsdCounts> counts = readGsdCounts(state.File_ParGen);
    if (!counts) {
        services.messages->error(GsdTexts::NoParGen);
        return;
    }
    const std::optional<QString> chosen =
        services.saveDialogs->savePath(dialogFilter(GsdTexts::DialogFilter), state.Folder_Project);
    if (!chosen)
        return;
    // The name written may differ from the one chosen, so the question about overwriting must look
    // at this final path.
    const QString path = gsdFileName(*chosen);
    if (QFileInfo::exists(path) && !services.messages->question(GsdTexts::Overwrite))
        return;
    writeGsd(path, *counts);
}

} // namespace

const QList<DescriptorButton> &descriptorButtons() {
    // Static, so the returned reference stays valid. The lambdas capture nothing, as they must to
    // convert to the plain function pointer run.
    static const QList<DescriptorButton> buttons = {
        {"Btn_CANopen_EDS", 29, 42,
         [](UComon &state, Services &services) {
             runGuarded(*services.messages, [&] { Build_EDS_File(state, services); });
         }},
        {"Btn_PROFIBUS_GSD", 27, 38,
         [](UComon &state, Services &services) {
             runGuarded(*services.messages, [&] { exportGsd(state, services); });
         }},
    };
    return buttons;
}
