/*
 * Builds the expected text of CANopen EDS files by hand, line by line with CR LF, and compares it
 * with what the writer produces from PDO and SDO tables. The clock is passed in, so the time
 * stamps are fixed and whole files can be compared byte for byte. Small builders give the parts
 * that do not depend on the tables, and tail() cuts these off, leaving a test to spell out its own
 * sections. Other tests feed XML through inputsFromBytes() to check limits and refusals, or read
 * the result back with a small EDS parser. The EdsExport tests run the export on files in a
 * temporary folder, where a refused input must leave no output file.
 */
#include "base/CqError.h"
#include "base/UComon.h"
#include "descriptors/ConfigurationCheck.h"
#include "descriptors/UEds.h"
#include "editors/EditorGroups.h"
#include "lang/ULanguage.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace Eds;

// Lines joined with CR LF, each ended by it.
QByteArray crlf(std::initializer_list<const char *> lines) {
    // An empty string in the list yields a bare CR LF, which is how callers write the blank line
    // that closes a section.
    QByteArray b;
    for (const char *l : lines)
        b += QByteArray(l) + "\r\n";
    return b;
}

// Gives one section for a single value. A null def drops the DefaultValue line altogether, so
// AccessType is followed directly by PDOMapping, as in [1018sub1]. No blank line is added at the
// end; the caller appends "\r\n" where the file has one.
QByteArray var(const char *section, const char *name, const char *type, const char *access, const char *def,
               int mapping = 0) {
    // The parentheses around the conditional are needed because + binds tighter than ?:, which
    // would otherwise take the whole sum before it as its condition.
    return crlf({section, name, "ObjectType=0x07", type, access}) +
           (def ? QByteArray("DefaultValue=") + def + "\r\n" : QByteArray()) +
           "PDOMapping=" + QByteArray::number(mapping) + "\r\n";
}

// One time and one date serve for both creation and modification. The text runs up to the blank
// line after [MandatoryObjects], so [OptionalObjects] must come next; of the tables, just the two
// PDO counts show here.
QByteArray head(const char *time, const char *date, int nRx, int nTx) {
    // The pointers become QByteArray first, because two C strings cannot be joined with +.
    const QByteArray t = QByteArray(time), d = QByteArray(date);
    return crlf({"[FileInfo]", "FileName=EtherNetIP_CANopen.eds", "FileVersion=1", "FileRevision=0", "EDSVersion=4.0",
                 "Description=Converter EtherNet/IP / CANopen"}) +
           "CreationTime=" + t + "\r\nCreationDate=" + d + "\r\nCreatedBy=Quellnet\r\nModificationTime=" + t +
           "\r\nModificationDate=" + d + "\r\nModifiedBy=Quellnet\r\n\r\n" +
           crlf({"[DeviceInfo]",        "VendorName=Quellnet",
                 "VendorNumber=0x00",   "ProductName=Converter EtherNet/IP / CANopen",
                 "ProductNumber=346",   "RevisionNumber=0x0",
                 "OrderCode=GX40346",   "BaudRate_10=1",
                 "BaudRate_20=1",       "BaudRate_50=1",
                 "BaudRate_125=1",      "BaudRate_250=1",
                 "BaudRate_500=1",      "BaudRate_800=0",
                 "BaudRate_1000=1",     "DynamicChannelsSupported=0",
                 "GroupMessaging=0",    "LSS_Supported=0",
                 "Granularity=0",       "SimpleBootUpSlave=1",
                 "SimpleBootUpMaster=0"}) +
           "NrOfRXPDO=" + QByteArray::number(nRx) + "\r\nNrOfTXPDO=" + QByteArray::number(nTx) + "\r\n\r\n" +
           crlf({"[Comments]", "Lines=0", "", "[DummyUsage]", "Dummy0001=0", "Dummy0002=0", "Dummy0003=0",
                 "Dummy0004=0", "Dummy0005=0", "Dummy0006=0", "Dummy0007=0", "", "[MandatoryObjects]",
                 "SupportedObjects=3", "1=0x1000", "2=0x1001", "3=0x1018", ""});
}

// Holds the numbered entries alone, without the section name or SupportedObjects, since the count
// grows with the PDOs (8 without any, 11 with one) while these eight lines stay the same.
const QByteArray kEightOptional =
    crlf({"1=0x1005", "2=0x1006", "3=0x1008", "4=0x1014", "5=0x1016", "6=0x1017", "7=0x1029", "8=0x1280"});

