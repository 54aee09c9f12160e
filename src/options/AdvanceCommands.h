#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The UDP exchange of the Advanced Functions window with a converter that acts
// as a Modbus master: one-byte command codes B0 to B6 on port 10000.
namespace AdvanceCommands {

constexpr quint16 Port = 10000;
// Polls 0..1023; their enable state travels as a bitmap of 128 bytes, poll i in
// bit i mod 8 of byte i div 8, a set bit meaning disabled.
constexpr int Polls = 1024;
constexpr int BitmapBytes = Polls / 8;

// Requests.
QByteArray readStatus();                             // B0
QByteArray writeStatus(const QList<bool> &disabled); // B1, bitmap, one zero byte; disabled[i] for poll i
QByteArray readErrors();                             // B2
QByteArray writeTransparentMode(bool enable);        // B3, 1 = enable
QByteArray readTransparentMode();                    // B4
QByteArray slavePolls(int slaveId, int choice);      // B5, the slave ID, 0 = enable / 1 = disable
QByteArray singlePoll(int poll, int choice);         // B6, the poll number, 0 = enable / 1 = disable

// A reply, decoded by the read command it answers (the window's Last_CMD).
struct Reply {
    enum Kind { Ignored, Status, Errors, TransparentMode };
    Kind kind = Ignored;
    QList<bool> disabled;    // Status: polls 0.. as far as the reply reaches (at most 1024)
    QList<quint32> counters; // Errors: counter n at index n - 1 (at most 1024)
    bool enabled = false;    // TransparentMode
};
// Last_CMD 0 takes a B0 reply of at least 2 bytes, 2 a B2 reply, 4 a B4 reply
// of at least 2 bytes; every other datagram is ignored.
Reply decodeReply(int lastCmd, const QByteArray &datagram);

// The decimal value of a field of the B5/B6 tab; fallback when it is not a number.
int decimalOr(const QString &text, int fallback);

} // namespace AdvanceCommands
