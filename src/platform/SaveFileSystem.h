#pragma once

#include <QByteArray>
#include <QString>

// The system's half of writeFileAtomically (base/SaveFile.h), one file per
// system in platform/<system>/SaveFile.cpp: writes bytes to a temporary file
// beside path, syncs it and puts it in the old file's place, so that a failure
// at any point leaves the old file whole. Throws CqError (saveFailureText).
void replaceFileWhole(const QString &path, const QByteArray &bytes);

// "Cannot save the file "<path>": <reason>", the path in the system's spelling.
QString saveFailureText(const QString &path, const QString &reason);
