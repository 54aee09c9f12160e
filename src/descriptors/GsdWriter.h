#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class ParGenDocument;

// The EtherNet/IP byte counts a GSD file describes.
struct GsdCounts {
    qint32 input = 0;
    qint32 output = 0;
    bool operator==(const GsdCounts &) const = default;
};

// Fixed English texts of the GSD export (not entries of the text table).
namespace GsdTexts {
inline const QString NoParGen =
    QStringLiteral("Error! Please set the Set Communication Parameter before to create the GSD file");
inline const QString Overwrite = QStringLiteral("File already exists! Do you want to overwrite the file?");
inline const QString DialogFilter = QStringLiteral("Generic Station Description (*.gsd)|*.gsd");
} // namespace GsdTexts

// The counts from EtherNetIP_NB_Input and EtherNetIP_NB_Output: 0 for an element
// that is missing or not an integer text.
GsdCounts gsdCounts(const ParGenDocument &document);
// The same from the file at path; nothing when there is no file. Throws CqError
// with the parser's message when the file exists but is not well-formed.
std::optional<GsdCounts> readGsdCounts(const QString &parGenPath);

// The lines of the file, without line ends. Throws CqError for negative counts
// or more modules than a one-byte port number can tell apart: such a file
// would describe a station that cannot exist.
QStringList gsdLines(const GsdCounts &counts);
// The whole file: Windows-1252, every line ended by CR LF.
QByteArray gsdBytes(const GsdCounts &counts);
// Creates or replaces the file at path whole; throws CqError when it cannot.
void writeGsd(const QString &path, const GsdCounts &counts);
