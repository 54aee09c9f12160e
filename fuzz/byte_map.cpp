// The byte map of a frame file and an info file: the input is the frame file,
// a NUL byte, then the info file. Loading never crashes, a refused document
// says why, and what is saved loads back to the same positions.
#include "FuzzCheck.h"
#include "base/CqError.h"
#include "base/UComon.h"
#include "editors/ByteMap.h"
#include "lang/ULanguage.h"

#include <cstdint>

namespace {

const QStringList &texts() {
    static const QStringList table = [] {
        UComon s{QString()};
        Load_Default_Texts(s);
        return s.Text_Table;
    }();
    return table;
}

bool load(ByteMap &map, qint32 size, const QByteArray &frames, const QByteArray &info) {
    try {
        map.loadBytes(size, frames, info);
        return true;
    } catch (const CqError &e) {
        FUZZ_CHECK(!e.message().isEmpty());
        return false;
    }
}

void run(RawCan::Direction direction, const QByteArray &frames, const QByteArray &info) {
    ByteMap map(direction);
    const bool whole = load(map, 496, frames, info);
    FUZZ_CHECK(map.cobIds.size() == map.Data_arr.size());
    for (qsizetype f = 0; f < map.Data_arr.size(); ++f) {
        FUZZ_CHECK(map.Data_arr[f].Dim <= 8);
        for (int k = map.Data_arr[f].Dim + 1; k <= 8; ++k)
            FUZZ_CHECK(map.Data_arr[f].PosB(k) == TRecInfo::None);
        FUZZ_CHECK(!map.fieldText(static_cast<int>(f), 1).isEmpty());
    }
    map.duplicateCheck(texts());
    if (!map.Data_arr.isEmpty())
        FUZZ_CHECK(map.setFromText(0, 1, QStringLiteral("496"), texts()) || map.Data_arr[0].Dim == 0);

    QByteArray saved;
    try {
        saved = map.toBytes();
    } catch (const CqError &e) {
        // More frames than an info file the reader takes can hold: the save refuses.
        FUZZ_CHECK(!e.message().isEmpty());
        return;
    }
    if (!whole)
        return;
    ByteMap again(direction);
    FUZZ_CHECK(load(again, 496, frames, saved));
    FUZZ_CHECK(again.Data_arr.size() == map.Data_arr.size());
    for (qsizetype f = 0; f < map.Data_arr.size(); ++f) {
        for (int k = 1; k <= 8; ++k)
            FUZZ_CHECK(again.Data_arr[f].PosB(k) == map.Data_arr[f].PosB(k));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray frames = nul < 0 ? bytes : bytes.left(nul);
    const QByteArray info = nul < 0 ? QByteArray() : bytes.mid(nul + 1);
    run(RawCan::Direction::Receive, frames, info);
    run(RawCan::Direction::Send, frames, info);
    return 0;
}
