/*
 * Turns the PDO and SDO server tables into the lists an EDS is written from. The tables come as
 * files or as bytes; both ways parse them into optional section lists that meet in inputsFrom().
 * An absent table leaves its lists empty, whereas a present one with a missing element or an
 * unusable value is refused with a CqError naming the file. SDO rows of both sections are merged
 * into one list of objects.
 */
#include "descriptors/EdsInputs.h"

#include "base/CqError.h"
#include "base/IntegerText.h"
#include "editors/CanOpenColumns.h"
#include "editors/EditorGroups.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

QString shown(const QString &name) {
    return QDir::toNativeSeparators(name);
}

// The position i addresses both the parsed sections and the format's tables, so the two must run
// in the same order. The result refers into the list passed in, which has to outlive it.
const LenientSection &section(const QList<LenientSection> &sections, int i, const EditorFormat &format,
                              const QString &file) {
    const LenientSection &s = sections.at(i);
    if (!s.present)
        throw CqError(
            QStringLiteral("%1: the element \"%2\" is missing").arg(shown(file), format.tables.at(i).section));
    return s;
}

qint32 numberOr(const AttributeRow &row, const QString &attribute, qint32 fallback) {
    return integerTextOr(row.value(attribute), fallback);
}

// Keeps the row order, so a PDO's place in the list is its place in the table. The limit applies
// to each section by itself.
QList<EdsPdo> pdoList(const LenientSection &s, const QString &sectionName, const QString &file) {
    if (s.rows.size() > Eds::MaxPdos)
        throw CqError(QStringLiteral("%1: \"%2\" holds %3 PDOs, more than the %4 an EDS file can describe")
                          .arg(shown(file), sectionName)
                          .arg(s.rows.size())
                          .arg(Eds::MaxPdos));
    QList<EdsPdo> list;
    for (qsizetype r = 0; r < s.rows.size(); ++r) {
        EdsPdo p;
        // The cast keeps the bit pattern, so a number stored as negative comes out with its top
        // bit set: -2147483648 becomes 0x80000000.
        p.cobId = static_cast<quint32>(numberOr(s.rows.at(r), QLatin1String(CanOpenColumns::CobId), 0));
        p.dimension = numberOr(s.rows.at(r), QLatin1String(CanOpenColumns::Dimension), 8);
        // A PDO maps at most 8 bytes; more would describe objects the device has not.
        if (p.dimension < 0 || p.dimension > 8)
            throw CqError(QStringLiteral("%1: row %2 of \"%3\" has the dimension %4, not 0 to 8")
                              .arg(shown(file))
                              .arg(r + 1)
                              .arg(sectionName)
                              .arg(p.dimension));
        list.append(p);
    }
    return list;
}

// A number of 0..max: a value the object dictionary cannot hold would describe
// another object than the table names, so it refuses like a missing one.
qint32 sdoNumber(const AttributeRow &row, const char *attribute, qint32 max, qsizetype r, const QString &sectionName,
                 const QString &file) {
    const std::optional<qint32> v = integerText(row.value(QLatin1String(attribute)));
    // Presence is tested apart from the number, so a missing attribute is refused whatever
    // integerText makes of an empty text. The order matters too: v is dereferenced only once it is
    // known to hold a value.
    if (!row.contains(QLatin1String(attribute)) || !v || *v < 0 || *v > max)
        throw CqError(QStringLiteral("%1: row %2 of \"%3\" has no number from 0 to %4 in the attribute \"%5\"")
                          .arg(shown(file))
                          .arg(r + 1)
                          .arg(sectionName)
                          .arg(max)
                          .arg(QLatin1String(attribute)));
    return *v;
}

// Where an SDO entry came from, to name both rows when two disagree.
struct SdoOrigin {
    quint16 index;
    quint8 sub;
    QString section;
    // Counted from 0; messages add 1.
    qsizetype row;
};

