#include "editors/ByteMap.h"

#include "base/CqError.h"
#include "base/IntegerText.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "editors/DataAreas.h"
#include "editors/EditorGroups.h"
#include "editors/EditorReader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace {

constexpr int kBytes = 8;
constexpr int kMaxDim = 8;

// The byte map's declaration and that of the frame list it maps.
const EditorDeclaration &mapDeclaration(RawCan::Direction d) {
    static const EditorDeclaration receive = EditorGroups::receiveInfo();
    static const EditorDeclaration send = EditorGroups::sendInfo();
    return d == RawCan::Direction::Receive ? receive : send;
}

const EditorDeclaration &framesDeclaration(RawCan::Direction d) {
    static const EditorDeclaration receive = EditorGroups::canReceiveFrames();
    static const EditorDeclaration send = EditorGroups::canSendFrames();
    return d == RawCan::Direction::Receive ? receive : send;
}

QString attributeName(int k) {
    return QStringLiteral("B%1").arg(k);
}

// The info file: rows directly under the root with B1..B8.
EditorFormat infoFormat(RawCan::Direction d, int rows) {
    EditorFormat f;
    f.root =
        d == RawCan::Direction::Receive ? QStringLiteral("Receive_Frames_Info") : QStringLiteral("Send_Frames_Info");
    f.versionComment = QStringLiteral("SW_VERSION = 1.100");
    TableDefinition t;
    t.rows = rows;
    t.keyColumn = 0; // one row per frame, whatever it holds
    for (int k = 1; k <= kBytes; ++k) {
        EditorColumn c;
        c.attribute = attributeName(k);
        t.columns.append(c);
    }
    f.tables.append(t);
    return f;
}

// A number attribute of a lenient row; a missing or non-number text stops the load.
qint32 numberOf(const AttributeRow &row, const QString &attribute, int rowNumber, const QString &path) {
    if (const std::optional<qint32> v = integerText(row.value(attribute)))
        return *v;
    const QString what = row.contains(attribute)
                             ? QStringLiteral("holds \"%1\", which is not a number").arg(row.value(attribute))
                             : QStringLiteral("is missing");
    throw CqError(QStringLiteral("%1: row %2: the attribute \"%3\" %4")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(rowNumber)
                      .arg(attribute, what));
}

} // namespace

// k is clamped, so 0 reaches PosB1 and 9 reaches PosB8: no access leaves the array, but a wrong k
// silently hits another byte's field.
quint16 &TRecInfo::PosB(int k) {
    quint16 *all[kBytes] = {&PosB1, &PosB2, &PosB3, &PosB4, &PosB5, &PosB6, &PosB7, &PosB8};
    return *all[std::clamp(k, 1, kBytes) - 1];
}

quint16 TRecInfo::PosB(int k) const {
    return const_cast<TRecInfo *>(this)->PosB(k);
}

ByteMap::ByteMap(RawCan::Direction direction) : m_direction(direction) {}

int ByteMap::textBlock() const {
    return mapDeclaration(m_direction).texts.caption;
}

ByteMapPaths ByteMap::paths(const UComon &state, RawCan::Direction d) {
    // The order must follow the fields of ByteMapPaths; all three are strings, so a swap would
    // still compile.
    return {state.File_ParGen, framesDeclaration(d).path(state), mapDeclaration(d).path(state)};
}

ByteMapPaths ByteMap::paths(const QString &folder, RawCan::Direction d) {
    const QDir dir(folder);
    return {dir.filePath(QStringLiteral("ParGen.xml")), dir.filePath(framesDeclaration(d).fileName),
            dir.filePath(mapDeclaration(d).fileName)};
}

void ByteMap::clear() {
    Data_arr.clear();
    cobIds.clear();
}

void ByteMap::load(const ByteMapPaths &paths) {
    clear();
    const DataArea area = mapDeclaration(m_direction).dataAreas.at(0);
    // Set before the read so that an exception there leaves the default size, not that of an
    // earlier load.
    Num_Byte_Max = area.fallback;
    Num_Byte_Max = readDataAreaSizes(paths.parGen, {area}).value(0, area.fallback);
    addFrames(readLenientFile(RawCan::frameFormat(m_direction), paths.frames), paths.frames);
    // Without frames the info file is not read at all, so its content cannot fail the load.
    if (!Data_arr.isEmpty())
        pairInfo(readLenientFile(infoFormat(m_direction, static_cast<int>(Data_arr.size())), paths.info), paths.info);
}