// The object sections that do not depend on the tables, in rising index order, so the mandatory
// 1018 stands between 1017 and 1029. The text stops after the PDOMapping line of [1280sub3] with
// no blank line: in a file without entries one CR LF follows, otherwise the next section, such as
// [1400] or [2000], starts at once.
QByteArray fixedObjects() {
    const char *rw7 = "DataType=0x0007";
    // Default values are spelled unevenly ("0x00", "0x4", "1", "0x0") and must stay so, because
    // the comparison is by bytes and not by value.
    return var("[1000]", "ParameterName=Device Type", rw7, "AccessType=const", "0x000101A4") + "\r\n" +
           var("[1001]", "ParameterName=Error Register", "DataType=0x0005", "AccessType=ro", "0x00") + "\r\n" +
           var("[1005]", "ParameterName=COB-ID SYNC", rw7, "AccessType=rw", "0x80000080") + "\r\n" +
           var("[1006]", "ParameterName=Communication Cycle Period", rw7, "AccessType=rw", "0x00000000") + "\r\n" +
           var("[1008]", "ParameterName=Manufacturer Device Name", "DataType=0x0009", "AccessType=const", "s1") +
           "\r\n" + var("[1014]", "ParameterName=COB-ID EMCY", rw7, "AccessType=ro", "$NODEID+0x80") + "\r\n" +
           crlf({"[1016]", "SubNumber=3", "ParameterName=Heartbeat Consumer Entries", "ObjectType=0x08", ""}) +
           var("[1016sub0]", "ParameterName=Number of Entries", "DataType=0x0005", "AccessType=ro", "0x02") + "\r\n" +
           var("[1016sub1]", "ParameterName=Consumer Heartbeat Time 1", rw7, "AccessType=rw", "0x00000000") + "\r\n" +
           var("[1016sub2]", "ParameterName=Consumer Heartbeat Time 2", rw7, "AccessType=rw", "0x00000000") + "\r\n" +
           var("[1017]", "ParameterName=Producer Heartbeat Time", "DataType=0x0006", "AccessType=rw", "0x000003E8") +
           "\r\n" + crlf({"[1018]", "SubNumber=5", "ParameterName=Identity Object", "ObjectType=0x09", ""}) +
           var("[1018sub0]", "ParameterName=number of entries", "DataType=0x0005", "AccessType=ro", "0x4") + "\r\n" +
           var("[1018sub1]", "ParameterName=Vendor Id", rw7, "AccessType=ro", nullptr) + "\r\n" +
           var("[1018sub2]", "ParameterName=Product Code", rw7, "AccessType=ro", nullptr) + "\r\n" +
           var("[1018sub3]", "ParameterName=Revision number", rw7, "AccessType=ro", nullptr) + "\r\n" +
           var("[1018sub4]", "ParameterName=Serial number", rw7, "AccessType=ro", nullptr) + "\r\n" +
           crlf({"[1029]", "SubNumber=2", "ParameterName=Error Behaviour", "ObjectType=0x08", ""}) +
           var("[1029sub0]", "ParameterName=Number of Entries", "DataType=0x0005", "AccessType=ro", "1") + "\r\n" +
           var("[1029sub1]", "ParameterName=Communication Error", "DataType=0x0005", "AccessType=rw", "0x0") + "\r\n" +
           crlf({"[1280]", "SubNumber=4", "ParameterName=Client SDO Parameter 1", "ObjectType=0x09", ""}) +
           var("[1280sub0]", "ParameterName=Number of Entries", "DataType=0x0005", "AccessType=ro", "0x03") + "\r\n" +
           var("[1280sub1]", "ParameterName=COB-ID Client -> Server", rw7, "AccessType=rw", nullptr) + "\r\n" +
           var("[1280sub2]", "ParameterName=COB-ID Server -> Client", rw7, "AccessType=rw", nullptr) + "\r\n" +
           var("[1280sub3]", "ParameterName=Node ID of the SDO Server", "DataType=0x0005", "AccessType=rw", nullptr);
}

// The day and the month differ, so the expected "03-07-2019" also proves that the month comes
// first.
QDateTime at(int h, int m) {
    return QDateTime(QDate(2019, 3, 7), QTime(h, m));
}

TEST(EdsFile, NoPdosAndNoSdoEntriesAtEachClockRule) {
    // Each pair holds a clock time and its literal text in the file, for example 23:05 and
    // "11:05PM". tail() repeats the first pair for its own head, so a change to that pair has to
    // be made there too.
    const std::pair<QDateTime, const char *> clocks[] = {
        {at(12, 0), "12:00AM"}, {at(12, 30), "00:30PM"}, {at(0, 15), "00:15AM"}, {at(23, 5), "11:05PM"}};
    for (const auto &[now, time] : clocks) {
        // With no entries at all, [OptionalObjects] still lists its eight objects and
        // [ManufacturerObjects] is still present with a count of 0.
        const QByteArray expected = head(time, "03-07-2019", 0, 0) + "[OptionalObjects]\r\nSupportedObjects=8\r\n" +
                                    kEightOptional + "\r\n[ManufacturerObjects]\r\nSupportedObjects=0\r\n\r\n" +
                                    fixedObjects() + "\r\n";
        EXPECT_EQ(bytes(EdsInputs{}, now), expected) << time;
    }
}

