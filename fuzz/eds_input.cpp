// The PDO and SDO server tables as the EDS writer reads them, and the data
// sheet written from them. Input: one byte whose bits 0 and 1 say whether the
// PDO and the SDO server file exist, then the PDO file's bytes, a NUL byte and
// the SDO server file's bytes (a NUL cannot occur in a well-formed file).
// The same files as their editors load and save them must reach the EDS writer
// as the rows the editors hold.
#include "FuzzCheck.h"
#include "base/CqError.h"
#include "base/IntegerText.h"
#include "descriptors/UEds.h"
#include "editors/CanOpenColumns.h"
#include "editors/EditorFile.h"
#include "editors/EditorGroups.h"

#include <QSet>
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

// The file as its editor leaves it: loaded (the rows up to a load error stay)
// and saved. Nothing when the editor refuses to save it.
std::optional<QByteArray> savedByEditor(EditorFile &file, const QByteArray &bytes) {
    file.clear();
    try {
        file.loadBytes(bytes, QStringLiteral("editor"));
    } catch (const CqError &) {
    }
    try {
        return file.toBytes();
    } catch (const CqError &) {
        return std::nullopt;
    }
}

int columnOf(const EditorTable &table, const char *attribute) {
    for (int c = 1; c < table.gridColumns(); ++c) {
        if (table.column(c).attribute == QLatin1String(attribute))
            return c;
    }
    FUZZ_CHECK(false);
    return 0;
}

// Each saved PDO row reaches the writer in order with its COB-ID and dimension;
// the writer refuses the file only for a dimension outside 0..8.
void checkPdoEditor(const QByteArray &bytes) {
    static EditorFile file(EditorGroups::pdo().format);
    const std::optional<QByteArray> saved = savedByEditor(file, bytes);
    if (!saved)
        return;
    QList<EdsPdo> expected[2];
    bool refusable = false;
    for (int t = 0; t < 2; ++t) {
        const EditorTable &table = file.table(t);
        const int cobId = columnOf(table, CanOpenColumns::CobId);
        const int dimension = columnOf(table, CanOpenColumns::Dimension);
        for (int r = 1; r <= table.usedRows(); ++r) {
            const EdsPdo p{quint32(integerTextOr(table.cell(cobId, r), 0)), integerTextOr(table.cell(dimension, r), 8)};
            refusable = refusable || p.dimension < 0 || p.dimension > 8;
            expected[t].append(p);
        }
    }
    EdsInputs in;
    try {
        in = Eds::inputsFromBytes(saved, std::nullopt);
    } catch (const CqError &e) {
        FUZZ_CHECK(refusable && !e.message().isEmpty());
        return;
    }
    FUZZ_CHECK(!refusable);
    for (int t = 0; t < 2; ++t) {
        const QList<EdsPdo> &got = t == 0 ? in.receive : in.transmit;
        FUZZ_CHECK(got.size() == expected[t].size());
        for (qsizetype i = 0; i < got.size(); ++i)
            FUZZ_CHECK(got[i].cobId == expected[t][i].cobId && got[i].dimension == expected[t][i].dimension);
    }
}

// Each saved SDO server row reaches the writer as one object entry, read-only
// when only the read table names it; the writer refuses the file only for a
// number out of range or two rows naming one entry with different sizes.
void checkSdoEditor(const QByteArray &bytes) {
    static EditorFile file(EditorGroups::sdoServer().format);
    const std::optional<QByteArray> saved = savedByEditor(file, bytes);
    if (!saved)
        return;
    struct Row {
        qint32 index, sub, nByte;
        bool readOnly;
    };
    QList<Row> rows;
    bool badNumber = false;
    for (int t = 0; t < 2; ++t) {
        const EditorTable &table = file.table(t);
        const int index = columnOf(table, CanOpenColumns::Index);
        const int sub = columnOf(table, CanOpenColumns::SubIndex);
        const int nByte = columnOf(table, CanOpenColumns::NByte);
        for (int r = 1; r <= table.usedRows(); ++r) {
            const Row row{integerTextOr(table.cell(index, r), -1), integerTextOr(table.cell(sub, r), -1),
                          integerTextOr(table.cell(nByte, r), -1), t == 0};
            badNumber = badNumber || row.index < 0 || row.index > 0xFFFF || row.sub < 0 || row.sub > 0xFF ||
                        row.nByte < 0 || row.nByte > 0xFF;
            rows.append(row);
        }
    }
    bool conflict = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        for (qsizetype j = 0; j < i; ++j)
            conflict = conflict ||
                       (rows[i].index == rows[j].index && rows[i].sub == rows[j].sub && rows[i].nByte != rows[j].nByte);
    }
    EdsInputs in;
    try {
        in = Eds::inputsFromBytes(std::nullopt, saved);
    } catch (const CqError &e) {
        FUZZ_CHECK((badNumber || conflict) && !e.message().isEmpty());
        return;
    }
    FUZZ_CHECK(!badNumber && !conflict);
    QSet<qint32> entries;
    for (const Row &row : rows) {
        entries.insert(row.index << 8 | row.sub);
        const auto x =
            std::find_if(in.sdo.cbegin(), in.sdo.cend(), [&](const SDO_Index &i) { return i.Index == row.index; });
        FUZZ_CHECK(x != in.sdo.cend());
        const auto s = std::find_if(x->Sub_Indexs.cbegin(), x->Sub_Indexs.cend(),
                                    [&](const SDO_Sub_Type &t) { return t.Sub == row.sub; });
        FUZZ_CHECK(s != x->Sub_Indexs.cend() && s->Quantity == row.nByte);
        FUZZ_CHECK(s->Readonly || !row.readOnly || std::any_of(rows.cbegin(), rows.cend(), [&](const Row &o) {
                       return !o.readOnly && o.index == row.index && o.sub == row.sub;
                   }));
        FUZZ_CHECK(!s->Readonly || row.readOnly);
    }
    qsizetype described = 0;
    for (const SDO_Index &x : in.sdo)
        described += x.Sub_Indexs.size();
    FUZZ_CHECK(described == entries.size());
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
    if (pdo)
        checkPdoEditor(*pdo);
    if (sdo)
        checkSdoEditor(*sdo);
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
