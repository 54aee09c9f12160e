#pragma once

#include <QString>
#include <stdexcept>

// An error no rule handles (a file that is not well-formed, a save that failed).
// It ends the user's action and is shown with its own text by the general error display.
class CqError : public std::runtime_error {
public:
    explicit CqError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};
