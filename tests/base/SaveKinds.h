#pragma once

#include "base/UComon.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// One kind of file the program saves, saved through the same core call its
// window (or the command-line tool) uses. The contents of each generation
// differ from the next, in size too, so a torn or half-replaced file equals no
// whole version.
struct SaveKind {
    const char *name;
    std::function<QString(const UComon &)> path;
    // The whole file as generation g writes it.
    std::function<QByteArray(const UComon &, int g)> bytes;
    // Saves generation g through the real save path; throws CqError as the program sees it.
    std::function<void(UComon &, int g)> save;
    // The program's own reader accepts the file at path.
    std::function<bool(const UComon &)> readsBack;
};

// ParGen.xml, an editor file, bin/bank.bin (compiled from the ParGen.xml on the
// disk, so save ParGen.xml of the same generation first), Velmoran.xml, a GSD
// and an EDS file: in this order.
const QList<SaveKind> &saveKinds();

// A program folder with its active configuration "Line" (folders made).
UComon saveState(const QString &programFolder);

// The whole file at path; empty when it cannot be read.
QByteArray fileBytes(const QString &path);
