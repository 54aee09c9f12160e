#pragma once

#include <QString>

// The four address fields of the Update Device wizard joined with dots, exactly as they stand.
QString joinAddress(const QString &ip1, const QString &ip2, const QString &ip3, const QString &ip4);

// Splits an address text at its first three dots (each part trimmed; the fourth
// takes the rest) and tells whether all four parts are decimal integers from 0 to
// 255. The parts are copied as text, not normalised. The out parameters hold what
// was split off before a false result.
bool Valid_IP(const QString &IP, QString &ip1, QString &ip2, QString &ip3, QString &ip4);
