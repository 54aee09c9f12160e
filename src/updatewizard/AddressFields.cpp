#include "updatewizard/AddressFields.h"

namespace {

// Takes the trimmed part before the first dot into part and leaves the trimmed rest
// in text; false when text holds no dot.
bool splitAtDot(QString &text, QString &part) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    part = text.left(dot).trimmed();
    text = text.mid(dot + 1).trimmed();
    return true;
}

bool isOctet(const QString &part) {
    bool ok = false;
    const int value = part.toInt(&ok, 10);
    return ok && value >= 0 && value <= 255;
}

} // namespace

QString joinAddress(const QString &ip1, const QString &ip2, const QString &ip3, const QString &ip4) {
    return ip1 + QLatin1Char('.') + ip2 + QLatin1Char('.') + ip3 + QLatin1Char('.') + ip4;
}

bool Valid_IP(const QString &IP, QString &ip1, QString &ip2, QString &ip3, QString &ip4) {
    QString rest = IP.trimmed();
    if (!rest.contains(QLatin1Char('.')))
        return false;
    if (!splitAtDot(rest, ip1) || !splitAtDot(rest, ip2) || !splitAtDot(rest, ip3))
        return false;
    ip4 = rest;
    return isOctet(ip1) && isOctet(ip2) && isOctet(ip3) && isOctet(ip4);
}
