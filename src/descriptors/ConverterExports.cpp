/*
 * Builds the converter's export files from one table in which each row describes one export and
 * points to the function that makes its bytes. Callers take a row from exportRows() or
 * exportRow(), check and name the target with the helpers below, then call the row's bytes
 * function or go through converterExportBytes(). The byte functions share one signature, so a
 * caller handles a GSD, an EDS and a commissioning sheet alike. They return data and leave saving
 * to the caller, and input they refuse surfaces as a CqError.
 */
#include "descriptors/ConverterExports.h"

#include "base/CqError.h"
#include "base/UComon.h"
#include "descriptors/CommissioningSheet.h"
#include "descriptors/ConfiguredConverter.h"
#include "descriptors/ConverterEds.h"
#include "descriptors/GsdWriter.h"
#include "descriptors/UEds.h"
#include "editors/EditorGroups.h"

#include <QFileInfo>

namespace {

// Both sheets of the converter get their values here, and requireValid runs before a size is
// taken, so a refused configuration yields no bytes. The text table supplies its messages.
ConverterEdsInputs edsInputs(const UComon &state, const QDateTime &written) {
    const ConfiguredConverter c = readConfiguredConverter(state);
    c.requireValid(state.Text_Table);
    // Filled by position: input bytes, output bytes, node address, baud index, time. The first
    // four are all integers, so a changed field order in ConverterEdsInputs would still compile
    // and swap values silently.
    return {c.inputBytes(), c.outputBytes(), c.nodeAddress(), c.baudIndex(), written};
}

QByteArray canOpenEds(const UComon &state, const QDateTime &written) {
    return edsFileBytes(state, state.Text_Table, written);
}

// The time stays unnamed because the GSD bytes depend on the counts alone; the parameter is there
// to fit the signature of ExportRow::bytes.
QByteArray gsd(const UComon &state, const QDateTime &) {
    const std::optional<GsdCounts> counts = readGsdCounts(state.File_ParGen);
    // No counts means the same text that missingParGenMessage() gives for the GSD row, so both
    // ways of noticing the problem read alike.
    if (!counts)
        throw CqError(GsdTexts::NoParGen);
    return gsdBytes(*counts);
}

QByteArray etherNetIpEds(const UComon &state, const QDateTime &written) {
    return etherNetIpEdsBytes(edsInputs(state, written));
}

QByteArray deviceNetEds(const UComon &state, const QDateTime &written) {
    return deviceNetEdsBytes(edsInputs(state, written));
}

QByteArray sheet(const UComon &state, const QDateTime &written) {
    return commissioningSheetBytes(gatherCommissioningSheet(state, written));
}

// Initialised with this file's other globals and copied into the rows at the first call of
// exportRows(), so that call must not come from another file's static initialiser.
const QString kEdsFilter = QStringLiteral("Electronic Data Sheet (*.eds)");

} // namespace

