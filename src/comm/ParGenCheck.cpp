/*
 * Tests the settings one entry at a time and returns at the first that breaks its limit, so the
 * order of the checks decides which message the user sees when several are wrong.
 */
#include "comm/ParGenCheck.h"

#include "base/IntegerText.h"
#include "comm/ParGenSettings.h"

namespace {

bool inRange(const QString &text, int low, int high) {
    // The fallback of -1 only works as a failure while low is 0 or more, as in every call below.
    const qint32 value = integerTextOr(text, -1);
    return value >= low && value <= high;
}

} // namespace

std::optional<ParGenFault> checkParGen(const ParGenSettings &s) {
    using E = ParGenEntry;
    for (int i = 0; i < 4; ++i)
        if (!inRange(s.IP[i], 0, 255))
            return ParGenFault{445 + i, {}, E::Address, i};
    // Octet messages are consecutive: a third mask octet of "256" gives 449 + 2 = 451 with octet
    // 2.
    for (int i = 0; i < 4; ++i)
        if (!inRange(s.SM[i], 0, 255))
            return ParGenFault{449 + i, {}, E::Mask, i};
    // The gateway octets only matter when the gateway is used.
    if (s.EN_GAT)
        for (int i = 0; i < 4; ++i)
            if (!inRange(s.GAT[i], 0, 255))
                return ParGenFault{453 + i, {}, E::Gateway, i};
    if (integerTextOr(s.PORT, -1) != ParGenSettings::FixedPort)
        return ParGenFault{457, {}, E::Port};
    const QString limit = QString::number(ParGenSettings::MaxBytes);
    if (!inRange(s.NB_Input, 0, ParGenSettings::MaxBytes))
        return ParGenFault{458, limit, E::InputBytes};
    if (!inRange(s.NB_Output, 0, ParGenSettings::MaxBytes))
        return ParGenFault{459, limit, E::OutputBytes};
    if (!inRange(s.ID_DEV, 0, ParGenSettings::MaxNodeAddress))
        return ParGenFault{469, {}, E::NodeAddress};
    return std::nullopt;
}