// The file for the inputs minus the part every file shares.
QByteArray tail(const EdsInputs &in, const QByteArray &optionalEnd) {
    // The time must match the "12:00AM" given to head() below, or the prefix check fails for every
    // caller.
    const QByteArray all = bytes(in, at(12, 0));
    const QByteArray start =
        head("12:00AM", "03-07-2019", static_cast<int>(in.receive.size()), static_cast<int>(in.transmit.size()));
    // The checks in here are EXPECT and not ASSERT because a fatal assertion returns without a
    // value, which does not compile in a function that returns one.
    EXPECT_TRUE(all.startsWith(start));
    const QByteArray rest = all.mid(start.size());
    EXPECT_TRUE(rest.startsWith("[OptionalObjects]\r\n")) << rest.left(40).toStdString();
    // indexOf gives -1 if the fixed sections are missing or differ in a single byte; the next
    // check then fails the test, and the returned text means nothing.
    const qsizetype fixed = rest.indexOf(fixedObjects());
    EXPECT_GT(fixed, 0);
    // Compares just the end of the optional list, as many bytes as optionalEnd has, directly
    // before [ManufacturerObjects]. A caller can so give the last few entries and the closing
    // blank line; SupportedObjects at the top of the list is not covered and needs a check of its
    // own.
    EXPECT_EQ(rest.mid(0, rest.indexOf("[ManufacturerObjects]")).right(optionalEnd.size()), optionalEnd);
    return rest.mid(fixed + fixedObjects().size());
}

TEST(EdsFile, OneReceivePdo) {
    EdsInputs in;
    // The row is COB-ID 0x201 with a dimension of 2 bytes, so two mapping entries and two data
    // objects are expected.
    in.receive = {{0x201, 2}};
    // SubNumber counts sub0 as well, so [1400] with sub0 to sub3 says 4, while the default of sub0
    // is the highest sub-index, 3. A mapping entry packs index, sub-index and length in bits:
    // 0x70000208 is object 0x7000, sub-index 2, 8 bits, the object written below as [7000sub2].
    const QByteArray expected =
        crlf({"[1400]", "SubNumber=4", "ParameterName=Receive PDO Communication Parameter 1", "ObjectType=0x09", ""}) +
        var("[1400sub0]", "ParameterName=Number of Entries", "DataType=0x0005", "AccessType=ro", "0x03") + "\r\n" +
        var("[1400sub1]", "ParameterName=COB-ID", "DataType=0x0007", "AccessType=rw", "0x00000201") + "\r\n" +
        var("[1400sub2]", "ParameterName=Transmission Type", "DataType=0x0005", "AccessType=rw", "0xFE") + "\r\n" +
        var("[1400sub3]", "ParameterName=Inhibit Time", "DataType=0x0006", "AccessType=rw", "0x0") + "\r\n" +
        crlf({"[1600]", "SubNumber=3", "ParameterName=Receive PDO Mapping Parameter", "ObjectType=0x09", ""}) +
        var("[1600sub0]", "ParameterName=Number of Entries", "DataType=0x0005", "AccessType=ro", "0x02") + "\r\n" +
        var("[1600sub1]", "ParameterName=Mapping Entry 1", "DataType=0x0007", "AccessType=ro", "0x70000108") + "\r\n" +
        var("[1600sub2]", "ParameterName=Mapping Entry 2", "DataType=0x0007", "AccessType=ro", "0x70000208") + "\r\n" +
        crlf({"[7000]", "SubNumber=3", "ParameterName=RPDO1", "ObjectType=0x08", ""}) +
        var("[7000sub0]", "ParameterName=Number of Entries", "DataType=0x0005", "AccessType=ro", "0x02") + "\r\n" +
        var("[7000sub1]", "ParameterName=b1", "DataType=0x0005", "AccessType=rww", "0x00", 1) + "\r\n" +
        var("[7000sub2]", "ParameterName=b2", "DataType=0x0005", "AccessType=rww", "0x00", 1) + "\r\n\r\n";
    EXPECT_EQ(tail(in, crlf({"8=0x1280", "9=0x1400", "10=0x1600", "11=0x7000", ""})), expected);
    // The count is the eight fixed objects plus 0x1400, 0x1600 and 0x7000 for the one PDO.
    EXPECT_TRUE(bytes(in, at(12, 0)).contains("[OptionalObjects]\r\nSupportedObjects=11\r\n"));
}

