#include "lang/DefaultTexts.h"
#include "lang/ULanguage.h"
#include "platform/TextDecoding.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#ifndef CQ_LANGUAGE_SOURCE_DIR
#error "CQ_LANGUAGE_SOURCE_DIR must name the shipped language folder"
#endif

namespace {

void addRange(QSet<int> &set, int first, int last) {
    for (int i = first; i <= last; ++i)
        set.insert(i);
}

// Every text the windows that this model can show put on the screen.
QSet<int> reachableIndices() {
    QSet<int> set;
    // Main window: begin label, visible steps, configuration lines, captions, hints, messages, announcement.
    addRange(set, 0, 3);
    addRange(set, 9, 20);
    addRange(set, 30, 33);
    // The files step and the background menu: the exports of the configured converter, their
    // messages; Update Device's question; the read-only install.
    addRange(set, 61, 75);
    // The titles of the message boxes.
    addRange(set, 98, 99);
    // New and Open.
    addRange(set, 100, 113);
    addRange(set, 200, 207);
    // Software Options without its hidden Advanced Functions tab.
    addRange(set, 300, 318);
    addRange(set, 321, 323);
    // Set Communication: the EtherNet/IP and DeviceNet boxes and their messages.
    addRange(set, 400, 410);
    addRange(set, 440, 459);
    set.insert(469);
    set.insert(474);
    // Update Device wizard, with its messages when no ICMP socket is permitted
    // and for an address of many devices.
    addRange(set, 1700, 1717);
    // The updater's window, which takes the configurator's language.
    addRange(set, 1750, 1762);
    return set;
}

struct Shipped {
    QByteArray bytes;
    QString text;
    QMap<int, QString> entries;
};

Shipped readShipped(const char *language) {
    Shipped s;
    QFile f(QStringLiteral(CQ_LANGUAGE_SOURCE_DIR "/") + QLatin1String(language) + QStringLiteral(".lng"));
    if (!f.open(QIODevice::ReadOnly))
        return s;
    s.bytes = f.readAll();
    s.text = decodeText(s.bytes).value_or(QString());
    // A table of markers shows which entry a line sets.
    const QString marker(QChar(0x1));
    const QStringList markers(kTextTableSize, marker);
    for (const QString &line : s.text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        QStringList one = markers;
        if (applyLanguageLine(one, line)) {
            const int index = static_cast<int>(
                std::find_if(one.cbegin(), one.cend(), [&](const QString &t) { return t != marker; }) - one.cbegin());
            // A second line for an index would silently replace the first.
            EXPECT_FALSE(s.entries.contains(index)) << language << " sets " << index << " twice";
            s.entries.insert(index, one.at(index));
        } else {
            EXPECT_TRUE(line.trimmed().isEmpty() || line.startsWith(QLatin1String("/#/")))
                << language << ": line not in the file grammar: " << line.toStdString();
        }
    }
    return s;
}

std::vector<int> sorted(const QSet<int> &set) {
    std::vector<int> v(set.begin(), set.end());
    std::sort(v.begin(), v.end());
    return v;
}

bool startsBlank(const QString &t) {
    return t.startsWith(QLatin1Char(' '));
}
bool endsBlank(const QString &t) {
    return t.endsWith(QLatin1Char(' '));
}

class ShippedLanguage : public ::testing::TestWithParam<const char *> {};

TEST_P(ShippedLanguage, IsUtf8WithMarkAndCoversExactlyTheReachableTexts) {
    const Shipped s = readShipped(GetParam());
    ASSERT_TRUE(s.bytes.startsWith("\xEF\xBB\xBF")) << GetParam();
    ASSERT_EQ(QString::fromUtf8(s.bytes.mid(3)).toUtf8(), s.bytes.mid(3)) << "not valid UTF-8";
    const QStringList english = defaultTexts();
    QSet<int> shipped;
    for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
        shipped.insert(it.key());
    const QSet<int> reachable = reachableIndices();
    EXPECT_EQ(sorted(reachable - shipped), std::vector<int>()) << GetParam() << " misses texts";
    // Texts of hidden windows and controls are left to the built-in English.
    EXPECT_EQ(sorted(shipped - reachable - QSet<int>{319, 320}), std::vector<int>())
        << GetParam() << " sets unused entries";

    for (auto it = s.entries.begin(); it != s.entries.end(); ++it) {
        const QString &text = it.value();
        const QString &builtIn = english.at(it.key());
        EXPECT_FALSE(text.trimmed().isEmpty()) << GetParam() << " " << it.key();
        // Texts that are joined to others keep the blanks that separate them.
        EXPECT_TRUE(!startsBlank(builtIn) || startsBlank(text)) << GetParam() << " " << it.key();
        EXPECT_TRUE(!endsBlank(builtIn) || endsBlank(text)) << GetParam() << " " << it.key();
    }
}

// A text added to the English file and forgotten in a translation would show in English there.
TEST_P(ShippedLanguage, TranslatesEveryTextOfTheEnglishFile) {
    const Shipped english = readShipped("English");
    const Shipped s = readShipped(GetParam());
    ASSERT_FALSE(english.entries.isEmpty());
    std::vector<int> missing;
    for (auto it = english.entries.keyBegin(); it != english.entries.keyEnd(); ++it)
        if (!s.entries.contains(*it))
            missing.push_back(*it);
    EXPECT_EQ(missing, std::vector<int>()) << GetParam() << " lacks texts of English.lng";
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguage, ::testing::Values("English", "Italiano", "Deutsch"));

TEST(ShippedEnglish, RepeatsTheBuiltInTexts) {
    const Shipped s = readShipped("English");
    const QStringList english = defaultTexts();
    ASSERT_FALSE(s.entries.isEmpty());
    for (auto it = s.entries.begin(); it != s.entries.end(); ++it)
        EXPECT_EQ(it.value(), english.at(it.key())) << it.key();
}

TEST(ShippedTranslations, ReplaceTheEnglishCaptions) {
    // The step buttons and the question of a language switch, in both translations.
    const std::tuple<const char *, int, const char *> samples[] = {
        {"Italiano", 15, "Nuova configurazione"},         {"Italiano", 9, "Nessuna configurazione aperta "},
        {"Italiano", 316, "Vuoi cambiare la lingua da "}, {"Deutsch", 15, "Neue Konfiguration"},
        {"Deutsch", 17, "Gerät aktualisieren"},           {"Deutsch", 318, " umstellen?"},
    };
    for (const auto &[language, index, text] : samples)
        EXPECT_EQ(readShipped(language).entries.value(index), QString::fromUtf8(text)) << language << index;
}

} // namespace