void ByteMap::loadBytes(qint32 numByteMax, const QByteArray &frames, const QByteArray &info) {
    clear();
    Num_Byte_Max = numByteMax;
    const QString framesName = QStringLiteral("Frames.xml");
    const QString infoName = QStringLiteral("Info.xml");
    addFrames(readLenient(RawCan::frameFormat(m_direction), frames, framesName), framesName);
    if (!Data_arr.isEmpty())
        pairInfo(readLenient(infoFormat(m_direction, static_cast<int>(Data_arr.size())), info, infoName), infoName);
}

// Appends to Data_arr and cobIds together, so one index serves both. A Dimension of 12 becomes 8
// and -3 becomes 0, while one that is no number throws and leaves the frames before it in place.
void ByteMap::addFrames(const QList<LenientSection> &sections, const QString &path) {
    const QList<AttributeRow> rows = sections.value(0).rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const qint32 dim = numberOf(rows[i], QStringLiteral("Dimension"), static_cast<int>(i) + 1, path);
        TRecInfo info;
        // A frame carries at most eight data bytes; anything else would address
        // fields that do not exist.
        info.Dim = static_cast<quint8>(std::clamp(dim, 0, kMaxDim));
        Data_arr.append(info);
        cobIds.append(rows[i].value(QStringLiteral("Cob_Id")));
    }
}

void ByteMap::pairInfo(const QList<LenientSection> &sections, const QString &path) {
    const QList<AttributeRow> rows = sections.value(0).rows;
    // Surplus info rows are ignored, and a frame without a row keeps None for its bytes.
    const qsizetype m = std::min(rows.size(), Data_arr.size());
    for (qsizetype i = 0; i < m; ++i) {
        TRecInfo &info = Data_arr[i];
        // Attributes past Dim are not read, so they may be missing; those bytes stay None.
        for (int k = 1; k <= info.Dim; ++k) {
            // In an area of 500, a 600 is kept here and left for check to report, while 70000 or
            // -1 becomes None.
            const qint32 v = numberOf(rows[i], attributeName(k), static_cast<int>(i) + 1, path);
            // What does not fit the 16 bits of a position reads as none.
            info.PosB(k) = v >= 0 && v <= TRecInfo::None ? static_cast<quint16>(v) : TRecInfo::None;
        }
    }
}

qint32 ByteMap::limit() const {
    // The cap keeps None itself from counting as a position: an area of 500 gives 0..499, one of
    // 70000 gives 0..65534.
    return std::min<qint32>(Num_Byte_Max, TRecInfo::None);
}

std::optional<QString> ByteMap::setFromText(int frame, int k, const QString &text, const QStringList &texts) {
    // A frame or byte that does not exist is ignored without a message, which the caller cannot
    // tell from success.
    if (frame < 0 || frame >= Data_arr.size() || k < 1 || k > Data_arr[frame].Dim)
        return std::nullopt;
    const QString t = text.trimmed();
    quint16 &pos = Data_arr[frame].PosB(k);
    if (t.isEmpty() || t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        pos = TRecInfo::None;
        return std::nullopt;
    }
    // Text that is no number becomes -1 and is refused like a negative one. pos is written only
    // after the test, so "500" in an area of 500 leaves the old value.
    const qint32 v = integerTextOr(t, -1);
    if (v < 0 || v >= limit())
        return rangeMessage(k, texts);
    pos = static_cast<quint16>(v);
    return std::nullopt;
}

QString ByteMap::rangeMessage(int k, const QStringList &texts) const {
    const int b = textBlock();
    // Each byte has its own opening text: block 2000, k = 3 and an area of 500 join text 2018,
    // "499" and text 2024.
    return texts.value(b + 16 + k - 1) + QString::number(limit() - 1) + texts.value(b + 24);
}

