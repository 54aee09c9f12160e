#pragma once

#include "editors/EditorReader.h"
#include "editors/RawCan.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class UComon;

// The byte map of one frame: which EtherNet/IP data byte each CAN data byte
// goes to (receive) or comes from (send).
struct TRecInfo {
    static constexpr quint16 None = 65535;

    quint8 Dim = 0; // CAN data bytes of the frame, 0..8
    quint16 PosB1 = None;
    quint16 PosB2 = None;
    quint16 PosB3 = None;
    quint16 PosB4 = None;
    quint16 PosB5 = None;
    quint16 PosB6 = None;
    quint16 PosB7 = None;
    quint16 PosB8 = None;

    // Position of CAN byte k (1..8).
    quint16 &PosB(int k);
    quint16 PosB(int k) const;
};

// The files one byte map reads and writes.
struct ByteMapPaths {
    QString parGen;
    QString frames;
    QString info;
};

// The model of a byte-map window, without widgets: the frames of the frame
// file, their byte positions paired by position with the info file, the size
// of the data area, the field rule, the duplicate check and the save.
class ByteMap {
public:
    explicit ByteMap(RawCan::Direction direction);

    RawCan::Direction direction() const { return m_direction; }
    // The text-table block of the window (2000 receive, 2200 send).
    int textBlock() const;
    static ByteMapPaths paths(const UComon &state, RawCan::Direction direction);
    static ByteMapPaths paths(const QString &folder, RawCan::Direction direction);

    // FormShow: empties the map, reads the area size, the frames and the info
    // rows. Throws CqError for the general error display; what was loaded stays.
    void load(const ByteMapPaths &paths);
    // The same from the documents themselves, for a given area size.
    void loadBytes(qint32 numByteMax, const QByteArray &frames, const QByteArray &info);
    void clear();

    // Sets byte k (1..8) of frame f from the text of its field. Returns the
    // range message when the text is refused; the old value then stays.
    std::optional<QString> setFromText(int frame, int k, const QString &text, const QStringList &texts);
    // The text a field shows for byte k of frame f.
    QString fieldText(int frame, int k) const;

    // Receive only: the message naming both claimants of the first position
    // claimed twice; nothing for the send map.
    std::optional<QString> duplicateCheck(const QStringList &texts) const;

    // A fault OK finds: the frame and byte to show, and the message.
    struct Fault {
        int frame = 0;
        int k = 1;
        QString message;
        bool range = false; // a position outside the data area (else a duplicate)
    };
    // OK's check of the whole map, every frame, not only the one on screen:
    // first every position within the data area (a file may hold what no field
    // accepts), then (receive) no position claimed twice.
    std::optional<Fault> check(const QStringList &texts) const;

    QByteArray toBytes() const;
    // Replaces the info file whole; throws CqError when it cannot be written.
    void save(const QString &path) const;

    QList<TRecInfo> Data_arr;
    QStringList cobIds; // the Cob-ID text of each frame, as the list shows it
    qint32 Num_Byte_Max = 0;

private:
    void addFrames(const QList<LenientSection> &sections, const QString &name);
    void pairInfo(const QList<LenientSection> &sections, const QString &name);
    // Positions a field accepts: 0..limit-1 (a position must also fit its 16 bits).
    qint32 limit() const;
    // Where a position is claimed a second time: by byte k of frame, after byte earlierK of earlierFrame.
    struct DuplicateAt {
        int frame;
        int k;
        quint16 position;
        int earlierFrame;
        int earlierK;
    };
    std::optional<DuplicateAt> firstDuplicate() const;
    QString duplicateMessage(const DuplicateAt &d, const QStringList &texts) const;
    // The range message of byte k.
    QString rangeMessage(int k, const QStringList &texts) const;

    RawCan::Direction m_direction;
};

// The byte map of a configuration folder loaded and checked as OK would
// check it: the first failure's text (a load error, a position outside the
// data area with its frame's Cob-ID, or the duplicate message), nothing when
// the pair of files passes. A map whose frame file is missing fails unchecked.
std::optional<QString> checkByteMapFolder(RawCan::Direction direction, const QString &folder, const QStringList &texts);
