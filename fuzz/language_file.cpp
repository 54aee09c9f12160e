// A language file of any encoding applied to the text table.
#include "FuzzCheck.h"
#include "lang/DefaultTexts.h"
#include "lang/ULanguage.h"
#include "platform/TextDecoding.h"

#include <cstdint>

namespace {

bool hasLoneSurrogate(const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const QStringList defaults = defaultTexts();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QString> text = decodeText(bytes);
    if (!text)
        return 0;
    // Decoding either fails or gives well-formed UTF-16.
    FUZZ_CHECK(!hasLoneSurrogate(*text));
    QStringList table = defaults;
    applyLanguageText(table, *text);
    // A language file replaces entries; it never adds or removes any, and an
    // entry is one line at most.
    FUZZ_CHECK(table.size() == defaults.size());
    for (const QString &entry : table)
        FUZZ_CHECK(!entry.contains(QLatin1Char('\n')) && !entry.contains(QLatin1Char('\r')));
    return 0;
}
