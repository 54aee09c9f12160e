/*
 * Builds the text of two Electronic Data Sheets, one for the EtherNet/IP adapter and one for the
 * DeviceNet slave. Small helpers append lines to one QStringList, so the order of the calls is the
 * order of the file. Entries refer to one another by number, which is why the same constants feed
 * both a definition and the references to it. Sizes are checked before the first line is written,
 * and the finished lines are encoded last. The two networks name the data from opposite ends:
 * output bytes on EtherNet/IP are input bytes on DeviceNet.
 */
#include "descriptors/ConverterEds.h"

#include "base/CqError.h"
#include "base/UComon.h"
#include "comm/ParGenSettings.h"
#include "descriptors/ConverterIdentity.h"
#include "platform/AnsiText.h"

#include <optional>

namespace {

namespace Eip = ConverterIdentity::EtherNetIP;
namespace Dnet = ConverterIdentity::DeviceNet;

const QString kEntryIndent(8, QLatin1Char(' '));
const QString kFieldIndent(16, QLatin1Char(' '));
// Counted from the end of kFieldIndent, so a "$" comment normally starts after 16 + 24 = 40
// characters of the written line.
constexpr int kCommentColumn = 24;

// One field line of a multi-line entry: its text, then its separator, then an
// optional "$" comment in the column the format's tools use.
struct Field {
    // May be empty: the entry then holds the separator alone, which keeps the place of a field
    // that has no value. It may also hold several comma-separated fields that share one line.
    QString text;
    QString comment;
};

// Nothing is escaped, so the text must not contain a double quote itself.
QString quoted(const QString &text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Only the digits are put in upper case; the "0x" prefix stays as it is. The digit count is a
// minimum filled with zeros: hex(199, 4) gives "0x00C7", and a larger value is written in full,
// not cut.
QString hex(quint32 value, int digits) {
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// The two hexadecimal digits of an instance in a path.
QString pathByte(int instance) {
    // Drops the "0x" prefix: instance 100 gives "64". The instance must lie between 0 and 255, or
    // the result is longer than the one byte a path has room for.
    return hex(quint32(instance), 2).mid(2);
}

// The bytes of a path written as space-separated hexadecimal pairs.
int pathSize(const QString &path) {
    // Counts the separators, so the path must have exactly one space between pairs and none at the
    // ends: "20 04 24 64 30 03" has five spaces and is 6 bytes. An empty path would count as 1, so
    // callers handle that case first.
    return int(path.count(QLatin1Char(' '))) + 1;
}

void comment(QStringList &out, const QString &text) {
    out << QStringLiteral("$ ") + text;
}

void section(QStringList &out, const char *name) {
    // The empty line goes before the heading, which sets each section apart from whatever was
    // written last, the banner included.
    out << QString() << QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']');
}

void keyword(QStringList &out, const QString &key, const QString &value) {
    out << kEntryIndent + key + QStringLiteral(" = ") + value + QLatin1Char(';');
}

// A keyword whose fields stand one per line; the last ends the entry.
void entry(QStringList &out, const QString &key, const QList<Field> &fields) {
    // The list must not be empty: the closing semicolon is written with the last field, so without
    // fields the entry would stay open.
    out << kEntryIndent + key + QStringLiteral(" =");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QString line = fields[i].text + (i + 1 < fields.size() ? QStringLiteral(",") : QStringLiteral(";"));
        // The separator is already part of the line, so it stands before the "$" and is not
        // swallowed by the comment. A short line such as "0," is padded from 2 to 24 characters.
        // leftJustified leaves a line of 24 or more as it is, so four blanks keep its comment
        // apart.
        if (!fields[i].comment.isEmpty())
            line = line.leftJustified(kCommentColumn) +
                   (line.size() >= kCommentColumn ? QStringLiteral("    ") : QString()) + QStringLiteral("$ ") +
                   fields[i].comment;
        out << kFieldIndent + line;
    }
}

void requireSizes(const ConverterEdsInputs &in) {
    // Zero is allowed, since a side may carry no bytes. The message names both sizes whichever of
    // them is out of range. Later code relies on this check when it writes the sizes as defaults
    // between 0 and MaxBytes.
    for (qint32 size : {in.inputBytes, in.outputBytes})
        if (size < 0 || size > ParGenSettings::MaxBytes)
            throw CqError(QStringLiteral("An EDS file cannot describe %1 input and %2 output bytes: each must lie "
                                         "between 0 and %3.")
                              .arg(in.inputBytes)
                              .arg(in.outputBytes)
                              .arg(ParGenSettings::MaxBytes));
}

void banner(QStringList &out, const QString &side, const QStringList &about) {
    comment(out, QStringLiteral("Electronic Data Sheet of the %1, %2").arg(ConverterIdentity::ProductName, side));
    comment(out, QStringLiteral("Written by %1 %2.").arg(UComon::SW_Code, UComon::SW_Version));
    // These lines stand between the program's name and the vendor notice, each as a comment line
    // of its own, so none may contain a line break.
    for (const QString &line : about)
        comment(out, line);
    comment(out, QStringLiteral("The vendor code and vendor name are invented: they belong to no real vendor."));
}

void classification(QStringList &out, const QString &network) {
    section(out, "Device Classification");
    keyword(out, QStringLiteral("Class1"), network);
}

void fileAndDevice(QStringList &out, const QString &description, const QDateTime &written) {
    // Creation and modification get the same stamp, taken from the caller and not from the clock,
    // so equal inputs give equal text.
    const QString date = written.toString(QStringLiteral("MM-dd-yyyy"));
    const QString time = written.toString(QStringLiteral("HH:mm:ss"));
    section(out, "File");
    keyword(out, QStringLiteral("DescText"), quoted(description));
    keyword(out, QStringLiteral("CreateDate"), date);
    keyword(out, QStringLiteral("CreateTime"), time);
    keyword(out, QStringLiteral("ModDate"), date);
    keyword(out, QStringLiteral("ModTime"), time);
    keyword(out, QStringLiteral("Revision"), QStringLiteral("1.0"));
    section(out, "Device");
    keyword(out, QStringLiteral("VendCode"), QString::number(ConverterIdentity::VendorCode));
    keyword(out, QStringLiteral("VendName"), quoted(ConverterIdentity::VendorName));
    keyword(out, QStringLiteral("ProdType"), QString::number(ConverterIdentity::ProductType));
    keyword(out, QStringLiteral("ProdTypeStr"), quoted(ConverterIdentity::ProductTypeText));
    keyword(out, QStringLiteral("ProdCode"), QString::number(ConverterIdentity::ProductCode));
    keyword(out, QStringLiteral("MajRev"), QString::number(ConverterIdentity::MajorRevision));
    keyword(out, QStringLiteral("MinRev"), QString::number(ConverterIdentity::MinorRevision));
    keyword(out, QStringLiteral("ProdName"), quoted(ConverterIdentity::IdentityName));
    keyword(out, QStringLiteral("Catalog"), quoted(ConverterIdentity::Catalog));
}

// A parameter entry; link is the path of the attribute it stands for ("" for none).
struct Parameter {
    QString link;
    quint32 descriptor;
    quint32 dataType;
    QString dataTypeName;
    int size;
    QString name;
    QString units;
    QString help;
    // Already joined by commas, as in "0,63,5"; parameter() writes it as one line that holds three
    // fields.
    QString limits; // min, max, default
};

void parameter(QStringList &out, int number, const Parameter &p) {
    // Path size and path are two fields on one line. Without a link both stay empty and only the
    // comma between them is written; entry() then adds its own separator. With "20 03 24 01 30 01"
    // the text is 6,"20 03 24 01 30 01".
    const QString link =
        p.link.isEmpty() ? QStringLiteral(",") : QString::number(pathSize(p.link)) + QLatin1Char(',') + quoted(p.link);
    // The fields are read by position, so their order is fixed and a field without a value still
    // needs its line. A text ",,," stands for four empty fields, and the last, empty one carries
    // the closing semicolon.
    entry(out, QStringLiteral("Param%1").arg(number),
          {{QStringLiteral("0"), QStringLiteral("reserved, shall be 0")},
           {link, QStringLiteral("link path size, link path")},
           {hex(p.descriptor, 4), QStringLiteral("descriptor")},
           {hex(p.dataType, 2), QStringLiteral("data type: ") + p.dataTypeName},
           {QString::number(p.size), QStringLiteral("data size in bytes")},
           {quoted(p.name), QStringLiteral("name")},
           {quoted(p.units), QStringLiteral("units")},
           {quoted(p.help), QStringLiteral("help string")},
           {p.limits, QStringLiteral("min, max, default data values")},
           {QStringLiteral(",,,"), QStringLiteral("mult, div, base, offset scaling")},
           {QStringLiteral(",,,"), QStringLiteral("mult, div, base, offset links")},
           {QString(), QStringLiteral("decimal places")}});
}

// An assembly without members: its size is a number, or empty when the
// connection that carries it sets it.
void assembly(QStringList &out, int instance, const QString &name, const std::optional<qint32> &size) {
    // The test is whether a size is present, not whether it is zero: a size of 0 is written as
    // "0", while nullopt leaves the field empty.
    entry(out, QStringLiteral("Assem%1").arg(instance),
          {{quoted(name), QStringLiteral("name")},
           {quoted(QStringLiteral("20 04 24 %1 30 03").arg(pathByte(instance))), QStringLiteral("path")},
           {size ? QString::number(*size) : QString(),
            size ? QStringLiteral("size in bytes") : QStringLiteral("size: set by the connection")},
           {hex(0, 4), QStringLiteral("descriptor")},
           {QString(), QStringLiteral("reserved")},
           {QString(), QStringLiteral("reserved; no members")}});
}

// The order is configuration, consumed, produced, seen from the converter. All three are plain
// ints, so swapped arguments would compile and give a path to the wrong assemblies.
QString pathOf(int config, int consumed, int produced) {
    return quoted(
        QStringLiteral("20 04 24 %1 2C %2 2C %3").arg(pathByte(config), pathByte(consumed), pathByte(produced)));
}

// The parameters the connections refer to, by number.
enum EipParam { RpiParam = 1, InputSizeParam, OutputSizeParam };

// Gives the name under which parameter() writes the entry of the same number, so RpiParam becomes
// "Param1". A change to the enum moves definition and references together.
QString paramRef(EipParam p) {
    return QStringLiteral("Param%1").arg(int(p));
}

// RPI, size and format of one direction.
QString direction(const QString &size, const QString &format) {
    // Every direction takes its packet interval from Param1. A heartbeat passes size "0" and no
    // format, which gives "Param1,0,"; the trailing comma keeps the place of the empty format.
    return paramRef(RpiParam) + QLatin1Char(',') + size + QLatin1Char(',') + format;
}

// Holds only what differs between the connections. The T->O direction and the configuration
// assembly are the same for all of them and are filled in by connection().
struct Connection {
    const char *name;
    quint32 transport;
    QString transportText;
    quint32 parameters;
    QString parametersText;
    QString originatorToTarget; // RPI, size, format
    QString configuration2;
    int consumed; // the O->T connection point: the output assembly or a heartbeat
};

void connection(QStringList &out, int number, const Connection &c) {
    // The T->O side reads "Param1,Param2,Assem<n>", n being the input assembly, so the size a
    // project sets for the input applies to every connection. The path repeats the consumed point,
    // which must agree with the O->T format above it.
    entry(out, QStringLiteral("Connection%1").arg(number),
          {{hex(c.transport, 8), c.transportText},
           {hex(c.parameters, 8), c.parametersText},
           {c.originatorToTarget, QStringLiteral("O->T RPI, size, format")},
           {direction(paramRef(InputSizeParam), QStringLiteral("Assem%1").arg(Eip::InputAssembly)),
            QStringLiteral("T->O RPI, size, format")},
           {QStringLiteral(","), QStringLiteral("config #1 size, format")},
           {c.configuration2, QStringLiteral("config #2 size, format")},
           {quoted(QLatin1String(c.name)), QStringLiteral("connection name")},
           {quoted(QString()), QStringLiteral("help string")},
           {pathOf(Eip::ConfigAssembly, c.consumed, Eip::InputAssembly), QStringLiteral("path")}});
}

// The same three connections for every configuration: their sizes are the
// parameters a scanner's project sets per device, so a side that carries no
// bytes is a 0-byte heartbeat, never a missing connection.
void connections(QStringList &out) {
    const QString cyclic = QStringLiteral("class 1, cyclic, ");
    const QString heartbeat = direction(QStringLiteral("0"), QString());
    // Only the exclusive owner sends output data and names the configuration assembly. The other
    // two send a heartbeat to a connection point of their own, so their O->T size is a fixed 0 and
    // not Param3.
    const Connection all[] = {
        {"Exclusive Owner", 0x04010002, cyclic + QStringLiteral("exclusive owner"), 0x44640405,
         QStringLiteral("fixed sizes, O->T run/idle header, T->O multicast or point to point"),
         direction(paramRef(OutputSizeParam), QStringLiteral("Assem%1").arg(Eip::OutputAssembly)),
         QStringLiteral(",Assem%1").arg(Eip::ConfigAssembly), Eip::OutputAssembly},
        {"Input Only", 0x02010002, cyclic + QStringLiteral("input only"), 0x44640305,
         QStringLiteral("O->T heartbeat, T->O fixed size, multicast or point to point"), heartbeat, QStringLiteral(","),
         Eip::InputOnlyHeartbeat},
        {"Listen Only", 0x01010002, cyclic + QStringLiteral("listen only"), 0x44240305,
         QStringLiteral("O->T heartbeat, T->O fixed size, multicast"), heartbeat, QStringLiteral(","),
         Eip::ListenOnlyHeartbeat},
    };
    // Raised before use, so the entries are numbered from Connection1 without a gap in the order
    // of the array.
    int number = 0;
    for (const Connection &c : all)
        connection(out, ++number, c);
}

// A connection size: a parameter of the scanner's project, defaulting to this configuration's size.
Parameter sizeParameter(const QString &name, int assemblyInstance, qint32 configured) {
    // Filled by position in the order of Parameter's fields; the empty first one means no link
    // path. The configured size is only the default: with 64 bytes the limits read
    // "0,<MaxBytes>,64", and a project may choose any size between.
    return {{},
            0,
            0xC7,
            QStringLiteral("UINT"),
            2,
            name,
            QStringLiteral("byte"),
            QStringLiteral("Bytes of assembly %1, as the converter's configuration sets them").arg(assemblyInstance),
            QStringLiteral("0,%1,%2").arg(ParGenSettings::MaxBytes).arg(configured)};
}

} // namespace

