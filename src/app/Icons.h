#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icons, drawn in code so that no image of unknown licence ships.
enum class IconKind { Info, Options, Close, New, Open, Parameters, Update, Table, Document };

QIcon makeIcon(IconKind kind, int size = 32);
// The maker's logo of the About dialog.
QPixmap makeLogo(int size);
