#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The verdict on one file of a configuration, as its window's OK gives it.
struct FileCheck {
    QString fileName;
    std::optional<QString> failure; // nothing: the file passes
    // "<file>: OK" or "<file>: <first failure>".
    QString line() const { return fileName + QStringLiteral(": ") + failure.value_or(QStringLiteral("OK")); }
};

// ParGen.xml and every built editor's file present in folder, in that order,
// each checked as its window's OK checks it; messages from texts. A file that
// cannot be read gives its error as the failure.
QList<FileCheck> checkConfigurationFiles(const QString &folder, const QStringList &texts);
