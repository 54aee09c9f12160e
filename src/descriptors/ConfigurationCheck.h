#pragma once

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

struct EditorDeclaration;

// The first failure of a file as its window shows it; nothing when it passes.
using CheckVerdict = std::optional<QString>;

// A check's verdict; a file its reader refuses fails with the reader's message.
struct CheckOutcome {
    CheckVerdict verdict;
    bool parsed = true;
};
CheckOutcome checkOutcome(const std::function<CheckVerdict()> &check);

// ParGen.xml as the Set Communication dialog's OK checks it, refused as above.
// When it passes, warnings gets, from the same reading, what it sets up that
// not every DeviceNet master takes; they never make it fail.
CheckVerdict checkParGenFile(const QString &path, const QStringList &texts, QStringList &warnings);
// An editor's file in folder as the configuration check judges it: as its
// window's OK checks it, then what the EDS export would refuse of it.
CheckVerdict checkConfiguredEditor(const EditorDeclaration &declaration, const QDir &folder, const QStringList &texts);
// The line of an editor that needs a ParGen.xml which could not be read.
QString notCheckedWithoutParGen();

// The verdict on one file of a configuration.
struct FileCheck {
    FileCheck(QString name = {}, CheckVerdict verdict = {}, QStringList warned = {})
        : fileName(std::move(name)), failure(std::move(verdict)), warnings(std::move(warned)) {}
    QString fileName;
    CheckVerdict failure; // nothing: the file passes
    QStringList warnings; // what passes but may not work with every peer
    // "<file>: OK" or "<file>: <first failure>".
    QString line() const { return fileName + QStringLiteral(": ") + failure.value_or(QStringLiteral("OK")); }
    // line(), then "<file>: warning: <text>" for each warning.
    QStringList lines() const;
};

// Whether a file of a configuration is there to be checked.
enum class FilePresence { Absent, Readable, Unreadable };
// Tells what a file of the configuration is; a caller that reports the files
// it cannot read gives its own.
using PresenceOf = std::function<FilePresence(const QString &path)>;
// The default: a regular file is read, anything else is taken for absent.
FilePresence regularFilePresence(const QString &path);

// ParGen.xml and every editor's file present in folder, in that order, each as
// the command-line check reports it: a file its reader refuses fails with the
// reader's message, and the editors that need a ParGen.xml that could not be
// read are not checked. An unreadable file has no verdict; an unreadable
// ParGen.xml counts as one that could not be read.
QList<FileCheck> checkConfigurationFiles(const QString &folder, const QStringList &texts,
                                         const PresenceOf &presence = regularFilePresence);
