#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One field of the device parameter record that two images hold differently.
struct FieldDifference {
    QString name;
    QString left;
    QString right;
};

// Two configuration images compared field by field through their read-outs, so
// the record's layout is known in one place only.
struct ImageComparison {
    // Why an image cannot be taken as it is: wrong size (nothing else is compared) or bad checksum.
    std::optional<QString> leftFault;
    std::optional<QString> rightFault;
    QList<FieldDifference> fields;
    // The first differing byte when no field differs but the bytes do (space outside
    // the record's fields; the stored checksum is not compared here); -1 otherwise.
    qint64 otherDifference = -1;

    bool equal() const { return !leftFault && !rightFault && fields.isEmpty() && otherDifference < 0; }
};

ImageComparison compareImages(const QByteArray &left, const QByteArray &right);

// The comparison as lines, each side named: "<field>: <left name> <value>, <right name> <value>";
// a fault as "<name> image: <fault>". Nothing when the images are equal.
QStringList comparisonLines(const ImageComparison &comparison, const QString &leftName, const QString &rightName);