std::optional<ByteMap::Fault> ByteMap::check(const QStringList &texts) const {
    for (qsizetype f = 0; f < Data_arr.size(); ++f) {
        for (int k = 1; k <= Data_arr[f].Dim; ++k) {
            const quint16 p = Data_arr[f].PosB(k);
            // None has to be let through first: 65535 is never below limit() and would be reported
            // for every unmapped byte.
            if (p != TRecInfo::None && p >= limit())
                return Fault{static_cast<int>(f), k, rangeMessage(k, texts), true};
        }
    }
    if (const std::optional<DuplicateAt> d = firstDuplicate())
        return Fault{d->frame, d->k, duplicateMessage(*d, texts), false};
    return std::nullopt;
}

QString ByteMap::fieldText(int frame, int k) const {
    if (frame < 0 || frame >= Data_arr.size() || k > Data_arr[frame].Dim)
        return QStringLiteral("none");
    const quint16 pos = Data_arr[frame].PosB(k);
    return pos == TRecInfo::None ? QStringLiteral("none") : QString::number(pos);
}

// Frames are walked in order, and bytes in order within each. If B2 of frame 0 and B1 of frame 3
// both hold 10, the result is {3, 1, 10, 0, 2}; two bytes of one frame clash in the same way.
std::optional<ByteMap::DuplicateAt> ByteMap::firstDuplicate() const {
    if (m_direction != RawCan::Direction::Receive)
        return std::nullopt;
    struct Claimant {
        int frame;
        int k;
    };
    // Keyed by position, so every position the area allows is covered.
    QHash<quint16, Claimant> claimed;
    for (int f = 0; f < Data_arr.size(); ++f) {
        for (int k = 1; k <= kBytes; ++k) {
            const quint16 p = Data_arr[f].PosB(k);
            // Many bytes may be unmapped, so None claims nothing. Bytes past Dim hold None after a
            // load, so the loop can run over all eight.
            if (p == TRecInfo::None)
                continue;
            const auto it = claimed.constFind(p);
            if (it == claimed.constEnd()) {
                claimed.insert(p, {f, k});
                continue;
            }
            return DuplicateAt{f, k, p, it->frame, it->k};
        }
    }
    return std::nullopt;
}

QString ByteMap::duplicateMessage(const DuplicateAt &d, const QStringList &texts) const {
    // The text numbers are fixed instead of counted from textBlock(), since firstDuplicate finds
    // something only in the receive map.
    return texts.value(2025) + QString::number(d.position) + texts.value(2026) + cobIds.value(d.frame) +
           texts.value(2027) + QString::number(d.k) + texts.value(2028) + cobIds.value(d.earlierFrame) +
           texts.value(2029) + QString::number(d.earlierK);
}

std::optional<QString> ByteMap::duplicateCheck(const QStringList &texts) const {
    if (const std::optional<DuplicateAt> d = firstDuplicate())
        return duplicateMessage(*d, texts);
    return std::nullopt;
}

QByteArray ByteMap::toBytes() const {
    EditorFile file(infoFormat(m_direction, static_cast<int>(Data_arr.size())));
    EditorTable &table = file.table(0);
    for (qsizetype f = 0; f < Data_arr.size(); ++f) {
        QStringList row;
        // All eight attributes are written, unmapped ones as 65535, which pairInfo reads back as
        // None.
        for (int k = 1; k <= kBytes; ++k)
            row.append(QString::number(Data_arr[f].PosB(k)));
        table.setRowTexts(static_cast<int>(f) + 1, row);
    }
    return file.toBytes();
}

void ByteMap::save(const QString &path) const {
    writeFileAtomically(path, toBytes());
}

std::optional<QString> checkByteMapFolder(RawCan::Direction direction, const QString &folder,
                                          const QStringList &texts) {
    const ByteMapPaths paths = ByteMap::paths(folder, direction);
    // Without its frames a map reads none of its own rows, so nothing of it would be checked.
    if (!QFileInfo::exists(paths.frames))
        return QStringLiteral("not checked: it needs %1, which is missing").arg(framesDeclaration(direction).fileName);
    ByteMap map(direction);
    try {
        map.load(paths);
    } catch (const CqError &e) {
        return e.message();
    }
    const std::optional<ByteMap::Fault> fault = map.check(texts);
    if (!fault)
        return std::nullopt;
    // The window shows the frame at fault; a line of text must name it.
    if (fault->range)
        return texts.value(map.textBlock() + 4) + QLatin1Char(' ') + map.cobIds.value(fault->frame) +
               QStringLiteral(": ") + fault->message;
    return fault->message;
}
