#pragma once

#include <QByteArray>
#include <QString>

// The smallest TFTP client, to check the test servers themselves apart from the
// client under test: octet mode, 512-byte blocks one at a time, no options and
// no resends (loopback loses nothing). Each packet is awaited waitMs at most.
struct RawTftpResult {
    bool ok = false;
    QString why; // what went wrong, or the server's error packet as "error <code>: <text>"
    QByteArray bytes;
};

RawTftpResult rawTftpPut(quint16 port, const QString &name, const QByteArray &bytes, int waitMs = 3000);
RawTftpResult rawTftpGet(quint16 port, const QString &name, int waitMs = 3000);
