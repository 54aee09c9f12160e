/*
 * Runs an action and turns any exception into one message.
 */
#include "base/ErrorDisplay.h"

#include "base/CqError.h"

bool runGuarded(IMessages &messages, const std::function<void()> &action) {
    // CqError comes before its base class because its text is UTF-8.
    try {
        action();
        return true;
    } catch (const CqError &e) {
        messages.error(e.message());
    } catch (const std::exception &e) {
        messages.error(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        messages.error(QStringLiteral("Unexpected error"));
    }
    return false;
}