TEST(EdsFile, TransmitPdoAndNameTables) {
    EdsInputs in;
    // Eleven PDOs carry the index past 0x7009 to 0x700A, which shows that the numbering is
    // hexadecimal and what name follows the single letters.
    for (int n = 0; n < 11; ++n)
        in.receive.append({quint32(0x200 + n), 1});
    in.transmit = {{0x181, 1}};
    const QByteArray all = bytes(in, at(12, 0));
    // The letters do not follow the alphabet: counting up from b at 0x7000 would give i at 0x7007,
    // but j is expected there and i at 0x7009. Computing the letter from the index would therefore
    // break these names.
    EXPECT_TRUE(all.contains("[7009sub1]\r\nParameterName=i1\r\n"));
    EXPECT_TRUE(all.contains("[700Asub1]\r\nParameterName=aa1\r\n"));
    EXPECT_TRUE(all.contains("[7007sub1]\r\nParameterName=j1\r\n"));
    EXPECT_TRUE(all.contains("[1A00]\r\nSubNumber=2\r\nParameterName=Transmit PDO Mapping Parameter 1\r\n"));
    EXPECT_TRUE(all.contains("[1A00sub1]\r\nParameterName=Mapping Entry 1\r\nObjectType=0x07\r\n"
                             "DataType=0x0007\r\nAccessType=ro\r\nDefaultValue=0x70500108\r\n"));
    // Transmit objects differ from receive ones in their access types: sub0 is rw here and ro in
    // [7000sub0], and the data bytes are rwr here and rww there.
    EXPECT_TRUE(all.contains("[7050]\r\nSubNumber=2\r\nParameterName=TPDO1\r\nObjectType=0x08\r\n\r\n"
                             "[7050sub0]\r\nParameterName=Number of Entries\r\nObjectType=0x07\r\n"
                             "DataType=0x0005\r\nAccessType=rw\r\nDefaultValue=0x01\r\n"));
    EXPECT_TRUE(all.contains("[7050sub1]\r\nParameterName=l1\r\nObjectType=0x07\r\nDataType=0x0005\r\n"
                             "AccessType=rwr\r\nDefaultValue=0x00\r\nPDOMapping=1\r\n"));
    // Each PDO adds three objects, for communication, mapping and data: 8 + 3 * 11 + 3 * 1 = 44.
    EXPECT_TRUE(all.contains("SupportedObjects=44\r\n"));
    // Sections in order: receive communication, receive mapping, transmit communication and mapping, objects.
    EXPECT_LT(all.indexOf("[140A]"), all.indexOf("[1600]"));
    // The brackets matter in these searches: the object lists write 0x1600 without them, so the
    // first match is the section itself.
    EXPECT_LT(all.indexOf("[160A]"), all.indexOf("[1800]"));
    EXPECT_LT(all.indexOf("[1A00]"), all.indexOf("[7000]"));
    EXPECT_LT(all.indexOf("[700A]"), all.indexOf("[7050]"));
}

// Separate from var() because these sections are spelled differently: ObjectType=0x7 instead of
// 0x07, and limits between the type and the access. The limits must end in CR LF and access must
// not; the closing blank line is included.
QByteArray sdoSub(const char *section, const QByteArray &limits, const char *access) {
    return QByteArray(section) + "\r\nParameterName=Application Variable\r\nObjectType=0x7\r\n" + limits + access +
           "\r\nPDOMapping=0\r\n\r\n";
}

// Limits and default are padded to the size of the value, two hexadecimal digits per byte: 0xFF
// for one byte here, 0xFFFFFFFF for four below.
const QByteArray k8 = crlf({"DataType=0x0005", "LowLimit=0x00", "HighLimit=0xFF", "DefaultValue=0x00"});
const QByteArray k32 =
    crlf({"DataType=0x0007", "LowLimit=0x00000000", "HighLimit=0xFFFFFFFF", "DefaultValue=0x00000000"});

// Both tables are present even when one is empty, since the reader refuses a file without
// SDO_Write. Passing {} gives an empty table.
QByteArray sdoFile(const QByteArray &read, const QByteArray &write) {
    return "<EtherNetIP_to_SDO_CANopen><SDO_Read>" + read + "</SDO_Read><SDO_Write>" + write +
           "</SDO_Write></EtherNetIP_to_SDO_CANopen>";
}

// Repeats one row as often as asked, so the rows differ in nothing but their position.
// Transmit_PDO stays in the file although it is empty, because a file without it is refused.
QByteArray pdoFile(int receive, const char *rowAttributes = "COB-ID=\"0x181\" Dimension=\"1\"") {
    QByteArray rows;
    for (int i = 0; i < receive; ++i)
        rows += QByteArray("<row ") + rowAttributes + "/>";
    return "<EtherNetIP_to_SDO_CANopen><Receive_PDO>" + rows +
           "</Receive_PDO><Transmit_PDO/></EtherNetIP_to_SDO_CANopen>";
}