QStringList etherNetIpEdsLines(const ConverterEdsInputs &in) {
    // Comes first so that a refused size throws before anything is built.
    requireSizes(in);
    QStringList out;
    banner(
        out, QStringLiteral("EtherNet/IP adapter"),
        {QStringLiteral("One file for every configuration: the connection sizes are parameters that the scanner's"),
         QStringLiteral("project sets per device; they default to this configuration's %1 input and %2 output bytes.")
             .arg(in.inputBytes)
             .arg(in.outputBytes)});
    fileAndDevice(out, ConverterIdentity::ProductName + QStringLiteral(", EtherNet/IP adapter"), in.written);
    classification(out, QStringLiteral("EtherNetIP"));

    section(out, "Params");
    // The number passed here must be the enum value that the connections name through paramRef();
    // a parameter written under another number would leave those references pointing at the wrong
    // entry.
    parameter(out, RpiParam,
              {{},
               0,
               0xC8,
               QStringLiteral("UDINT"),
               4,
               QStringLiteral("RPI"),
               QStringLiteral("microsecond"),
               QStringLiteral("Requested packet interval"),
               QStringLiteral("%1,%2,%3").arg(Eip::RpiMinimum).arg(Eip::RpiMaximum).arg(Eip::RpiDefault)});
    parameter(out, InputSizeParam, sizeParameter(QStringLiteral("Input Size"), Eip::InputAssembly, in.inputBytes));
    parameter(out, OutputSizeParam, sizeParameter(QStringLiteral("Output Size"), Eip::OutputAssembly, in.outputBytes));

    section(out, "Assembly");
    keyword(out, QStringLiteral("Object_Name"), quoted(QStringLiteral("Assembly Object")));
    keyword(out, QStringLiteral("Object_Class_Code"), QStringLiteral("0x04"));
    // Input and output get no size here, because the connection sets it through Param2 and Param3.
    // The configuration assembly carries no data, and its 0 is written out.
    assembly(out, Eip::InputAssembly, QStringLiteral("Input"), std::nullopt);
    assembly(out, Eip::OutputAssembly, QStringLiteral("Output"), std::nullopt);
    assembly(out, Eip::ConfigAssembly, QStringLiteral("Configuration"), 0);

    section(out, "Connection Manager");
    keyword(out, QStringLiteral("Object_Name"), quoted(QStringLiteral("Connection Manager Object")));
    keyword(out, QStringLiteral("Object_Class_Code"), QStringLiteral("0x06"));
    connections(out);

    section(out, "Port");
    entry(out, QStringLiteral("Port1"),
          {{QStringLiteral("TCP"), QStringLiteral("port type")},
           {quoted(QStringLiteral("EtherNet/IP Port")), QStringLiteral("port name")},
           {quoted(QStringLiteral("20 F5 24 01")), QStringLiteral("path: TCP/IP Interface object")},
           {QStringLiteral("1"), QStringLiteral("port number")}});
    return out;
}

