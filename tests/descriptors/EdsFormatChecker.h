#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A strict reader of the published EDS file format, as a controller's tool
// reads it: sections of keyword entries, each entry a list of fields.
struct EdsEntry {
    QString keyword;
    QStringList fields; // each trimmed; strings keep their quotes
    int line = 0;
};

struct EdsSection {
    QString name;
    QList<EdsEntry> entries;
    const EdsEntry *entry(const QString &keyword) const;
};

struct EdsFile {
    QList<EdsSection> sections;
    QStringList problems; // what breaks the syntax, with its line
    const EdsSection *section(const QString &name) const;
    const EdsEntry *entry(const QString &section, const QString &keyword) const;
};

// The file's sections and entries; comments are dropped.
EdsFile parseEds(const QByteArray &bytes);

// Every rule of the format the file breaks, each with where; empty when a
// tool takes it: ASCII with CR LF lines, known sections and keywords, the
// fields each entry must have and their ranges, references that resolve,
// paths that agree with the entries they name, and connection sizes a
// standard connection carries.
QStringList edsProblems(const QByteArray &bytes);
