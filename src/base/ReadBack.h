#pragma once

#include "base/CqError.h"
#include "base/XmlLimits.h"

#include <QByteArray>
#include <QString>

// What a writer produces must pass the bounds its own reader applies: a file
// saved beyond them would be refused at the next opening and everything in it
// lost. The bounds stay (they guard the readers against damaged and hostile
// files, and the texts a user may type far exceed them), so the writer refuses
// instead, before anything is written; the file on disk stays as it was.
// Returns bytes; throws CqError naming what was not saved and why.
inline const QByteArray &readableOrThrow(const QByteArray &bytes, qint64 maxBytes, const QString &what) {
    if (const auto why = XmlLimits::refusal(bytes, maxBytes))
        throw CqError(QStringLiteral("%1 was not saved: %2, so it could not be read back. Shorten the longest texts.")
                          .arg(what, *why));
    return bytes;
}
