#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class UComon;

// The three descriptions of the configured converter for its controllers.
enum class ConverterExport { EtherNetIpEds, DeviceNetEds, CommissioningSheet };

// The file of the active configuration of state, built from its ParGen.xml.
// Throws CqError with the text to show: the GSD export's fixed text when there
// is no ParGen.xml, the parser's message when it is not well-formed, and for
// the two data sheets the Set Communication dialog's own message (from the
// state's text table) when the file breaks one of its rules.
QByteArray converterExportBytes(ConverterExport kind, const UComon &state, const QDateTime &written);

// The save dialog's filter for the kind, e.g. "Electronic Data Sheet (*.eds)".
QString converterExportFilter(ConverterExport kind);

// The name the save dialog suggests for the kind in the configuration named
// configurationName, e.g. "Line3_EtherNetIP.eds"; the commissioning sheet
// names both data sheets by it.
QString converterExportFileName(ConverterExport kind, const QString &configurationName);
