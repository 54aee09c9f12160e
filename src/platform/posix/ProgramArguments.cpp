/*
 * Decodes the arguments the way file names are decoded, skipping argv[0].
 */
#include "platform/ProgramArguments.h"

#include <QFile>

QStringList programArguments(int argc, char **argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QFile::decodeName(argv[i]));
    return arguments;
}