// Called once per section with the same list and origins, which is how a row of the second section
// finds an object the first one entered. Objects stay in the order of their first appearance.
void addSdoEntries(QList<SDO_Index> &list, QList<SdoOrigin> &origins, const LenientSection &s, bool readOnly,
                   const QString &sectionName, const QString &file) {
    for (qsizetype r = 0; r < s.rows.size(); ++r) {
        const AttributeRow &row = s.rows.at(r);
        // The limits passed to sdoNumber match the target types, 0xFFFF for 16 bits and 0xFF for
        // 8, so these casts lose nothing.
        const auto index = static_cast<quint16>(sdoNumber(row, CanOpenColumns::Index, 0xFFFF, r, sectionName, file));
        SDO_Sub_Type sub;
        sub.Sub = static_cast<quint8>(sdoNumber(row, CanOpenColumns::SubIndex, 0xFF, r, sectionName, file));
        sub.Quantity = static_cast<quint8>(sdoNumber(row, CanOpenColumns::NByte, 0xFF, r, sectionName, file));
        sub.Readonly = readOnly;
        auto it = std::find_if(list.begin(), list.end(), [&](const SDO_Index &x) { return x.Index == index; });
        if (it == list.end()) {
            list.append(SDO_Index{index, {}});
            // Appending may move the list's storage, so the iterator is taken afresh.
            it = list.end() - 1;
        }
        // One object entry per index and sub-index: a second row for it (an
        // object both read and written) joins the first when the sizes agree.
        auto same = std::find_if(it->Sub_Indexs.begin(), it->Sub_Indexs.end(),
                                 [&](const SDO_Sub_Type &x) { return x.Sub == sub.Sub; });
        if (same == it->Sub_Indexs.end()) {
            it->Sub_Indexs.append(sub);
            // Recorded together with each new sub-index. The search for the first row below
            // dereferences its result unchecked and relies on this pairing.
            origins.append({index, sub.Sub, sectionName, r});
            continue;
        }
        if (same->Quantity != sub.Quantity) {
            const SdoOrigin &first = *std::find_if(origins.cbegin(), origins.cend(), [&](const SdoOrigin &o) {
                return o.index == index && o.sub == sub.Sub;
            });
            // Index and sub-index are shown as padded capital hex: index 8202 reads 0x200A,
            // sub-index 5 reads 0x05.
            throw CqError(QStringLiteral("%1: row %2 of \"%3\" and row %4 of \"%5\" name the object 0x%6 "
                                         "sub-index 0x%7 with different N Byte (%8 and %9)")
                              .arg(shown(file))
                              .arg(first.row + 1)
                              .arg(first.section)
                              .arg(r + 1)
                              .arg(sectionName)
                              .arg(QString::number(index, 16).toUpper().rightJustified(4, QLatin1Char('0')))
                              .arg(QString::number(sub.Sub, 16).toUpper().rightJustified(2, QLatin1Char('0')))
                              .arg(same->Quantity)
                              .arg(sub.Quantity));
        }
        // One writable row is enough to make the entry writable: an object in both sections gives
        // true && false, hence false.
        same->Readonly = same->Readonly && readOnly;
    }
}

// A file that does not exist is no error here; it becomes nullopt, and inputsFrom() leaves the
// lists empty.
std::optional<QList<LenientSection>> readIfPresent(const EditorFormat &format, const QString &path) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return readLenientFile(format, path);
}

std::optional<QList<LenientSection>> parseIfPresent(const EditorFormat &format, const std::optional<QByteArray> &b,
                                                    const QString &name) {
    // Only a missing array counts as absent; one that is present but empty still goes to the
    // parser.
    if (!b)
        return std::nullopt;
    return readLenient(format, *b, name);
}

} // namespace

namespace Eds {

// Section 0 of the PDO table holds the receive PDOs and section 1 the transmit PDOs; in the SDO
// server table section 0 is read-only and section 1 writable.
EdsInputs inputsFrom(const std::optional<QList<LenientSection>> &pdo, const QString &pdoName,
                     const std::optional<QList<LenientSection>> &sdoServer, const QString &sdoName) {
    EdsInputs in;
    if (pdo) {
        const EditorFormat f = EditorGroups::pdo().format;
        in.receive = pdoList(section(*pdo, 0, f, pdoName), f.tables.at(0).section, pdoName);
        in.transmit = pdoList(section(*pdo, 1, f, pdoName), f.tables.at(1).section, pdoName);
    }
    if (sdoServer) {
        const EditorFormat f = EditorGroups::sdoServer().format;
        QList<SdoOrigin> origins;
        addSdoEntries(in.sdo, origins, section(*sdoServer, 0, f, sdoName), true, f.tables.at(0).section, sdoName);
        addSdoEntries(in.sdo, origins, section(*sdoServer, 1, f, sdoName), false, f.tables.at(1).section, sdoName);
        // Sorting waits until both sections are in, since the second may add sub-indexes to an
        // object of the first: 0 and 2, then 1, end as 0, 1, 2. The objects themselves are not
        // sorted.
        for (SDO_Index &x : in.sdo)
            std::stable_sort(x.Sub_Indexs.begin(), x.Sub_Indexs.end(),
                             [](const SDO_Sub_Type &a, const SDO_Sub_Type &b) { return a.Sub < b.Sub; });
    }
    return in;
}

EdsInputs inputsFromBytes(const std::optional<QByteArray> &pdo, const std::optional<QByteArray> &sdoServer) {
    // Named for messages by their editors' declarations, the one place a file name is spelt.
    const QString pdoName = EditorGroups::pdo().fileName;
    const QString sdoName = EditorGroups::sdoServer().fileName;
    return inputsFrom(parseIfPresent(EditorGroups::pdo().format, pdo, pdoName), pdoName,
                      parseIfPresent(EditorGroups::sdoServer().format, sdoServer, sdoName), sdoName);
}

// Messages name the full path here, while inputsFromBytes() has only the editors' file names to
// offer.
EdsInputs readInputs(const QString &pdoPath, const QString &sdoServerPath) {
    return inputsFrom(readIfPresent(EditorGroups::pdo().format, pdoPath), pdoPath,
                      readIfPresent(EditorGroups::sdoServer().format, sdoServerPath), sdoServerPath);
}

} // namespace Eds
