/*
 * Builds request datagrams and decodes replies of a one-byte command protocol. A request is the
 * command code followed by its argument bytes. A reply is accepted when its first byte fits the
 * read command the caller says it sent last; nothing is remembered here, so the caller keeps that
 * number.
 */
#include "options/AdvanceCommands.h"

#include <QtEndian>
#include <algorithm>

namespace AdvanceCommands {

namespace {

QByteArray command(quint8 code, std::initializer_list<int> bytes = {}) {
    QByteArray d(1, static_cast<char>(code));
    for (int b : bytes)
        d.append(static_cast<char>(b & 0xFF));
    return d;
}

QList<bool> statusBits(const QByteArray &d) {
    const qsizetype bytes = std::min<qsizetype>(d.size() - 1, BitmapBytes);
    QList<bool> disabled;
    disabled.reserve(bytes * 8);
    // Byte 0 is the command code, so the bitmap starts at 1. A first bitmap byte of 05 marks polls
    // 0 and 2 as disabled.
    for (qsizetype k = 1; k <= bytes; ++k) {
        const auto byte = static_cast<quint8>(d.at(k));
        for (int j = 0; j < 8; ++j)
            disabled.append(((byte >> j) & 1) != 0);
    }
    return disabled;
}

QList<quint32> errorCounters(const QByteArray &d) {
    QList<quint32> counters;
    // Counters are read in whole groups of four bytes: a 10-byte reply gives two, and its last
    // byte is dropped.
    for (qsizetype at = 1; at + 4 <= d.size() && counters.size() < Polls; at += 4)
        counters.append(qFromLittleEndian<quint32>(d.constData() + at));
    return counters;
}

} // namespace

QByteArray readStatus() {
    return command(0xB0);
}

QByteArray writeStatus(const QList<bool> &disabled) {
    // The zero fill makes polls beyond a short list enabled. Poll 10 sets bit 2 of d[2], because
    // the code shifts the bitmap by one byte.
    QByteArray d(2 + BitmapBytes, '\0');
    d[0] = static_cast<char>(0xB1);
    for (int i = 0; i < std::min<qsizetype>(disabled.size(), Polls); ++i) {
        if (disabled.at(i))
            d[1 + i / 8] = static_cast<char>(static_cast<quint8>(d.at(1 + i / 8)) | (1u << (i % 8)));
    }
    return d;
}

QByteArray readErrors() {
    return command(0xB2);
}

QByteArray writeTransparentMode(bool enable) {
    return command(0xB3, {enable ? 1 : 0});
}

QByteArray readTransparentMode() {
    return command(0xB4);
}

QByteArray slavePolls(int slaveId, int choice) {
    return command(0xB5, {slaveId, choice});
}

QByteArray singlePoll(int poll, int choice) {
    return command(0xB6, {poll, choice});
}

Reply decodeReply(int lastCmd, const QByteArray &d) {
    Reply r;
    if (d.isEmpty())
        return r;
    const auto code = static_cast<quint8>(d.at(0));
    if (lastCmd == 0 && code == 0xB0 && d.size() >= 2) {
        r.kind = Reply::Status;
        r.disabled = statusBits(d);
    } else if (lastCmd == 2 && code == 0xB2) {
        r.kind = Reply::Errors;
        r.counters = errorCounters(d);
    } else if (lastCmd == 4 && code == 0xB4 && d.size() >= 2) {
        r.kind = Reply::TransparentMode;
        r.enabled = d.at(1) == 1;
    }
    return r;
}

// Empty, non-numeric and overflowing text all give the fallback, so a fallback outside the
// caller's range needs just one range check.
int decimalOr(const QString &text, int fallback) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

} // namespace AdvanceCommands
