#pragma once

#include <QByteArray>
#include <QString>

struct ParGenSettings;

// Writer of the communication parameter file: root Par_Gen with the eighteen
// elements in order, then the version comment as a second top-level node;
// UTF-8, no declaration, no indentation.
class ParGenFile {
public:
    static QByteArray toBytes(const ParGenSettings &settings);
    // Creates or replaces the file whole; throws CqError when it cannot be
    // saved, leaving any earlier file as it was.
    static void write(const QString &path, const ParGenSettings &settings);
};