// The list is built at the first call and lives until the program ends, so references to its rows
// may be kept. Designated initialisers must follow the field order of ExportRow, and a field left
// out keeps its default: the GSD row has no missingParGenText, hence -1 and the fixed text, and
// its bytes are built before the dialog opens.
const QList<ExportRow> &exportRows() {
    using E = ConverterExport;
    using P = ExportPlace;
    using X = ExistingFile;
    using N = NameRule;
    using B = BuildTime;
    // The sibling models' two writers keep their own dialogs: the EDS name as
    // chosen, the GSD name with its extension and the overwrite question.
    static const QList<ExportRow> rows = {
        {.id = E::Gsd,
         .command = QStringLiteral("export-gsd"),
         .summary = QStringLiteral("Writes the PROFIBUS GSD file; an existing file is kept unless --force."),
         .place = P::HiddenButton,
         .objectName = "Btn_PROFIBUS_GSD",
         .caption = 27,
         .hint = 38,
         .filter = QStringLiteral("Generic Station Description (*.gsd)"),
         .extension = QStringLiteral("gsd"),
         .nameRule = N::EndsInExtension,
         .existing = X::Ask,
         .bytes = gsd},
        {.id = E::CanOpenEds,
         .command = QStringLiteral("export-eds"),
         .summary =
             QStringLiteral("Writes the CANopen EDS file (local time); an existing file is kept unless --force."),
         .place = P::HiddenButton,
         .objectName = "Btn_CANopen_EDS",
         .caption = 29,
         .hint = 42,
         .filter = kEdsFilter,
         .extension = QStringLiteral("eds"),
         .nameRule = N::AsChosen,
         .existing = X::Replace,
         .needsParGen = false,
         .readsRuleTables = true,
         .buildTime = B::AfterAsking,
         .bytes = canOpenEds},
        {.id = E::EtherNetIpEds,
         .command = QStringLiteral("export-eip-eds"),
         .summary = QStringLiteral(
             "Writes the EtherNet/IP EDS of the configured converter; an existing file is kept unless --force."),
         .place = P::FilesStep,
         .objectName = "Btn_EIP_EDS",
         .menuAction = "Act_Export_EIP_EDS",
         .caption = 65,
         .hint = 68,
         .menuText = 61,
         .filter = kEdsFilter,
         .extension = QStringLiteral("eds"),
         .nameRule = N::ExtensionWhenNone,
         .existing = X::Ask,
         .nameSuffix = QStringLiteral("_EtherNetIP"),
         .suggestsName = true,
         .missingParGenText = 71,
         .bytes = etherNetIpEds},
        {.id = E::DeviceNetEds,
         .command = QStringLiteral("export-dnet-eds"),
         .summary = QStringLiteral(
             "Writes the DeviceNet EDS of the configured converter; an existing file is kept unless --force."),
         .place = P::FilesStep,
         .objectName = "Btn_DNET_EDS",
         .menuAction = "Act_Export_DNET_EDS",
         .caption = 66,
         .hint = 69,
         .menuText = 62,
         .filter = kEdsFilter,
         .extension = QStringLiteral("eds"),
         .nameRule = N::ExtensionWhenNone,
         .existing = X::Ask,
         .nameSuffix = QStringLiteral("_DeviceNet"),
         .suggestsName = true,
         .missingParGenText = 72,
         .bytes = deviceNetEds},
        {.id = E::CommissioningSheet,
         .command = QStringLiteral("report"),
         .summary = QStringLiteral("Writes the one-page commissioning sheet (HTML) of the configuration; an existing "
                                   "file is kept unless --force."),
         .place = P::FilesStep,
         .objectName = "Btn_Commissioning_Sheet",
         .menuAction = "Act_Commissioning_Sheet",
         .caption = 67,
         .hint = 70,
         .menuText = 63,
         .filter = QStringLiteral("Web page (*.html)"),
         .extension = QStringLiteral("html"),
         .nameRule = N::ExtensionWhenNone,
         .existing = X::Ask,
         .openAfter = true,
         .nameSuffix = QStringLiteral("_Commissioning"),
         .suggestsName = true,
         .missingParGenText = 73,
         .bytes = sheet},
    };
    return rows;
}

// Each enumerator needs its row in exportRows(): reaching the end of the loop is undefined
// behaviour, not an error a caller could catch.
const ExportRow &exportRow(ConverterExport id) {
    for (const ExportRow &row : exportRows())
        if (row.id == id)
            return row;
    Q_UNREACHABLE();
}

QString exportFileName(const ExportRow &row, const QString &chosen) {
    const QString dotted = QLatin1Char('.') + row.extension;
    switch (row.nameRule) {
    case NameRule::AsChosen:
        return chosen;
    case NameRule::EndsInExtension:
        // With the extension "gsd", "Line3.GSD" stays as it is, while "Line3.txt" becomes
        // "Line3.txt.gsd".
        return chosen.endsWith(dotted, Qt::CaseInsensitive) ? chosen : chosen + dotted;
    case NameRule::ExtensionWhenNone:
        break;
    }
    // A leading dot names a hidden file, not an extension.
    const QString name = QFileInfo(chosen).fileName();
    // Only the last path part is searched, so a dot in a folder name does not count. With "eds",
    // "Line3" (-1) becomes "Line3.eds", ".eds" (0) becomes ".eds.eds", and "Line3.txt" (5) is
    // kept.
    return name.lastIndexOf(QLatin1Char('.')) > 0 ? chosen : chosen + dotted;
}

QString suggestedExportName(const ExportRow &row, const QString &configuration) {
    return configuration + row.nameSuffix + QLatin1Char('.') + row.extension;
}

QString missingParGenMessage(const ExportRow &row, const QStringList &texts) {
    // An index past the end of texts gives an empty message here instead of a failed assertion,
    // because value() checks the range.
    return row.missingParGenText < 0 ? GsdTexts::NoParGen : texts.value(row.missingParGenText);
}

// The ParGen path is listed for rows with needsParGen false as well, so a listed file need not
// exist.
QStringList exportInputs(const ExportRow &row, const UComon &state) {
    QStringList files{state.File_ParGen};
    if (row.readsRuleTables)
        files << EditorGroups::pdo().path(state) << EditorGroups::sdoServer().path(state);
    return files;
}

// Goes straight to the row's function: the project and ParGen checks of the windows are not
// repeated here, and a CqError passes through to the caller.
QByteArray converterExportBytes(ConverterExport kind, const UComon &state, const QDateTime &written) {
    return exportRow(kind).bytes(state, written);
}
