/*
 * Reads the text with the echo test's parser, brings the result into host byte order and refuses
 * it if it falls in a listed block; a result holds either an address or an error.
 */
#include "updater/ConverterAddress.h"

#include "platform/IcmpPinger.h"

#include <QtEndian>

namespace {

struct AddressBlock {
    quint32 base;
    int prefixBits;
    const char *kind;
};

// The broadcast address sits inside the reserved block, so it is named first.
constexpr AddressBlock kNotOneConverter[] = {
    {0x00000000u, 32, "the unspecified address"},
    {0xffffffffu, 32, "the broadcast address"},
    {0xe0000000u, 4, "a multicast address"},
    {0xf0000000u, 4, "a reserved address"},
};

bool inBlock(quint32 address, const AddressBlock &block) {
    const quint32 mask = ~quint32(0) << (32 - block.prefixBits);
    return (address & mask) == block.base;
}

} // namespace

ConverterAddress ConverterAddress::parse(const QString &text) {
    const std::optional<quint32> networkOrder = IcmpPinger::parseAddress(text);
    if (!networkOrder)
        return {std::nullopt, QStringLiteral("\"%1\" is not an address of four numbers 0-255").arg(text)};
    const quint32 address = qFromBigEndian(*networkOrder);
    for (const AddressBlock &block : kNotOneConverter)
        if (inBlock(address, block))
            return {
                std::nullopt,
                QStringLiteral("\"%1\" is %2, not the address of one converter").arg(text, QLatin1String(block.kind))};
    return {address, QString()};
}
