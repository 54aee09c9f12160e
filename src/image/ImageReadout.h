#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// One field of the device parameter record as read back from an image.
struct ImageField {
    QString name;
    QString text;     // IPv4 dotted, numbers decimal, lists separated by blanks
    QJsonValue value; // a number, an IPv4 text or an array of numbers
};

// Every field of an image in record order and its checksum verdict.
struct ImageReadout {
    QList<ImageField> fields;
    quint32 storedChecksum = 0;
    quint32 computedChecksum = 0;
    bool checksumOk() const { return storedChecksum == computedChecksum; }
};

// Decodes a configuration image; nothing unless it is exactly the image size.
std::optional<ImageReadout> readOutImage(const QByteArray &image);
