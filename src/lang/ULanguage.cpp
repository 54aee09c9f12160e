#include "lang/ULanguage.h"

#include "base/UComon.h"
#include "lang/DefaultTexts.h"
#include "platform/TextDecoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QChar kPilcrow(0x00B6);
// The whole table with comments, in UTF-16, comes to some 200 KB. A larger file
// is not a language file: one of 50 MB held start-up for seconds, and every
// megabyte of text in a visible caption costs about a second of layout.
constexpr qint64 kMaxLanguageFileBytes = 2 * 1024 * 1024;

bool isLayoutChar(QChar c) {
    return c.unicode() <= 32;
}

QStringView trimLayout(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isLayoutChar(text[begin]))
        ++begin;
    while (end > begin && isLayoutChar(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// The index between "STR" and the character just before the first "=";
// -1 when it is not a decimal number.
int lineIndex(QStringView line, qsizetype equalsAt) {
    // The character right before "=" is not part of the index.
    const qsizetype length = equalsAt - 4;
    if (length <= 0)
        return -1;
    const QStringView digits = trimLayout(line.sliced(3, length));
    bool ok = false;
    const int index = digits.toInt(&ok, 10);
    return ok ? index : -1;
}

// The entry text after comment and pilcrow rules; nothing when the line sets nothing.
std::optional<QString> entryText(QStringView afterEquals) {
    QStringView text = trimLayout(afterEquals);
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype comment = text.indexOf(QLatin1String("/#/"));
    if (comment >= 0) {
        text = trimLayout(text.first(comment));
        // Only a comment: leave the entry as it was.
        if (text.isEmpty())
            return std::nullopt;
    }
    if (text.startsWith(kPilcrow))
        text = text.sliced(1);
    const qsizetype pilcrow = text.indexOf(kPilcrow);
    if (pilcrow >= 0)
        text = text.first(pilcrow);
    return text.toString();
}

bool isFile(const QString &path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

bool applyLanguageLine(QStringList &table, const QString &rawLine) {
    const QStringView line = trimLayout(rawLine);
    if (!line.startsWith(QLatin1String("STR")))
        return false;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    const int index = lineIndex(line, equals);
    if (index < 0 || index >= table.size())
        return false;
    const auto text = entryText(line.sliced(equals + 1));
    if (!text)
        return false;
    table[index] = *text;
    return true;
}

void applyLanguageText(QStringList &table, const QString &text) {
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start <= n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        applyLanguageLine(table, text.mid(start, end - start));
        if (end + 1 < n && text[end] == QLatin1Char('\r') && text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;
    }
}

void Load_Default_Texts(UComon &state) {
    state.Text_Table = defaultTexts();
    state.Table_Size = kTextTableSize;
}

void Load_Language_File(UComon &state, const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.read(kMaxLanguageFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > kMaxLanguageFileBytes)
        return;
    if (const auto text = decodeText(bytes))
        applyLanguageText(state.Text_Table, *text);
}

void Load_Language(UComon &state) {
    Load_Default_Texts(state);
    const QDir folder(state.Language_Folder);
    const QString chosen = folder.filePath(state.Language_Name + QStringLiteral(".lng"));
    // A language name with a path in it would read a file outside the folder.
    if (UComon::isPlainFolderName(state.Language_Name) && isFile(chosen)) {
        Load_Language_File(state, chosen);
        state.Text_Language = state.Language_Name;
        return;
    }
    state.Language_Name = UComon::Default_Language;
    state.Text_Language = UComon::Default_Language;
    const QString english = folder.filePath(QStringLiteral("English.lng"));
    if (isFile(english))
        Load_Language_File(state, english);
}
