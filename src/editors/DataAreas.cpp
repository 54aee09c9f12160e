/*
 * Turns declared data areas into sizes, one per area in the same order, so callers can pair the
 * two lists by index.
 */
#include "editors/DataAreas.h"

#include "base/IntegerText.h"
#include "comm/ParGenDocument.h"

QList<qint32> dataAreaSizes(const ParGenDocument &document, const QList<DataArea> &areas) {
    QList<qint32> sizes;
    for (const DataArea &a : areas)
        sizes.append(integerTextOr(document.key(a.element).value_or(QString()), a.fallback));
    return sizes;
}

QList<qint32> readDataAreaSizes(const QString &parGenPath, const QList<DataArea> &areas) {
    if (const std::optional<ParGenDocument> doc = ParGenDocument::load(parGenPath))
        return dataAreaSizes(*doc, areas);
    // Without a document the list keeps its full length, so indexes still match.
    QList<qint32> sizes;
    for (const DataArea &a : areas)
        sizes.append(a.fallback);
    return sizes;
}
