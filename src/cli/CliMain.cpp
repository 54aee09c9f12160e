#include "cli/Cli.h"
#include "platform/Console.h"
#include "platform/Module.h"
#include "platform/ProgramArguments.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[]) {
    hardenModuleSearch();
    // The same bytes on every system, so that scripts and comparisons see one output.
    const ExactStandardOutput output;
    const QStringList arguments = programArguments(argc, argv);
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runCli(arguments, QCoreApplication::applicationDirPath(), out, err);
}
