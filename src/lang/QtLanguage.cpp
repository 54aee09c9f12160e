#include "lang/QtLanguage.h"

#include <QDir>
#include <QLocale>

namespace {

// Case and accents aside: "Français" and "francais" name the same language.
QString comparable(const QString &name) {
    QString plain;
    for (const QChar c : name.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    return plain.trimmed().toCaseFolded();
}

} // namespace

QString qtLanguageCode(const QString &languageName) {
    const QString wanted = comparable(languageName);
    if (wanted.isEmpty())
        return QString();
    for (int l = QLocale::C + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        const QLocale locale(language);
        // Languages without locale data fall back to another locale.
        if (locale.language() != language)
            continue;
        // Some native names carry the country: "español de España".
        const QString native = comparable(locale.nativeLanguageName());
        if (comparable(QLocale::languageToString(language)) == wanted || native == wanted ||
            native.startsWith(wanted + QLatin1Char(' ')))
            return locale.name().section(QLatin1Char('_'), 0, 0);
    }
    return QString();
}

QString qtTranslationFile(const QString &programFolder, const QString &code) {
    return QDir(programFolder).filePath(QStringLiteral("translations/qtbase_") + code + QStringLiteral(".qm"));
}
