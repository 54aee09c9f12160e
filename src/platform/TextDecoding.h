#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Decodes a text file's bytes: a byte-order mark picks UTF-8 or UTF-16 LE/BE;
// without one the bytes are UTF-8 when they are valid UTF-8, else Windows-1252.
// Returns nothing when the bytes cannot be decoded (for example UTF-16 with an
// odd length or a lone surrogate), so callers can keep what they had.
std::optional<QString> decodeText(const QByteArray &bytes);

// Windows-1252 to Unicode; the five unassigned bytes map to their C1 code points.
QString decodeWindows1252(const QByteArray &bytes);
