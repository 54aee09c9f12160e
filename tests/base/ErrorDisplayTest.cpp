/*
 * Runs one quiet and two throwing callbacks through runGuarded: only the quiet one returns true,
 * and each exception's text is recorded once, in the order thrown.
 */
#include "base/ErrorDisplay.h"
#include "Fakes.h"
#include "base/CqError.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(ErrorDisplay, ShowsTheExceptionsOwnTextOnce) {
    FakeMessages messages;
    EXPECT_TRUE(runGuarded(messages, [] {}));
    EXPECT_FALSE(runGuarded(messages, [] { throw CqError(QString::fromUtf8("Datei kaputt: Zeile 3 ä")); }));
    EXPECT_FALSE(runGuarded(messages, [] { throw std::runtime_error("plain"); }));
    EXPECT_EQ(messages.errors, QStringList({QString::fromUtf8("Datei kaputt: Zeile 3 ä"), "plain"}));
}