TEST(EdsFile, SdoEntriesSortedBySubIndex) {
    // The index comes in three spellings: 0x2000 and $2000 are the same object, and decimal 8208
    // is 0x2010. The read row with sub-index 3 and the write row with sub-index 1 must therefore
    // end up in one object, sorted by sub-index and not by table.
    const EdsInputs in = inputsFromBytes(std::nullopt, sdoFile("<row Index=\"0x2000\" SubIndex=\"3\" NByte=\"1\"/>",
                                                               "<row Index=\"$2000\" SubIndex=\"1\" NByte=\"4\"/>"
                                                               "<row Index=\"8208\" SubIndex=\"12\" NByte=\"2\"/>"));
    // SubNumber counts the sections present (sub0, sub1 and sub3 make 3), while the default of
    // sub0 is the largest sub-index. The two part in [2010]: two sections, but 0x0C, from the
    // decimal sub-index 12 that also names [2010subC]. A row that is only read becomes ro, a
    // written one rw.
    const QByteArray expected =
        crlf({"[2000]", "SubNumber=3", "ParameterName=App Vars", "ObjectType=0x9", "", "[2000sub0]",
              "ParameterName=Largest Sub-Index supported", "ObjectType=0x7", "DataType=0x0005", "AccessType=ro",
              "DefaultValue=0x03", "PDOMapping=0", ""}) +
        sdoSub("[2000sub1]", k32, "AccessType=rw") + sdoSub("[2000sub3]", k8, "AccessType=ro") +
        crlf({"[2010]", "SubNumber=2", "ParameterName=App Vars", "ObjectType=0x9", "", "[2010sub0]",
              "ParameterName=Largest Sub-Index supported", "ObjectType=0x7", "DataType=0x0005", "AccessType=ro",
              "DefaultValue=0x0C", "PDOMapping=0", ""}) +
        sdoSub("[2010subC]", crlf({"DataType=0x0006", "LowLimit=0x0000", "HighLimit=0xFFFF", "DefaultValue=0x0000"}),
               "AccessType=rw") +
        "\r\n";
    // The optional list still ends with its eighth entry: SDO objects are counted under
    // [ManufacturerObjects] instead.
    EXPECT_EQ(tail(in, kEightOptional + "\r\n"), expected);
    EXPECT_TRUE(
        bytes(in, at(12, 0)).contains("[ManufacturerObjects]\r\nSupportedObjects=2\r\n1=0x2000\r\n2=0x2010\r\n"));

    // A sub-index 0 leaves out the generated sub0; an object both read and
    // written with the same size is one entry, read and write.
    const EdsInputs zero = inputsFromBytes(std::nullopt, sdoFile("<row Index=\"0x3000\" SubIndex=\"0\" NByte=\"4\"/>",
                                                                 "<row Index=\"0x3000\" SubIndex=\"1\" NByte=\"1\"/>"
                                                                 "<row Index=\"0x3000\" SubIndex=\"0\" NByte=\"4\"/>"));
    // Here sub0 is the four-byte variable from the rows and not the generated one-byte entry, and
    // it still counts in SubNumber, which is 2.
    EXPECT_EQ(tail(zero, kEightOptional + "\r\n"),
              crlf({"[3000]", "SubNumber=2", "ParameterName=App Vars", "ObjectType=0x9", ""}) +
                  sdoSub("[3000sub0]", k32, "AccessType=rw") + sdoSub("[3000sub1]", k8, "AccessType=rw") + "\r\n");
}

// What a failing call throws; a call that does not throw fails the test.
QString refusal(const std::function<void()> &call) {
    // Only CqError counts as a refusal. An exception of another type passes through and fails the
    // test in the test framework.
    try {
        call();
    } catch (const CqError &e) {
        return e.message();
    }
    // Reached when the call returned normally. The failure is recorded without stopping, so the
    // empty string then goes to the caller's own comparison.
    ADD_FAILURE() << "nothing was refused";
    return {};
}

TEST(EdsFile, OneObjectReadAndWrittenWithTwoSizesIsRefusedNamingBothRows) {
    // The clash is between 0x2000 / 5 and 8192 / 0x5, so it can be found only by comparing the
    // numbers and not their text. Row 1 of the read table has another sub-index and must not be
    // named.
    const QString message = refusal([] {
        inputsFromBytes(std::nullopt, sdoFile("<row Index=\"0x2000\" SubIndex=\"1\" NByte=\"1\"/>"
                                              "<row Index=\"0x2000\" SubIndex=\"5\" NByte=\"2\"/>",
                                              "<row Index=\"8192\" SubIndex=\"0x5\" NByte=\"4\"/>"));
    });
    EXPECT_EQ(message, "SDO_Server_Access.xml: row 2 of \"SDO_Read\" and row 1 of \"SDO_Write\" name the object "
                       "0x2000 sub-index 0x05 with different N Byte (2 and 4)");
}

// The sections of an EDS file as any reader takes them: names upper-cased, keys per section.
QHash<QString, QHash<QString, QString>> parseEds(const QByteArray &bytes) {
    QHash<QString, QHash<QString, QString>> sections;
    QString current;
    // Splitting at LF leaves the CR at the end of each line; trimmed() takes it off, otherwise no
    // section line would end in ']'.
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            current = line.mid(1, line.size() - 2).toUpper();
            // Names are compared after upper-casing, so two sections that differ only in case
            // count as a repeat.
            EXPECT_FALSE(sections.contains(current)) << "section twice: " << current.toStdString();
            // The lookup alone inserts the section, so one without any keys is still known when
            // its name comes a second time.
            sections[current];
        } else if (const qsizetype eq = line.indexOf('='); eq > 0 && !current.isEmpty()) {
            // Cuts at the first '=', so a value may contain further ones. Lines before the first
            // section and lines that start with '=' are dropped.
            sections[current][line.left(eq)] = line.mid(eq + 1);
        }
    }
    return sections;
}

