#pragma once

#include "descriptors/ConfigurationCheck.h"
#include "descriptors/ConfiguredConverter.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class UComon;

// Everything the one-page commissioning sheet of a configuration shows.
struct CommissioningSheet {
    QString configurationName;
    QString folder; // the configuration folder, named once above the file list
    QDateTime written;
    ConfiguredConverter converter;
    std::optional<QByteArray> imageOnDisk; // bin/bank.bin as it lies on disk; nothing when missing
    QList<FileCheck> checks;

    // The configuration check refuses the configuration: a file fails.
    bool refused() const;
};

// Gathers the sheet of the active configuration of state (texts from its text
// table). Throws CqError as readConfiguredConverter does.
CommissioningSheet gatherCommissioningSheet(const UComon &state, const QDateTime &written);

// One self-contained HTML page: inline style and drawing, no script, nothing
// fetched, one A4 page when printed. Every value taken from a file is escaped.
QString commissioningSheetHtml(const CommissioningSheet &sheet);
QByteArray commissioningSheetBytes(const CommissioningSheet &sheet); // UTF-8
