/*
 * Builds the version request, reads the reply and compares it with this program's version as plain
 * integers. Check_Version fetches and decodes the text, isNewer cleans and judges it, and
 * Conv_Version turns each side into a number. Each failure on the way ends as "not newer".
 */
#include "options/VersionCheck.h"

#include "base/Services.h"
#include "base/UComon.h"
#include "platform/TextDecoding.h"

namespace {

bool isBlankOrControl(QChar c) {
    return c.unicode() <= 32;
}

QString trimBlanksAndControls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

// Reads what follows the first blank, or the whole text if there is none. "VER. 1.002" leaves
// "1.002", whose characters 0, 2, 3 and 4 give 1002. Anything after the fifth character is
// ignored, so "1.002b" also gives 1002.
int VersionCheck::Conv_Version(const QString &Ver_str) {
    const qsizetype blank = Ver_str.indexOf(QLatin1Char(' '));
    const QString s = trimBlanksAndControls(blank >= 0 ? QStringView(Ver_str).sliced(blank + 1) : QStringView(Ver_str));
    if (s.size() < 5)
        return -1;
    // d.ddd: the second character is the point and is not looked at.
    const QChar digits[] = {s[0], s[2], s[3], s[4]};
    int value = 0;
    for (QChar c : digits) {
        if (!isDigit(c))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

bool VersionCheck::isNewer(const QString &reply, const QString &current) {
    const QString trimmed = trimBlanksAndControls(reply);
    const QString upper = trimmed.toUpper();
    // An empty reply or version 0.000 in any letter case names no version.
    if (upper.isEmpty() || upper == QLatin1String("VER. 0.000"))
        return false;
    const int a = Conv_Version(current);
    const int b = Conv_Version(trimmed);
    // Both sides must be readable; otherwise an unreadable current version, -1, would make any
    // valid reply look newer.
    return a != -1 && b != -1 && b > a;
}

bool VersionCheck::Check_Version(IHttpClient *http, const QString &site) {
    if (!http)
        return false;
    const auto body = http->get(requestUrl(site));
    if (!body)
        return false;
    // Text that cannot be decoded gives no value and counts as not newer.
    const auto text = decodeText(*body);
    return text && isNewer(*text, UComon::SW_Version);
}

QString VersionCheck::requestUrl(const QString &site) {
    return site + QStringLiteral("/home/download/GetversionSW.asp?nomesw=") + UComon::SW_Code;
}

QString VersionCheck::downloadUrl(const QString &site) {
    return site + QStringLiteral("/Home/download/download.asp#") + UComon::Device_Code;
}

QString VersionCheck::announcement(const QString &text, const QString &target) {
    // A translated text may hold characters that mean something in markup.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}
