#include "image/ImageCompare.h"

#include "image/ImageReadout.h"
#include "image/USaveBincc.h"

namespace {

std::optional<QString> sizeFault(const QByteArray &image) {
    if (image.size() == USaveBincc::Image_Size)
        return std::nullopt;
    return QStringLiteral("wrong size (%1 bytes; an image has %2)").arg(image.size()).arg(USaveBincc::Image_Size);
}

std::optional<QString> checksumFault(const ImageReadout &readout) {
    if (readout.checksumOk())
        return std::nullopt;
    return QStringLiteral("bad checksum (stored %1, computed %2)")
        .arg(readout.storedChecksum)
        .arg(readout.computedChecksum);
}

// The stored checksum is left out: a side whose sum does not hold says so in its
// fault, and a sum that differs with the fields it covers follows from them.
qint64 firstDifferingByte(const QByteArray &left, const QByteArray &right) {
    for (qsizetype i = 0; i < USaveBincc::Checksum_Offset; ++i)
        if (left[i] != right[i])
            return i;
    return -1;
}

} // namespace

ImageComparison compareImages(const QByteArray &left, const QByteArray &right) {
    ImageComparison result;
    result.leftFault = sizeFault(left);
    result.rightFault = sizeFault(right);
    if (result.leftFault || result.rightFault)
        return result;
    // The size checks above ensure that both read-outs hold a value, so they can be dereferenced.
    const ImageReadout a = *readOutImage(left);
    const ImageReadout b = *readOutImage(right);
    // A bad checksum is recorded but does not stop the comparison, so a result can carry both
    // faults and differences.
    result.leftFault = checksumFault(a);
    result.rightFault = checksumFault(b);
    // Both read-outs list the same fields in record order.
    for (qsizetype i = 0; i < a.fields.size(); ++i) {
        if (a.fields[i].text != b.fields[i].text)
            result.fields.append({a.fields[i].name, a.fields[i].text, b.fields[i].text});
    }
    // If only byte 600, inside the fill area, differs, the field list is empty and this yields
    // 600.
    if (result.fields.isEmpty())
        result.otherDifference = firstDifferingByte(left, right);
    return result;
}

QStringList comparisonLines(const ImageComparison &comparison, const QString &leftName, const QString &rightName) {
    QStringList lines;
    // Passing both strings to one arg call keeps a percent sequence inside a name from being
    // replaced in turn.
    if (comparison.leftFault)
        lines << QStringLiteral("%1 image: %2").arg(leftName, *comparison.leftFault);
    if (comparison.rightFault)
        lines << QStringLiteral("%1 image: %2").arg(rightName, *comparison.rightFault);
    for (const FieldDifference &d : comparison.fields)
        lines << QStringLiteral("%1: %2 %3, %4 %5").arg(d.name, leftName, d.left, rightName, d.right);
    if (comparison.otherDifference >= 0)
        lines << QStringLiteral("bytes outside the record's fields differ, first at offset %1")
                     .arg(comparison.otherDifference);
    return lines;
}
