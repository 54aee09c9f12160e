/*
 * Supplies the two sets of starting values and converts between settings and file elements.
 * fromDocument reads by position in ParGenElements and texts() writes in that same order, so a
 * change to one must be matched in the other.
 */
#include "comm/ParGenSettings.h"

#include "base/IntegerText.h"
#include "comm/ParGenDocument.h"

namespace {

// Holds what both sets share; port, byte counts and node address are left empty for the caller to
// fill.
ParGenSettings withAddresses() {
    ParGenSettings s;
    s.IP = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("5")};
    s.SM = {QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("0")};
    s.GAT = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("1")};
    s.EN_GAT = false;
    s.BAUDRATE = 2;
    return s;
}

} // namespace

ParGenSettings ParGenSettings::dialogDefaults() {
    ParGenSettings s = withAddresses();
    s.PORT = QString::number(FixedPort);
    s.NB_Input = QString::number(MaxBytes);
    s.NB_Output = QString::number(MaxBytes);
    s.ID_DEV = QStringLiteral("10");
    return s;
}

ParGenSettings ParGenSettings::creationValues() {
    ParGenSettings s = withAddresses();
    s.PORT = QStringLiteral("34964");
    s.NB_Input = QStringLiteral("500");
    s.NB_Output = QStringLiteral("500");
    s.ID_DEV = QStringLiteral("0");
    return s;
}

ParGenSettings ParGenSettings::fromDocument(const ParGenDocument &document) {
    // The result starts as a copy of the defaults, which is how PORT gets its fixed value without
    // being read.
    const ParGenSettings defaults = dialogDefaults();
    ParGenSettings s = defaults;
    auto text = [&](int element, const QString &fallback) {
        return document.key(QLatin1String(ParGenElements[element])).value_or(fallback);
    };
    for (int i = 0; i < 4; ++i) {
        s.IP[i] = text(i, defaults.IP[i]);
        s.SM[i] = text(4 + i, defaults.SM[i]);
        s.GAT[i] = text(8 + i, defaults.GAT[i]);
    }
    // A missing element compares unequal to "1", so the gateway is then off.
    s.EN_GAT = document.key(QLatin1String(ParGenElements[12])) == QStringLiteral("1");
    // The port is fixed in this model; whatever the file holds is ignored.
    s.NB_Input = text(14, defaults.NB_Input);
    s.NB_Output = text(15, defaults.NB_Output);
    s.ID_DEV = text(16, defaults.ID_DEV);
    const auto baud = document.key(QLatin1String(ParGenElements[17]));
    // A missing or non-integer text gives index 2, "500K". An integer outside the list, such as 3,
    // becomes NoBaudRate in the next check.
    s.BAUDRATE = baud ? integerTextOr(*baud, defaults.BAUDRATE) : defaults.BAUDRATE;
    if (s.BAUDRATE < 0 || s.BAUDRATE >= BaudRates.size())
        s.BAUDRATE = NoBaudRate;
    return s;
}

// Positions 0-3 are the address, 4-7 the mask, 8-11 the gateway, 12 its switch and 13-17 the
// single fields.
QStringList ParGenSettings::texts() const {
    QStringList t;
    for (const auto *group : {&IP, &SM, &GAT})
        for (const QString &octet : *group)
            t.append(octet);
    t.append(EN_GAT ? QStringLiteral("1") : QStringLiteral("0"));
    t << PORT << NB_Input << NB_Output << ID_DEV << QString::number(BAUDRATE);
    return t;
}
