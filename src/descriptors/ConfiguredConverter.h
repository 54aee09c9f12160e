#pragma once

#include "comm/ParGenCheck.h"
#include "comm/ParGenSettings.h"
#include "image/USaveBincc.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class UComon;

// The converter as the active configuration sets it up: the device parameter
// record loaded by the record's own rules (what the converter really gets), the
// image compiled from it now, and the file as the Set Communication dialog sees it.
struct ConfiguredConverter {
    TDevice_Parameters record;
    QByteArray image;
    ParGenSettings settings;
    // The first rule of the dialog the file breaks; nothing when it passes.
    std::optional<ParGenFault> fault;
    // False when the file's first node is not its Par_Gen element, so that every value is a default.
    bool rootIsParGen = true;

    qint32 inputBytes() const { return qint32(record.EIP_NB_Input); }
    qint32 outputBytes() const { return qint32(record.EIP_NB_Output); }
    qint32 nodeAddress() const { return qint32(record.DNet_Node_ID); }
    quint32 baudRate() const { return record.DNet_Baudrate; }
    // Index of the baud rate in the dialog's list.
    int baudIndex() const;
    bool gatewayUsed() const { return settings.EN_GAT; }

    // Throws CqError with the dialog's own message (from texts) when the file
    // breaks one of its rules, or when its values are all defaults for want of
    // its root element: a sheet must not describe what the converter would not get.
    void requireValid(const QStringList &texts) const;
};

// Reads ParGen.xml of the active configuration of state. Throws CqError with the
// GSD export's fixed text when there is no such file (nothing to describe), and
// with the parser's message when it is not well-formed.
ConfiguredConverter readConfiguredConverter(const UComon &state);

// Dotted text of four octets.
QString dottedAddress(const std::array<quint8, 4> &octets);