// The object dictionary entry (index, sub-index) of a section name "IIIIsubS", both hexadecimal.
std::optional<std::pair<int, int>> entryOf(const QString &section) {
    // Expects a name already upper-cased by parseEds(); "sub" in lower case would not be found.
    const qsizetype sub = section.indexOf("SUB");
    // Turns away plain object sections such as "2000" and "DEVICEINFO" alike, as both give -1.
    if (sub != 4)
        return std::nullopt;
    bool okIndex = false, okSub = false;
    const int index = section.left(4).toInt(&okIndex, 16);
    // Four index digits and the three letters of SUB come before the sub-index: "2000SUBC" gives
    // 0x2000 and 12.
    const int subIndex = section.mid(7).toInt(&okSub, 16);
    if (!okIndex || !okSub)
        return std::nullopt;
    return std::pair{index, subIndex};
}

TEST(EdsFile, SubIndexesReadBackAsWrittenByAnEdsParser) {
    // Sub-index 12 is the telling one, as its decimal and hexadecimal spellings are both valid
    // hexadecimal; 9 reads the same either way, and 255 sets the largest value for sub0.
    const EdsInputs in = inputsFromBytes(pdoFile(1, "COB-ID=\"0x201\" Dimension=\"8\""),
                                         sdoFile("<row Index=\"0x2000\" SubIndex=\"12\" NByte=\"1\"/>"
                                                 "<row Index=\"0x2000\" SubIndex=\"255\" NByte=\"2\"/>",
                                                 "<row Index=\"0x2000\" SubIndex=\"9\" NByte=\"4\"/>"));
    const auto sections = parseEds(bytes(in, at(12, 0)));
    QHash<std::pair<int, int>, QString> access;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (const auto entry = entryOf(it.key()))
            access[*entry] = it.value().value("AccessType");
    }
    EXPECT_EQ(access.value({0x2000, 12}), "ro");
    EXPECT_EQ(access.value({0x2000, 255}), "ro");
    EXPECT_EQ(access.value({0x2000, 9}), "rw");
    // A section named with the decimal digits, [2000sub12], would be read back as sub-index 0x12,
    // which is 18.
    EXPECT_FALSE(access.contains({0x2000, 0x12}));
    EXPECT_EQ(sections.value("2000SUB0").value("DefaultValue"), "0xFF");
    // The mapping sections of a PDO of eight bytes keep their names.
    EXPECT_EQ(sections.value("1600SUB8").value("DefaultValue"), "0x70000808");
    EXPECT_EQ(sections.value("7000SUB8").value("ParameterName"), "b8");
}

// A file of some 48,000 SDO rows (2 MB): the writer reads the first 500 of
// each table, what the window shows, without holding the rest.
TEST(EdsInputs, ReadsNoMoreRowsThanTheTableHolds) {
    // Counts the sub-index through 0 to 255 and then moves to the next index, so no object repeats
    // within a table. A million bytes of such rows fill about ninety indexes, so the table from
    // 0x2000 stays well below the one from 0x3000.
    const auto rows = [](int firstIndex) {
        QByteArray bytes;
        for (int i = 0; bytes.size() < 1000000; ++i)
            bytes += "<row Index=\"" + QByteArray::number(firstIndex + i / 256) + "\" SubIndex=\"" +
                     QByteArray::number(i % 256) + "\" NByte=\"1\"/>";
        return bytes;
    };
    const EdsInputs in = inputsFromBytes(std::nullopt, sdoFile(rows(0x2000), rows(0x3000)));
    QList<QPair<int, qsizetype>> objects;
    for (const SDO_Index &x : in.sdo)
        objects.append({x.Index, x.Sub_Indexs.size()});
    // The limit of 500 holds for each table on its own: 256 sub-indexes of the first object and
    // 244 of the second, twice.
    EXPECT_EQ(objects, (QList<QPair<int, qsizetype>>{{0x2000, 256}, {0x2001, 244}, {0x3000, 256}, {0x3001, 244}}));
}