QStringList deviceNetEdsLines(const ConverterEdsInputs &in) {
    requireSizes(in);
    QStringList out;
    // Asked with the EtherNet/IP sizes in their own order; the function does the swap to the
    // DeviceNet view itself, so the arguments must not be swapped here.
    const QStringList warnings = deviceNetPollWarnings(in.inputBytes, in.outputBytes);
    // The swap is deliberate: for 32 input and 16 output bytes on EtherNet/IP this line speaks of
    // 16 input and 32 output bytes.
    QStringList about = {
        QStringLiteral("Polled I/O of %1 input and %2 output bytes (the EtherNet/IP output and input bytes).")
            .arg(in.outputBytes)
            .arg(in.inputBytes)};
    for (const QString &warning : warnings)
        about << QStringLiteral("Warning: ") + warning + QLatin1Char('.');
    banner(out, QStringLiteral("DeviceNet slave"), about);
    fileAndDevice(out, ConverterIdentity::ProductName + QStringLiteral(", DeviceNet slave"), in.written);
    classification(out, QStringLiteral("DeviceNet"));

    section(out, "IO_Info");
    keyword(out, QStringLiteral("Default"), QStringLiteral("0x0001"));
    // The two "1" fields point to Input1 and Output1 by number, so both entries have to exist even
    // when a side has no bytes.
    entry(out, QStringLiteral("PollInfo"),
          {{QStringLiteral("0x0001"), QStringLiteral("polled I/O")},
           {QStringLiteral("1"), QStringLiteral("default input: Input1")},
           {QStringLiteral("1"), QStringLiteral("default output: Output1")}});
    // The master's input is what the EtherNet/IP scanner writes, its output what the scanner reads.
    const auto io = [&](const char *key, qint32 size, const char *name, int instance, const QString &help) {
        // A size of 0 only adds a remark ahead of the entry. The entry itself is still written
        // with size 0, which keeps the reference in PollInfo valid.
        if (size == 0)
            comment(out,
                    QStringLiteral("%1 carries no bytes: the EtherNet/IP side sets none.").arg(QLatin1String(key)));
        const QString path = QStringLiteral("20 04 24 %1 30 03").arg(pathByte(instance));
        entry(out, QLatin1String(key),
              {{QString::number(size), QStringLiteral("size in bytes")},
               {QStringLiteral("0"), QStringLiteral("bits used: all")},
               {QStringLiteral("0x0001"), QStringLiteral("polled I/O")},
               {quoted(QLatin1String(name)), QStringLiteral("name")},
               {QString::number(pathSize(path)), QStringLiteral("path size")},
               {quoted(path), QStringLiteral("path: assembly %1").arg(instance)},
               {quoted(help), QStringLiteral("help string")}});
    };
    io("Input1", in.outputBytes, "Poll Input", Dnet::PollInputAssembly,
       QStringLiteral("The EtherNet/IP scanner's output bytes"));
    io("Output1", in.inputBytes, "Poll Output", Dnet::PollOutputAssembly,
       QStringLiteral("The EtherNet/IP scanner's input bytes"));

    section(out, "Params");
    // The node address of this configuration is the default, and the link path names the attribute
    // that holds it, unlike the EtherNet/IP parameters, which have none.
    parameter(out, 1,
              {QStringLiteral("20 03 24 01 30 01"),
               0x0010,
               0xC6,
               QStringLiteral("USINT"),
               1,
               QStringLiteral("MAC ID"),
               {},
               QStringLiteral("Node address, set with the configurator"),
               QStringLiteral("0,%1,%2").arg(ConverterIdentity::DeviceNet::MaxNodeAddress).arg(in.nodeAddress)});
    // The value is an index into BaudRates, not a rate, so the largest one allowed is the list's
    // size less one.
    parameter(out, 2,
              {QStringLiteral("20 03 24 01 30 02"),
               0x0012,
               0xC6,
               QStringLiteral("USINT"),
               1,
               QStringLiteral("Baud Rate"),
               {},
               QStringLiteral("Baud rate, set with the configurator"),
               QStringLiteral("0,%1,%2").arg(ParGenSettings::BaudRates.size() - 1).arg(in.baudIndex)});
    // Each line pairs an index with its text in the order of the dialog's list, so the numbers
    // mean the same here as in Param2. The 2 in Enum2 ties the texts to that parameter, and the
    // two numbers must change together.
    QList<Field> rates;
    for (qsizetype i = 0; i < ParGenSettings::BaudRates.size(); ++i)
        rates.append({QStringLiteral("%1,%2").arg(i).arg(quoted(ParGenSettings::BaudRates[i])), QString()});
    entry(out, QStringLiteral("Enum2"), rates);
    return out;
}

