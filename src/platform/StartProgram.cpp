/*
 * Splits a parameter string into arguments and words the message for a failed start.
 */
#include "platform/StartProgram.h"

#include <QDir>
#include <QFileInfo>

QStringList StartProgram::splitParameters(const QString &parameters) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (QChar c : parameters) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            // Set even with no text yet, so that "" yields an empty argument; the quotes
            // themselves are dropped, and a"b c"d gives the single argument ab cd.
            inArgument = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    // No blank need follow the last argument; an unclosed quote simply runs to the end.
    if (inArgument)
        arguments.append(current);
    return arguments;
}

QString StartProgram::startFailureText(const QString &program, const QString &reason) {
    const QString shown = QFileInfo::exists(program) ? reason : QStringLiteral("the file does not exist");
    return QStringLiteral("Cannot start %1: %2").arg(QDir::toNativeSeparators(program), shown);
}