TEST(EdsInputs, LenientValuesAndRefusals) {
    // The row has no COB-ID and a dimension that is not a number; they are taken as 0 and 8
    // instead of being refused.
    const EdsInputs lenient = inputsFromBytes(pdoFile(1, "Dimension=\"x\""), std::nullopt);
    // Fatal on purpose, because at(0) on an empty list would stop the whole test program.
    ASSERT_EQ(lenient.receive.size(), 1);
    EXPECT_EQ(lenient.receive.at(0).cobId, 0u);
    EXPECT_EQ(lenient.receive.at(0).dimension, 8);
    EXPECT_EQ(inputsFromBytes(pdoFile(30), std::nullopt).receive.size(), 30);
    // The window shows the first 30 rows of the table, and so does the file.
    EXPECT_EQ(inputsFromBytes(pdoFile(31), std::nullopt).receive.size(), 30);

    // Each case names its fault and gives the PDO file and the SDO file, with nullopt for the one
    // not supplied. Several would look valid if handled loosely: 0x12000 cut to 16 bits is 0x2000,
    // sub-index 256 cut to 8 bits is 0, and the entity e expands to 8192, a usable index.
    const std::pair<const char *, std::pair<std::optional<QByteArray>, std::optional<QByteArray>>> refused[] = {
        {"dimension 9", {pdoFile(1, "Dimension=\"9\""), std::nullopt}},
        {"not well-formed", {QByteArray("<EtherNetIP_to_SDO_CANopen>"), std::nullopt}},
        {"a document type declaration",
         {std::nullopt, "<!DOCTYPE EtherNetIP_to_SDO_CANopen [<!ENTITY e \"8192\">]>" +
                            sdoFile("<row Index=\"&e;\" SubIndex=\"1\" NByte=\"1\"/>", {})}},
        {"no Transmit_PDO", {QByteArray("<a><Receive_PDO/></a>"), std::nullopt}},
        {"no SDO_Write", {std::nullopt, QByteArray("<a><SDO_Read/></a>")}},
        {"SDO without NByte", {std::nullopt, sdoFile("<row Index=\"0x2000\" SubIndex=\"1\"/>", {})}},
        {"SDO index not a number", {std::nullopt, sdoFile({}, "<row Index=\"x\" SubIndex=\"1\" NByte=\"1\"/>")}},
        {"SDO index beyond 16 bits",
         {std::nullopt, sdoFile({}, "<row Index=\"0x12000\" SubIndex=\"1\" NByte=\"1\"/>")}},
        {"SDO sub-index 256", {std::nullopt, sdoFile({}, "<row Index=\"0x2000\" SubIndex=\"256\" NByte=\"1\"/>")}},
    };
    for (const auto &[name, files] : refused)
        EXPECT_THROW(inputsFromBytes(files.first, files.second), CqError) << name;
    // Both rows are incomplete, the first without any attribute and the second without NByte. The
    // message must name the first row and its first missing value, Index.
    const QString sdo =
        refusal([] { inputsFromBytes(std::nullopt, sdoFile({}, "<row/><row Index=\"0x2000\" SubIndex=\"1\"/>")); });
    EXPECT_TRUE(sdo.startsWith("SDO_Server_Access.xml: row 1 of \"SDO_Write\"")) << sdo.toStdString();
    EXPECT_TRUE(sdo.contains("\"Index\"")) << sdo.toStdString();
}

// A configuration folder with the default texts, for the export from files.
class EdsExport : public ::testing::Test {
protected:
    // Runs before each test of the fixture. The project folder is set before Set_Files() is
    // called, and the tests ask for the editor paths only after that.
    void SetUp() override {
        Load_Default_Texts(state);
        state.Folder_Project = dir.path();
        state.Set_Files();
    }
    // Each test gets its own fixture object and so a new folder, which is deleted with its files
    // at the end. Declared before state, it is destroyed after it.
    QTemporaryDir dir;
    UComon state{QString()};
};

TEST_F(EdsExport, WritesFromFilesOrRefusesWithoutWriting) {
    const QString pdo = EditorGroups::pdo().path(state);
    const QString out = dir.filePath("out.eds");
    writeEdsFile(state, state.Text_Table, out, at(0, 15)); // no rule tables: the empty file
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes(EdsInputs{}, at(0, 15)));
    f.close();

    QFile p(pdo);
    ASSERT_TRUE(p.open(QIODevice::WriteOnly));
    p.write(pdoFile(1, "Dimension=\"9\""));
    // Closing flushes the buffered bytes to disk; the export opens the same file by its path and
    // could otherwise find it empty.
    p.close();
    // A second name is needed because out.eds already exists from the first export and would hide
    // whether the refused one wrote anything.
    const QString refusedOut = dir.filePath("refused.eds");
    EXPECT_THROW(writeEdsFile(state, state.Text_Table, refusedOut, at(0, 15)), CqError);
    EXPECT_FALSE(QFile::exists(refusedOut));
}

