#pragma once

#include "base/ParGenNames.h"
#include "editors/DataArea.h"

#include <QList>
#include <QString>

class ParGenDocument;

// The parameter-file elements that size the data areas of the table editors.
namespace DataAreaElements {
inline const QString NbInput = QLatin1String(ParGenNames::NB_Input);
inline const QString NbOutput = QLatin1String(ParGenNames::NB_Output);
inline const QString NumByteIn = QLatin1String(ParGenNames::NumByte_IN);
inline const QString NumByteOut = QLatin1String(ParGenNames::NumByte_OUT);
} // namespace DataAreaElements

// The size of each area by the integer text rule, its fallback when the element
// is missing or not an integer text.
QList<qint32> dataAreaSizes(const ParGenDocument &document, const QList<DataArea> &areas);
// The same from the file at path; every fallback when there is no file. Throws
// CqError when the file exists but is not well-formed.
QList<qint32> readDataAreaSizes(const QString &parGenPath, const QList<DataArea> &areas);
