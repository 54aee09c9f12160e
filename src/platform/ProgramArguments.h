#pragma once

#include <QStringList>

// The arguments the program was started with, its own name left out, as the
// user gave them: on Windows from the wide command line, since main's argv
// holds them in the ANSI code page and a folder "名前" would arrive as "??".
// argc and argv are main's own.
QStringList programArguments(int argc, char **argv);
