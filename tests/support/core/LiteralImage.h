#pragma once

#include <QByteArray>
#include <utility>

// A configuration image written out literally from the record layout, so that the
// end-to-end tests compare with bytes and not with the product's own computation:
// mask 255.255.255.0, no gateway, 455 bytes each way, and the DeviceNet baud rate,
// node, IP address and byte sum given as the hex bytes stored. Every byte not
// listed is zero.
inline QByteArray literalImage(const char *baudRate, const char *node, const char *ipAddress, const char *byteSum) {
    const std::pair<int, QByteArray> bytes[] = {
        {0, QByteArray::fromHex(baudRate)},    // DeviceNet baud rate
        {16, QByteArray::fromHex("08")},       // fixed 8
        {20, QByteArray::fromHex("01")},       // fixed 1
        {28, QByteArray::fromHex(node)},       // DeviceNet node
        {40, QByteArray::fromHex(ipAddress)},  // IP address
        {44, QByteArray::fromHex("FFFFFF00")}, // 255.255.255.0
        {48, QByteArray::fromHex("FFFFFFFF")}, // no gateway
        {52, QByteArray::fromHex("1027")},     // fixed 10000
        {54, QByteArray::fromHex("12AF12AF")}, // port 44818 twice
        {64, QByteArray::fromHex("08")},       // fixed 8
        {68, QByteArray::fromHex("01")},       // fixed 1
        {96, QByteArray::fromHex("80")},       // fixed 0x80
        {99, QByteArray::fromHex("04")},       // fixed 4
        {116, QByteArray::fromHex("C701")},    // 455 input bytes
        {120, QByteArray::fromHex("C701")},    // 455 output bytes
        {2044, QByteArray::fromHex(byteSum)},  // sum of the bytes before it
    };
    QByteArray image(2048, '\0');
    for (const auto &[offset, value] : bytes)
        image.replace(offset, value.size(), value);
    return image;
}
