/*
 * Carries out one export for the windows, from the input checks to the saved file. The row decides
 * when the bytes are built, how the name is completed and whether an existing file needs a
 * question. Each early return comes before the save, so a refusal or a cancelled dialog leaves the
 * disk untouched.
 */
#include "descriptors/DescriptorActions.h"

#include "base/ErrorDisplay.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "descriptors/ConverterExports.h"
#include "descriptors/GsdWriter.h"

#include <QFileInfo>
#include <QUrl>

namespace {

void exportFile(const ExportRow &row, UComon &state, Services &services) {
    if (!state.hasActiveProject()) {
        services.messages->error(state.T(18));
        return;
    }
    if (row.needsParGen && !QFileInfo::exists(state.File_ParGen)) {
        services.messages->error(missingParGenMessage(row, state.Text_Table));
        return;
    }
    // Stays empty for AfterAsking rows until the questions are answered; the test before the save
    // then builds the bytes, so either way they are built once.
    std::optional<QByteArray> bytes;
    if (row.buildTime == BuildTime::BeforeAsking)
        bytes = row.bytes(state, services.wallClock->now());
    const QString suggested = row.suggestsName ? suggestedExportName(row, state.Name_Project) : QString();
    const std::optional<QString> chosen = services.saveDialogs->savePath(row.filter, state.Folder_Project, suggested);
    if (!chosen)
        return;
    const QString path = exportFileName(row, *chosen);
    // The dialog itself never asks: its answer could not see the extension added here.
    if (row.existing == ExistingFile::Ask && QFileInfo::exists(path) &&
        !services.messages->question(GsdTexts::Overwrite))
        return;
    if (!bytes)
        bytes = row.bytes(state, services.wallClock->now());
    writeFileAtomically(path, *bytes);
    if (row.openAfter)
        services.urls->open(QUrl::fromLocalFile(path).toString());
}

} // namespace

void runExport(const ExportRow &row, UComon &state, Services &services) {
    runGuarded(*services.messages, [&] { exportFile(row, state, services); });
}
