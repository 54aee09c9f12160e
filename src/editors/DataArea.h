#pragma once

#include <QString>
#include <QtGlobal>

// A data area whose size comes from the parameter file: the element and the
// size taken when the file, the element or an integer text is missing.
struct DataArea {
    QString element;
    qint32 fallback = 500;
};
