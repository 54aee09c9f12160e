#pragma once

#include "editors/EditorTable.h"

#include <QList>
#include <QString>

// The format of one editor file and the tables it holds.
struct EditorFormat {
    QString root;
    QString versionComment;        // written at document level after the root; empty = none
    QList<TableDefinition> tables; // in file order
};
