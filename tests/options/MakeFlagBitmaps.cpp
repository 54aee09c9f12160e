// Writes the flag bitmaps into the folder given as the only argument
// (normally src/resources/LANGUAGE). Run by hand after changing a flag.
#include "FlagBitmaps.h"

#include <QDir>
#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_flag_bitmaps <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const QString &name : flagNames()) {
        const QString path = folder.filePath(name + QStringLiteral(".bmp"));
        if (!drawFlag(name).save(path, "BMP")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
