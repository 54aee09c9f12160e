// The PDO and SDO server tables as the EDS writer reads them, and the data
// sheet written from them. Input: one byte whose bits 0 and 1 say whether the
// PDO and the SDO server file exist, then the PDO file's bytes, a NUL byte and
// the SDO server file's bytes (a NUL cannot occur in a well-formed file).
#include "FuzzCheck.h"
#include "base/CqError.h"
#include "descriptors/UEds.h"

#include <cstdint>

namespace {

void checkInputs(const EdsInputs &in) {
    FUZZ_CHECK(in.receive.size() <= Eds::MaxPdos);
    FUZZ_CHECK(in.transmit.size() <= Eds::MaxPdos);
    for (const QList<EdsPdo> *list : {&in.receive, &in.transmit}) {
        for (const EdsPdo &p : *list)
            FUZZ_CHECK(p.dimension >= 0 && p.dimension <= 8);
    }
    for (const SDO_Index &x : in.sdo) {
        FUZZ_CHECK(!x.Sub_Indexs.isEmpty());
        for (qsizetype i = 1; i < x.Sub_Indexs.size(); ++i)
            FUZZ_CHECK(x.Sub_Indexs.at(i - 1).Sub <= x.Sub_Indexs.at(i).Sub);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    const qsizetype nul = rest.indexOf('\0');
    std::optional<QByteArray> pdo;
    std::optional<QByteArray> sdo;
    if (data[0] & 1)
        pdo = rest.left(nul < 0 ? rest.size() : nul);
    if (data[0] & 2)
        sdo = nul < 0 ? QByteArray() : rest.mid(nul + 1);
    EdsInputs in;
    try {
        in = Eds::inputsFromBytes(pdo, sdo);
    } catch (const CqError &e) {
        FUZZ_CHECK(!e.message().isEmpty());
        return 0;
    }
    checkInputs(in);
    const QString text = Eds::text(in, QDateTime(QDate(2019, 3, 7), QTime(12, 30)));
    FUZZ_CHECK(text.endsWith(QStringLiteral("\r\n\r\n")));
    FUZZ_CHECK(text.count(QStringLiteral("ParameterName=RPDO")) == in.receive.size());
    FUZZ_CHECK(text.count(QStringLiteral("ParameterName=TPDO")) == in.transmit.size());
    FUZZ_CHECK(text.contains(QStringLiteral("NrOfRXPDO=%1\r\n").arg(in.receive.size())));
    return 0;
}
