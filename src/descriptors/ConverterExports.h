#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class UComon;

// Every file the program writes for a controller, a master or the commissioning engineer.
enum class ConverterExport { CanOpenEds, Gsd, EtherNetIpEds, DeviceNetEds, CommissioningSheet };

// Where the windows offer an export.
enum class ExportPlace {
    HiddenButton, // a hidden main-window button of the sibling models, placed by editors/HiddenButtons.h
    FilesStep,    // a button of the main window's files step and an entry of its background menu
};

// What the windows do when the file to write exists; the command-line tool
// always keeps it unless --force.
enum class ExistingFile {
    Replace, // replaced without a word
    Ask,     // the overwrite question; No writes nothing
};

// How the name the user gave becomes the file written (windows and command line alike).
enum class NameRule {
    AsChosen,
    EndsInExtension,   // the extension appended unless the name ends in it, in any letter case
    ExtensionWhenNone, // the extension appended when the name has none
};

// When the bytes are built: before the save dialog (a configuration that cannot
// be described says so at once) or after it (the writer's own order).
enum class BuildTime { BeforeAsking, AfterAsking };

// One export: what the command-line tool, the windows and the writer need of it.
struct ExportRow {
    ConverterExport id{};
    QString command{}; // the command-line name, e.g. "export-gsd"
    QString summary{}; // its line in --help
    ExportPlace place{};
    const char *objectName = nullptr; // the main-window button
    const char *menuAction = nullptr; // the background menu's entry; nullptr for none
    int caption = -1;                 // text indices of the button
    int hint = -1;
    int menuText = -1;   // the menu entry's text index
    QString filter{};    // the save dialog's filter, e.g. "Electronic Data Sheet (*.eds)"
    QString extension{}; // without the dot
    NameRule nameRule{};
    ExistingFile existing{};
    bool openAfter = false;       // shown in the browser once written
    QString nameSuffix{};         // the proposed name: configuration name + suffix + extension
    bool suggestsName = false;    // whether the save dialog proposes that name
    bool needsParGen = true;      // refused before anything else when ParGen.xml is missing
    int missingParGenText = -1;   // the refusal's text index; -1: the GSD export's fixed text
    bool readsRuleTables = false; // the PDO and SDO server tables are inputs too
    BuildTime buildTime = BuildTime::BeforeAsking;
    // The file's bytes for the active configuration of state, with its text
    // table for messages. Throws CqError with the text to show when an input
    // is refused; nothing is written then.
    QByteArray (*bytes)(const UComon &state, const QDateTime &written) = nullptr;
};

// Every export, in the order the windows and --help list them.
const QList<ExportRow> &exportRows();
const ExportRow &exportRow(ConverterExport id);

// The file to write for the name the user gave, by the row's name rule.
QString exportFileName(const ExportRow &row, const QString &chosen);
// The name proposed for a configuration, e.g. "Line3_DeviceNet.eds".
QString suggestedExportName(const ExportRow &row, const QString &configuration);
// The refusal when ParGen.xml is missing, naming the row's file, from texts.
QString missingParGenMessage(const ExportRow &row, const QStringList &texts);
// The input files a row reads, below the active configuration of state.
QStringList exportInputs(const ExportRow &row, const UComon &state);

// The bytes of one export for the active configuration of state (its text table
// for messages). Throws CqError with the text to show.
QByteArray converterExportBytes(ConverterExport kind, const UComon &state, const QDateTime &written);
