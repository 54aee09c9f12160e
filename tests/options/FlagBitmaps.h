#pragma once

#include <QImage>
#include <QStringList>

// The flag bitmaps shipped in LANGUAGE, drawn in code so they can be made
// again: 48 x 48, the flag on a key colour that the language page shows
// see-through (the colour of the bottom-left pixel).
QStringList flagNames();
QImage drawFlag(const QString &name);
