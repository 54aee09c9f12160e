#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

struct ParGenSettings;

// Writer of the communication parameter file: root Par_Gen with the eighteen
// elements in order, then the version comment as a second top-level node;
// UTF-8, no declaration, no indentation.
class ParGenFile {
public:
    // Throws CqError when a text holds a character that XML cannot carry: the
    // file would be written but could never be read again; also when the
    // document would lie beyond the reader's bounds (a value of thousands of
    // characters, or one that escaping makes so).
    static QByteArray toBytes(const ParGenSettings &settings);
    // Creates or replaces the file whole; throws CqError when it cannot be
    // saved, leaving any earlier file as it was.
    static void write(const QString &path, const ParGenSettings &settings);
    // The same bytes onto an open device; throws CqError when it takes less than all.
    static void write(QIODevice &device, const ParGenSettings &settings, const QString &nameForMessage);
};
