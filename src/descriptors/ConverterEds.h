#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

// What the two electronic data sheets of the configured converter depend on.
struct ConverterEdsInputs {
    qint32 inputBytes = 0;  // EtherNet/IP input bytes: assembly 100, the DeviceNet master's output
    qint32 outputBytes = 0; // EtherNet/IP output bytes: assembly 150, the DeviceNet master's input
    qint32 nodeAddress = 0; // DeviceNet MAC ID
    int baudIndex = 0;      // index in the dialog's baud-rate list
    QDateTime written;      // the file's creation and modification date and time
};

// The EtherNet/IP EDS (the converter as an adapter) and the DeviceNet EDS (the
// converter as a polled slave), in the published EDS file format: lines without
// their ends. Throws CqError for sizes outside 0 to the dialog's limit. The
// EtherNet/IP connection sizes are parameters defaulting to the sizes given,
// so one file serves the identity in every configuration.
QStringList etherNetIpEdsLines(const ConverterEdsInputs &in);
QStringList deviceNetEdsLines(const ConverterEdsInputs &in);

// The DeviceNet poll sizes larger than many masters accept per slave, one
// warning text each; sizes outside 0 to the dialog's limit are the dialog's
// faults, not warnings. Arguments as in ConverterEdsInputs.
QStringList deviceNetPollWarnings(qint32 inputBytes, qint32 outputBytes);

// The whole files: ASCII (Windows-1252), every line ended by CR LF.
QByteArray etherNetIpEdsBytes(const ConverterEdsInputs &in);
QByteArray deviceNetEdsBytes(const ConverterEdsInputs &in);
