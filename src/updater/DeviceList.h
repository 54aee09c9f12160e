#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <variant>

// One converter of a device list: where it is and what it gets.
struct DeviceEntry {
    int line = 0;        // 1-based line of the list
    QString addressText; // as written
    quint32 address = 0; // first octet highest, as the updater takes it
    QString folderText;  // as written
    QString folder;      // resolved: a relative folder is taken from the list's folder
    QString firmware;    // resolved; empty when the line names none
};

// Why a list cannot be used; nothing is sent for it.
struct DeviceListError {
    int line = 0; // 0 for the list as a whole
    QString message;
};

using DeviceListResult = std::variant<QList<DeviceEntry>, DeviceListError>;

// A device list: one converter per line "ADDRESS,FOLDER[,FIRMWARE]", blanks
// around the fields ignored, blank lines and lines starting with '#' skipped.
// A field may be quoted as in CSV ("Line 3, east", "" for a quote inside).
// The address is one converter's (ConverterAddress); an address may appear only once,
// since two transfers to one converter would overwrite each other. Every step
// of a folder or firmware path is a name both Windows and Linux can hold
// (PortableName::isPortablePath).
class DeviceList {
public:
    static constexpr qsizetype Max_Bytes = 1 << 20;
    static constexpr int Max_Devices = 4096;

    static DeviceListResult parse(const QByteArray &text, const QString &listFolder);
    // The error as one line: "LIST:LINE: message".
    static QString errorText(const QString &listPath, const DeviceListError &error);
};