// An SDO row the SDO server editor refuses stops the export with the check's
// own message, as the command-line check refuses the file: so no index the
// writer makes itself (0x1000, 0x1400.., 0x7000..) can be written twice.
TEST_F(EdsExport, SdoRowsPassTheEditorsChecksFirst) {
    const QString out = dir.filePath("out.eds");
    // The file is closed, and so flushed, when f goes out of scope at the end of the lambda,
    // before the export reads it.
    const auto writeSdo = [&](const QByteArray &read, const QByteArray &write) {
        QFile f(EditorGroups::sdoServer().path(state));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sdoFile(read, write));
    };
    // The rest of a row after its index, sub-index and size, with the closing "/>". The last case
    // below spells its attributes out because it needs another Address_B1.
    const QByteArray row = "Address_B1=\"0\" Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/>";
    const std::pair<QByteArray, QString> cases[] = {
        {"<row Index=\"0x1000\" SubIndex=\"0\" NByte=\"1\" " + row,
         "Error row 1!! [SDO in Read] Index must be between 0x2000 and 0x5FFF"},
        {"<row Index=\"0x1400\" SubIndex=\"1\" NByte=\"1\" " + row,
         "Error row 1!! [SDO in Read] Index must be between 0x2000 and 0x5FFF"},
        {"<row Index=\"0x7000\" SubIndex=\"1\" NByte=\"1\" " + row,
         "Error row 1!! [SDO in Read] Index must be between 0x2000 and 0x5FFF"},
        {"<row Index=\"0x2000\" SubIndex=\"1\" NByte=\"1\" Address_B1=\"500\" Address_B2=\"\" Address_B3=\"\" "
         "Address_B4=\"\" Mnemonic=\"\"/>",
         "Error row 1!! [SDO in Read] Address Byte1 must be between 0 and 499"},
    };
    for (const auto &[read, message] : cases) {
        writeSdo(read, {});
        // The messages are compared whole, since the first three cases differ only in the index
        // and must fail for that reason and not for some other attribute.
        EXPECT_EQ(refusal([&] { writeEdsFile(state, state.Text_Table, out, at(0, 15)); }), message);
        EXPECT_FALSE(QFile::exists(out));
        EXPECT_EQ(checkEditorFile(EditorGroups::sdoServer(), state.Folder_Project, state.Text_Table), message);
    }
    // The counterpart to the refusals: the same attributes with an index inside 0x2000 to 0x5FFF
    // are written, which shows that the index alone stopped the first three cases.
    writeSdo("<row Index=\"0x2000\" SubIndex=\"1\" NByte=\"1\" " + row, {});
    writeEdsFile(state, state.Text_Table, out, at(0, 15));
    EXPECT_TRUE(QFile::exists(out));
}

// What the configuration check refuses, no export writes, and the reverse: a
// PDO row its editor refuses stops the export; an object read and written with
// two sizes (which each table's checks pass) stops both.
TEST_F(EdsExport, CheckAndExportRefuseTheSameFiles) {
    const QString out = dir.filePath("out.eds");
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QDir folder(dir.path());
    const QByteArray address = "Address_B2=\"\" Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/>";
    // All the addresses and the time-out are given, so the COB-ID 0x1000, above the limit of
    // 0x7FF, is the one value that the expected message complains about.
    write(EditorGroups::pdo().path(state),
          pdoFile(1, "COB-ID=\"0x1000\" Dimension=\"1\" Address_B1=\"0\" Address_B2=\"\" "
                     "Address_B3=\"\" Address_B4=\"\" Address_B5=\"\" Address_B6=\"\" "
                     "Address_B7=\"\" Address_B8=\"\" TimeOut=\"0\" Mnemonic=\"\""));
    const QString pdoFault = "Error row 1!! [Receive PDO] COB-ID must be between 0x000 and 0x7FF";
    EXPECT_EQ(refusal([&] { writeEdsFile(state, state.Text_Table, out, at(0, 15)); }).toStdString(),
              pdoFault.toStdString());
    EXPECT_EQ(checkConfiguredEditor(EditorGroups::pdo(), folder, state.Text_Table), pdoFault);
    EXPECT_FALSE(QFile::exists(out));

    // The faulty PDO file has to go first, or its message could still stop the export before the
    // SDO tables are looked at.
    QFile::remove(EditorGroups::pdo().path(state));
    // Object 0x2000 sub-index 1 is one byte when read and two when written; the second row fills
    // Address_B2 to match its size, so each table passes by itself and only the comparison of the
    // two finds the fault.
    write(EditorGroups::sdoServer().path(state),
          sdoFile("<row Index=\"0x2000\" SubIndex=\"1\" NByte=\"1\" Address_B1=\"0\" " + address,
                  "<row Index=\"0x2000\" SubIndex=\"1\" NByte=\"2\" Address_B1=\"0\" Address_B2=\"1\" "
                  "Address_B3=\"\" Address_B4=\"\" Mnemonic=\"\"/>"));
    const QString twoSizes = "row 1 of \"SDO_Read\" and row 1 of \"SDO_Write\" name the object 0x2000 sub-index "
                             "0x01 with different N Byte (1 and 2)";
    // The export wraps the same sentence in the path of the file, with the platform's separators,
    // and a note that nothing was written. The check below returns the bare sentence, so a change
    // in wording has to reach both.
    EXPECT_EQ(refusal([&] { writeEdsFile(state, state.Text_Table, out, at(0, 15)); }),
              QDir::toNativeSeparators(EditorGroups::sdoServer().path(state)) + ": " + twoSizes +
                  "; no EDS file was written");
    EXPECT_EQ(checkConfiguredEditor(EditorGroups::sdoServer(), folder, state.Text_Table), twoSizes);
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