// Takes the sizes as EtherNet/IP names them. The result is empty when neither direction is over
// the limit and may hold one line for each; it never refuses a size.
QStringList deviceNetPollWarnings(qint32 inputBytes, qint32 outputBytes) {
    QStringList warnings;
    const auto warn = [&](const char *direction, qint32 size, const char *etherNetIpSide) {
        // A size above MaxBytes gets no warning, since it is an error that other checks refuse.
        // The configuration check passes -1 for a size that is no number, and that stays silent
        // too. A size equal to the limit is still accepted.
        if (size > Dnet::PollSizeLimit && size <= ParGenSettings::MaxBytes)
            warnings << QStringLiteral("DeviceNet poll %1 of %2 bytes (the EtherNet/IP %3 bytes) exceeds %4 bytes, the "
                                       "largest many DeviceNet masters accept per slave")
                            .arg(QLatin1String(direction))
                            .arg(size)
                            .arg(QLatin1String(etherNetIpSide))
                            .arg(Dnet::PollSizeLimit);
    };
    // The master's input is the scanner's output.
    warn("input", outputBytes, "output");
    // Crosswise like the call before it: what the scanner reads is what the DeviceNet master
    // sends.
    warn("output", inputBytes, "input");
    return warnings;
}

QByteArray etherNetIpEdsBytes(const ConverterEdsInputs &in) {
    // A size out of range throws from the inner call, so no partial file content is ever returned.
    return windows1252Lines(etherNetIpEdsLines(in));
}

QByteArray deviceNetEdsBytes(const ConverterEdsInputs &in) {
    // Encoded the same way as the EtherNet/IP sheet, and refuses the same sizes with the same
    // message.
    return windows1252Lines(deviceNetEdsLines(in));
}
