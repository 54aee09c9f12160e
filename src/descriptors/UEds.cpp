/*
 * Composes a CANopen EDS file from the PDO and SDO server tables of a configuration.
 * edsFileBytes() lets the editors' checks refuse either table, then reads both into an EdsInputs,
 * and Eds::bytes() encodes what Eds::text() composes. The section helpers append to one shared
 * Lines object, so the call order in text() is the section order. The object lists come before the
 * objects themselves and are built separately from the same inputs and index bases, so both sides
 * have to be changed together.
 */
#include "descriptors/UEds.h"

#include "base/CqError.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "editors/EditorGroups.h"
#include "platform/AnsiText.h"

namespace {

// Goes into the FileName entry whatever path writeEdsFile() is given.
const QString kFileName = QStringLiteral("EtherNetIP_CANopen.eds");
const QString kDescription = QStringLiteral("Converter EtherNet/IP / CANopen");
const QString kProductNumber = QStringLiteral("346");
const QString kOrderCode = QStringLiteral("GX40346");
const QString kVendor = QStringLiteral("Quellnet");

// Parameter-name prefixes of the objects mapped by PDO n (j and k come before i).
const char *const kReceiveNames[Eds::MaxPdos] = {"b",  "c",  "d",  "e",  "f",  "g",  "h",  "j",  "k",  "i",
                                                 "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "al",
                                                 "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av"};
// PDO n + 1 takes entry n, and applicationObjects() appends the sub-index: byte 3 of the second
// transmit PDO is m3. No prefix occurs twice in the two tables together, so no two mapped bytes
// share a name. A table with fewer than MaxPdos texts would end in null pointers.
const char *const kTransmitNames[Eds::MaxPdos] = {"l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u",
                                                  "ca", "cb", "cc", "cd", "ce", "cf", "cg", "ch", "ci", "cl",
                                                  "cm", "cn", "co", "cp", "cq", "cr", "cs", "ct", "cu", "cv"};

// Gives upper-case digits without 0x. Short values are padded and long ones are not cut:
// hex(0x181, 8) is 00000181, but hex(0x123, 2) stays 123.
QString hex(quint32 v, int digits) {
    return QString::number(v, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}
QString hex2(quint32 v) {
    return hex(v, 2);
}
QString hex4(quint32 v) {
    return hex(v, 4);
}

// The lines of the file; every section but one is followed by an empty line.
class Lines {
public:
    void section(const QString &name, const QStringList &body, bool blankAfter = true) {
        m_lines << QLatin1Char('[') + name + QLatin1Char(']') << body;
        if (blankAfter)
            m_lines << QString();
    }
    void add(const QStringList &lines) { m_lines << lines; }
    QString text() const { return crlfText(m_lines); }

private:
    QStringList m_lines;
};

// A variable: name, 0x07, data type, access, default (none when null), mapping.
QStringList var(const QString &name, const char *dataType, const char *access, const QString &def = {},
                int mapping = 0) {
    QStringList l{QStringLiteral("ParameterName=") + name, QStringLiteral("ObjectType=0x07"),
                  QStringLiteral("DataType=") + QLatin1String(dataType),
                  QStringLiteral("AccessType=") + QLatin1String(access)};
    // Tests for null, not for empty: a call without def writes no DefaultValue line, whereas an
    // empty but non-null text would give a bare DefaultValue=.
    if (!def.isNull())
        l << QStringLiteral("DefaultValue=") + def;
    l << QStringLiteral("PDOMapping=") + QString::number(mapping);
    return l;
}

// SubNumber counts sub0 as well, so an object with sub0 to sub3 passes 4.
QStringList record(int subNumber, const QString &name, const char *objectType) {
    return {QStringLiteral("SubNumber=") + QString::number(subNumber), QStringLiteral("ParameterName=") + name,
            QStringLiteral("ObjectType=") + QLatin1String(objectType)};
}

void fileInfo(Lines &out, const QString &time, const QString &date) {
    out.section(QStringLiteral("FileInfo"),
                {QStringLiteral("FileName=") + kFileName, QStringLiteral("FileVersion=1"),
                 QStringLiteral("FileRevision=0"), QStringLiteral("EDSVersion=4.0"),
                 QStringLiteral("Description=") + kDescription, QStringLiteral("CreationTime=") + time,
                 QStringLiteral("CreationDate=") + date, QStringLiteral("CreatedBy=") + kVendor,
                 QStringLiteral("ModificationTime=") + time, QStringLiteral("ModificationDate=") + date,
                 QStringLiteral("ModifiedBy=") + kVendor});
}

void deviceInfo(Lines &out, const EdsInputs &in) {
    out.section(QStringLiteral("DeviceInfo"), {QStringLiteral("VendorName=") + kVendor,
                                               QStringLiteral("VendorNumber=0x00"),
                                               QStringLiteral("ProductName=") + kDescription,
                                               QStringLiteral("ProductNumber=") + kProductNumber,
                                               QStringLiteral("RevisionNumber=0x0"),
                                               QStringLiteral("OrderCode=") + kOrderCode,
                                               QStringLiteral("BaudRate_10=1"),
                                               QStringLiteral("BaudRate_20=1"),
                                               QStringLiteral("BaudRate_50=1"),
                                               QStringLiteral("BaudRate_125=1"),
                                               QStringLiteral("BaudRate_250=1"),
                                               QStringLiteral("BaudRate_500=1"),
                                               QStringLiteral("BaudRate_800=0"),
                                               QStringLiteral("BaudRate_1000=1"),
                                               QStringLiteral("DynamicChannelsSupported=0"),
                                               QStringLiteral("GroupMessaging=0"),
                                               QStringLiteral("LSS_Supported=0"),
                                               QStringLiteral("Granularity=0"),
                                               QStringLiteral("SimpleBootUpSlave=1"),
                                               QStringLiteral("SimpleBootUpMaster=0"),
                                               QStringLiteral("NrOfRXPDO=") + QString::number(in.receive.size()),
                                               QStringLiteral("NrOfTXPDO=") + QString::number(in.transmit.size())});
}

// Lists the indexes of the objects whose sections follow. In each object list, SupportedObjects
// has to equal the number of entries after it, and the entries count from 1.
void objectLists(Lines &out, const EdsInputs &in) {
    const auto nRx = static_cast<int>(in.receive.size());
    const auto nTx = static_cast<int>(in.transmit.size());
    out.section(QStringLiteral("Comments"), {QStringLiteral("Lines=0")});
    QStringList dummies;
    for (int i = 1; i <= 7; ++i)
        dummies << QStringLiteral("Dummy000%1=0").arg(i);
    out.section(QStringLiteral("DummyUsage"), dummies);
    out.section(QStringLiteral("MandatoryObjects"), {QStringLiteral("SupportedObjects=3"), QStringLiteral("1=0x1000"),
                                                     QStringLiteral("2=0x1001"), QStringLiteral("3=0x1018")});
    // Each direction has three blocks below, and 8 is the length of fixed[]. A further fixed
    // object means raising the 8 and adding its section in fixedObjects(). Two receive PDOs and
    // one transmit PDO give 6 + 3 + 8 = 17 entries.
    QStringList optional{QStringLiteral("SupportedObjects=") + QString::number(3 * nRx + 3 * nTx + 8)};
    const quint32 fixed[] = {0x1005, 0x1006, 0x1008, 0x1014, 0x1016, 0x1017, 0x1029, 0x1280};
    int k = 0;
    const auto entry = [&](quint32 index) { optional << QStringLiteral("%1=0x").arg(++k) + hex4(index); };
    for (quint32 index : fixed)
        entry(index);
    // First index and length of each block. The bases repeat those in text() and
    // applicationObjects() and must change with them. With at most 30 PDOs the receive objects end
    // at 0x701D, clear of the transmit ones from 0x7050.
    const std::pair<quint32, int> blocks[] = {{0x1400, nRx}, {0x1600, nRx}, {0x1800, nTx},
                                              {0x1A00, nTx}, {0x7000, nRx}, {0x7050, nTx}};
    for (const auto &[base, count] : blocks) {
        for (int n = 0; n < count; ++n)
            entry(base + n);
    }
    out.section(QStringLiteral("OptionalObjects"), optional);
    QStringList manufacturer{QStringLiteral("SupportedObjects=") + QString::number(in.sdo.size())};
    for (qsizetype i = 0; i < in.sdo.size(); ++i)
        manufacturer << QStringLiteral("%1=0x").arg(i + 1) + hex4(in.sdo.at(i).Index);
    out.section(QStringLiteral("ManufacturerObjects"), manufacturer);
}

// Writes the sections that do not depend on the configuration: the three mandatory objects and the
// eight of fixed[] in objectLists(). SubNumber of each record is one more than the default value
// of its sub0, because sub0 itself is counted.
void fixedObjects(Lines &out) {
    const QString entries = QStringLiteral("Number of Entries");
    out.section(QStringLiteral("1000"), var(QStringLiteral("Device Type"), "0x0007", "const", "0x000101A4"));
    out.section(QStringLiteral("1001"), var(QStringLiteral("Error Register"), "0x0005", "ro", "0x00"));
    out.section(QStringLiteral("1005"), var(QStringLiteral("COB-ID SYNC"), "0x0007", "rw", "0x80000080"));
    out.section(QStringLiteral("1006"),
                var(QStringLiteral("Communication Cycle Period"), "0x0007", "rw", "0x00000000"));
    out.section(QStringLiteral("1008"), var(QStringLiteral("Manufacturer Device Name"), "0x0009", "const", "s1"));
    // $NODEID is left for the tool that reads the file to replace by the node number: node 5 gets
    // 0x85.
    out.section(QStringLiteral("1014"), var(QStringLiteral("COB-ID EMCY"), "0x0007", "ro", "$NODEID+0x80"));
    out.section(QStringLiteral("1016"), record(3, QStringLiteral("Heartbeat Consumer Entries"), "0x08"));
    out.section(QStringLiteral("1016sub0"), var(entries, "0x0005", "ro", "0x02"));
    for (int i = 1; i <= 2; ++i)
        out.section(QStringLiteral("1016sub%1").arg(i),
                    var(QStringLiteral("Consumer Heartbeat Time %1").arg(i), "0x0007", "rw", "0x00000000"));
    out.section(QStringLiteral("1017"), var(QStringLiteral("Producer Heartbeat Time"), "0x0006", "rw", "0x000003E8"));
    out.section(QStringLiteral("1018"), record(5, QStringLiteral("Identity Object"), "0x09"));
    out.section(QStringLiteral("1018sub0"), var(QStringLiteral("number of entries"), "0x0005", "ro", "0x4"));
    const char *identity[] = {"Vendor Id", "Product Code", "Revision number", "Serial number"};
    for (int i = 0; i < 4; ++i)
        out.section(QStringLiteral("1018sub%1").arg(i + 1), var(QLatin1String(identity[i]), "0x0007", "ro"));
    out.section(QStringLiteral("1029"), record(2, QStringLiteral("Error Behaviour"), "0x08"));
    out.section(QStringLiteral("1029sub0"), var(entries, "0x0005", "ro", "1"));
    out.section(QStringLiteral("1029sub1"), var(QStringLiteral("Communication Error"), "0x0005", "rw", "0x0"));
    out.section(QStringLiteral("1280"), record(4, QStringLiteral("Client SDO Parameter 1"), "0x09"));
    out.section(QStringLiteral("1280sub0"), var(entries, "0x0005", "ro", "0x03"));
    out.section(QStringLiteral("1280sub1"), var(QStringLiteral("COB-ID Client -> Server"), "0x0007", "rw"));
    out.section(QStringLiteral("1280sub2"), var(QStringLiteral("COB-ID Server -> Client"), "0x0007", "rw"));
    // The next section (or the final empty line) follows this one directly.
    out.section(QStringLiteral("1280sub3"), var(QStringLiteral("Node ID of the SDO Server"), "0x0005", "rw"), false);
}

// Writes one communication record per PDO at base + n, with the number in its name counted from 1:
// the third receive PDO is section 1402 and ends in 3. The name has to end in a space, as the
// number is appended directly. Only the COB-ID differs in value between PDOs.
void communication(Lines &out, const QList<EdsPdo> &pdos, quint32 base, const char *name) {
    for (qsizetype n = 0; n < pdos.size(); ++n) {
        const QString x = hex4(base + n);
        out.section(x, record(4, QLatin1String(name) + QString::number(n + 1), "0x09"));
        out.section(x + QStringLiteral("sub0"), var(QStringLiteral("Number of Entries"), "0x0005", "ro", "0x03"));
        out.section(x + QStringLiteral("sub1"),
                    var(QStringLiteral("COB-ID"), "0x0007", "rw", QStringLiteral("0x") + hex(pdos.at(n).cobId, 8)));
        out.section(x + QStringLiteral("sub2"), var(QStringLiteral("Transmission Type"), "0x0005", "rw", "0xFE"));
        out.section(x + QStringLiteral("sub3"), var(QStringLiteral("Inhibit Time"), "0x0006", "rw", "0x0"));
    }
}

// Mapping records: the receive record's name carries no number, the transmit one does.
void mapping(Lines &out, const QList<EdsPdo> &pdos, quint32 base, quint32 objects, bool transmit) {
    // These records point to the sections of applicationObjects(), so objects must be the base
    // used there for the same direction.
    for (qsizetype n = 0; n < pdos.size(); ++n) {
        const QString x = hex4(base + n);
        // With 0 mapped bytes the record is still written, with SubNumber=1 and a sub0 of 0x00,
        // and the loop below adds nothing.
        const int d = pdos.at(n).dimension;
        const QString name = transmit ? QStringLiteral("Transmit PDO Mapping Parameter %1").arg(n + 1)
                                      : QStringLiteral("Receive PDO Mapping Parameter");
        out.section(x, record(d + 1, name, "0x09"));
        out.section(x + QStringLiteral("sub0"),
                    var(QStringLiteral("Number of Entries"), "0x0005", "ro", QStringLiteral("0x") + hex2(d)));
        // Each entry maps one byte. Its value joins the object index in four digits, the sub-index
        // in two and the length of 8 bits: byte 3 of the second receive PDO gives 0x70010308.
        for (int j = 1; j <= d; ++j)
            out.section(x + QStringLiteral("sub%1").arg(j),
                        var(QStringLiteral("Mapping Entry %1").arg(j), "0x0007", "ro",
                            QStringLiteral("0x") + hex4(objects + n) + hex2(j) + QStringLiteral("08")));
    }
}

void applicationObjects(Lines &out, const QList<EdsPdo> &pdos, bool transmit) {
    // The MaxPdos bound keeps n inside the name tables. text() has already refused longer lists,
    // so no PDO is dropped here.
    for (qsizetype n = 0; n < pdos.size() && n < Eds::MaxPdos; ++n) {
        const QString x = hex4((transmit ? 0x7050 : 0x7000) + n);
        const int d = pdos.at(n).dimension;
        const QString prefix = QLatin1String(transmit ? kTransmitNames[n] : kReceiveNames[n]);
        out.section(x,
                    record(d + 1, (transmit ? QStringLiteral("TPDO%1") : QStringLiteral("RPDO%1")).arg(n + 1), "0x08"));
        out.section(x + QStringLiteral("sub0"), var(QStringLiteral("Number of Entries"), "0x0005",
                                                    transmit ? "rw" : "ro", QStringLiteral("0x") + hex2(d)));
        // The final 1 marks the byte as mappable, which the entries from mapping() rely on. A
        // dimension is at most 8, so the decimal j in the section name reads the same in
        // hexadecimal.
        for (int j = 1; j <= d; ++j)
            out.section(x + QStringLiteral("sub%1").arg(j),
                        var(prefix + QString::number(j), "0x0005", transmit ? "rwr" : "rww", "0x00", 1));
    }
}

// Byte counts 1 and 2 have their own type and limits; every other count takes the 32-bit form.
QStringList limits(quint8 quantity) {
    switch (quantity) {
    case 1:
        return {"DataType=0x0005", "LowLimit=0x00", "HighLimit=0xFF", "DefaultValue=0x00"};
    case 2:
        return {"DataType=0x0006", "LowLimit=0x0000", "HighLimit=0xFFFF", "DefaultValue=0x0000"};
    default:
        return {"DataType=0x0007", "LowLimit=0x00000000", "HighLimit=0xFFFFFFFF", "DefaultValue=0x00000000"};
    }
}

// Relies on sub-indexes in ascending order: first() is then the lowest and tells whether sub 0 is
// present, and last() is the highest. Both need a non-empty list, hence the skip at the top.
void manufacturerObjects(Lines &out, const QList<SDO_Index> &sdo) {
    for (const SDO_Index &object : sdo) {
        if (object.Sub_Indexs.isEmpty())
            continue;
        const QString x = hex4(object.Index);
        const auto n = static_cast<int>(object.Sub_Indexs.size());
        // An object without a row for sub 0 gets a generated one that holds the highest sub-index
        // and raises SubNumber by one. Sub-indexes 1, 2 and 16 give SubNumber=4 and a sub0 of
        // 0x10; 0, 1 and 2 give SubNumber=3, and row 0 is written like the others.
        const bool noSub0 = object.Sub_Indexs.first().Sub != 0;
        out.section(x, record(noSub0 ? n + 1 : n, QStringLiteral("App Vars"), "0x9"));
        if (noSub0)
            out.section(x + QStringLiteral("sub0"),
                        {"ParameterName=Largest Sub-Index supported", "ObjectType=0x7", "DataType=0x0005",
                         "AccessType=ro", QStringLiteral("DefaultValue=0x") + hex2(object.Sub_Indexs.last().Sub),
                         "PDOMapping=0"});
        for (const SDO_Sub_Type &sub : object.Sub_Indexs) {
            QStringList body{"ParameterName=Application Variable", "ObjectType=0x7"};
            body << limits(sub.Quantity) << (sub.Readonly ? "AccessType=ro" : "AccessType=rw") << "PDOMapping=0";
            // Sub-indexes are hexadecimal in section names, as every reader takes them.
            out.section(x + QStringLiteral("sub") + QString::number(sub.Sub, 16).toUpper(), body);
        }
    }
}

} // namespace

namespace Eds {

// Month and day have two digits each, in that order, followed by the year as a plain number.
QString dateText(const QDate &date) {
    return date.toString(QStringLiteral("MM-dd-")) + QString::number(date.year());
}

// 12:00 is written 12:00AM and 12:01..12:59 as 00:01PM..00:59PM.
QString timeText(const QTime &time) {
    const int h = time.hour();
    const int m = time.minute();
    // Hours before 12 are shown unchanged with AM; from 13 on, 12 is taken off, so 13:07 becomes
    // 01:07PM.
    int shown = h;
    bool pm = false;
    if (h == 12) {
        shown = m == 0 ? 12 : 0;
        pm = m != 0;
    } else if (h > 12) {
        shown = h - 12;
        pm = true;
    }
    return QStringLiteral("%1:%2").arg(shown, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')) +
           (pm ? QStringLiteral("PM") : QStringLiteral("AM"));
}

QString text(const EdsInputs &in, const QDateTime &now) {
    // inputsFrom() sets the same limit, but text() also accepts inputs built elsewhere, and the
    // name tables end at MaxPdos.
    if (in.receive.size() > MaxPdos || in.transmit.size() > MaxPdos)
        throw CqError(QStringLiteral("%1 receive and %2 transmit PDOs: an EDS file describes at most %3 of each")
                          .arg(in.receive.size())
                          .arg(in.transmit.size())
                          .arg(MaxPdos));
    Lines out;
    fileInfo(out, timeText(now.time()), dateText(now.date()));
    deviceInfo(out, in);
    objectLists(out, in);
    fixedObjects(out);
    communication(out, in.receive, 0x1400, "Receive PDO Communication Parameter ");
    // The 0x7000 here and the 0x7050 for transmit have to match what applicationObjects() picks
    // from its flag, or the mapping entries would name objects the file does not contain.
    mapping(out, in.receive, 0x1600, 0x7000, false);
    communication(out, in.transmit, 0x1800, "Transmit PDO Communication Parameter ");
    mapping(out, in.transmit, 0x1A00, 0x7050, true);
    applicationObjects(out, in.receive, false);
    applicationObjects(out, in.transmit, true);
    manufacturerObjects(out, in.sdo);
    // Closes the file with an empty line, which is the only one after 1280sub3 when there are no
    // PDOs and no SDO objects.
    out.add({QString()});
    return out.text();
}

QByteArray bytes(const EdsInputs &inputs, const QDateTime &now) {
    return encodeWindows1252(text(inputs, now));
}

} // namespace Eds

// Checks, reads and composes in that order, and throws CqError at the first step that fails. The
// texts serve the two checks only.
QByteArray edsFileBytes(const UComon &state, const QStringList &texts, const QDateTime &now) {
    // What the SDO server table's own checks refuse, no export writes: the
    // objects it may name lie apart from those the writer makes itself (0x1000,
    // 0x1400..0x1A1F, 0x7000..0x707F).
    if (const std::optional<QString> refused = checkEditorFile(EditorGroups::sdoServer(), state.Folder_Project, texts))
        throw CqError(*refused);
    // The PDO table is read leniently (an absent attribute takes its default),
    // but a row its editor refuses (a COB-ID past 0x7FF, a byte outside the
    // data area) is not written either. A file the editor cannot open at all
    // is left to the lenient reader.
    std::optional<QString> pdoRefused;
    // The catch is for a check that itself throws: pdoRefused then stays empty and the reader
    // below decides. A refusal comes back as a value and is thrown after this block, since inside
    // it the catch would swallow it.
    try {
        pdoRefused = checkEditorFile(EditorGroups::pdo(), state.Folder_Project, texts);
    } catch (const CqError &) {
    }
    if (pdoRefused)
        throw CqError(*pdoRefused);
    EdsInputs inputs;
    // A reading error is thrown again with its message lengthened; errors from Eds::bytes() below
    // pass without that addition.
    try {
        inputs = Eds::readInputs(EditorGroups::pdo().path(state), EditorGroups::sdoServer().path(state));
    } catch (const CqError &e) {
        throw CqError(e.message() + QStringLiteral("; no EDS file was written"));
    }
    return Eds::bytes(inputs, now);
}

// The bytes are complete before writeFileAtomically() is entered, so a refused export does not
// touch the file at outPath.
void writeEdsFile(const UComon &state, const QStringList &texts, const QString &outPath, const QDateTime &now) {
    writeFileAtomically(outPath, edsFileBytes(state, texts, now));
}
