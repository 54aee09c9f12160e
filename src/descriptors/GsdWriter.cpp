/*
 * Composes a PROFIBUS GSD file from two byte counts, one per direction, which gsdCounts() can take
 * from a ParGenDocument. gsdLines() checks the counts, then passes one QStringList through the
 * section helpers; each appends to its end, so the order of the calls is the order of the file.
 * Only the station limits, the module list and the slot list depend on the counts. gsdBytes()
 * encodes the lines before writeGsd() starts to save, so refused counts leave the target file
 * untouched.
 */
#include "descriptors/GsdWriter.h"

#include "base/CqError.h"
#include "base/IntegerText.h"
#include "base/SaveFile.h"
#include "comm/ParGenDocument.h"
#include "editors/DataAreas.h"
#include "platform/AnsiText.h"

namespace {

// moduleCount() and modules() both split by this size, so the announced number of modules and the
// written lines agree.
constexpr qint64 kModuleBytes = 64;
// The port byte of a module line holds its number.
constexpr qint64 kMaxModules = 255;
// Columns between the opening ;* and the closing *. 2 + 82 + 1 = 85 is also the length of rule()
// (3 + 80 + 2) and of the last banner line (1 + 84), which keeps the right edge straight.
constexpr int kFrameWidth = 82;

// The maker's identity in the banner, one text per line.
const QStringList &vendorIdentity() {
    static const QStringList lines = {
        QStringLiteral(" Quellnet Automazione S.r.l."),   QStringLiteral(" Via dei Cardatori, 14"),
        QStringLiteral(" 27099 Borgoventoso (PV)"),       QStringLiteral(" Pavia - Italy"),
        QStringLiteral(" Tel. +39 000 555 0140"),         QStringLiteral(" Fax  +39 000 555 0141"),
        QStringLiteral(" E-mail: info@quellnet.example"),
    };
    return lines;
}

QString rule() {
    return QStringLiteral(";* ") + QString(80, QLatin1Char('=')) + QStringLiteral(" *");
}
// leftJustified() pads but does not cut: a text of more than 82 characters would push the closing
// star out of line.
QString framed(const QString &text) {
    return QStringLiteral(";*") + text.leftJustified(kFrameWidth, QLatin1Char(' ')) + QStringLiteral("*");
}
QString frame() {
    return framed(QString());
}

void banner(QStringList &out) {
    out << QStringLiteral(";")
        << QStringLiteral(";******************** EtherNet/IP / PROFIBUS Slave - Converter **********************")
        << rule() << frame();
    for (const QString &line : vendorIdentity())
        out << framed(line);
    out << frame() << rule() << frame()
        << framed(QStringLiteral(" Function:       EtherNet/IP / PROFIBUS Slave - Converter")) << frame() << frame()
        << framed(QStringLiteral(" Order Number : GX40327-A1")) << frame() << frame()
        << QStringLiteral(";") + QString(84, QLatin1Char('*'));
}

// The width counts the = signs after the semicolon. The title line is padded to width + 1 because
// its text already holds the semicolon: with 78, all three lines are 79 characters long.
void header(QStringList &out, const QString &title, int width) {
    const QString line = QStringLiteral(";") + QString(width, QLatin1Char('='));
    out << line << (QStringLiteral(";==== ") + title + QLatin1Char(' ')).leftJustified(width + 1, QLatin1Char('='))
        << line << QString();
}

void blank(QStringList &out, int n) {
    for (int i = 0; i < n; ++i)
        out << QString();
}

// Prm_Text_Ref in extUserPrmData() refers to the numbers 1 to 3 given here, and the ranges there
// must stay within these values: 0-1 for texts 1 and 2, 1-5 for text 3.
void prmTexts(QStringList &out) {
    header(out, QStringLiteral("Prm-Text-Def-List"), 84);
    out << QStringLiteral("PrmText=1") << QStringLiteral("Text(0)=\"disable\"") << QStringLiteral("Text(1)=\"enable\"")
        << QStringLiteral("EndPrmText") << QString();
    out << QStringLiteral("PrmText  = 2") << QStringLiteral("Text(0)  = \"clock up\"")
        << QStringLiteral("Text(1)  = \"clock down\"") << QStringLiteral("EndPrmText") << QString();
    out << QStringLiteral("PrmText  = 3");
    for (int i = 1; i <= 5; ++i)
        out << QStringLiteral("Text(%1)  = \"%2\"").arg(i).arg(i * 10);
    out << QStringLiteral("EndPrmText");
    blank(out, 2);
}

struct ExtUserPrm {
    const char *name;
    const char *type;
    const char *reference; // nullptr: none
};

void extUserPrmData(QStringList &out) {
    static constexpr ExtUserPrm kDefinitions[] = {
        {"[SlotNumber]", "Unsigned8 0 0-32", nullptr},
        {"Diagnostic Alarm", "Bit(0) 0 0-1", "Prm_Text_Ref=1"},
        {"Process Alarm", "Bit(1) 0 0-1", "Prm_Text_Ref=1"},
        {"Counter mode", "Unsigned8 0 0-1", "Prm_Text_Ref=2"},
        {"Counter timebase (ms)", "Unsigned8 1 1-5", "Prm_Text_Ref=3"},
        {"Counter high-limit", "Unsigned16 65535 0-65535", nullptr},
        {"Counter low-limit", "Unsigned16 0 0-65535", nullptr},
    };
    header(out, QStringLiteral("Ext-User-Prm-Data-Def-List"), 85);
    // Definitions are numbered from 1 in table order, so a row put in the middle renumbers those
    // after it.
    int number = 0;
    for (const ExtUserPrm &d : kDefinitions) {
        out << QStringLiteral("ExtUserPrmData=%1 \"%2\"").arg(++number).arg(QLatin1String(d.name))
            << QLatin1String(d.type);
        if (d.reference)
            out << QLatin1String(d.reference);
        out << QStringLiteral("EndExtUserPrmData") << QString();
    }
    out << QString();
}

void plainLines(QStringList &out, std::initializer_list<const char *> lines) {
    for (const char *line : lines)
        out << QLatin1String(line);
}

void generalKeywords(QStringList &out) {
    header(out, QStringLiteral("General DP Keywords"), 85);
    plainLines(out, {"GSD_Revision = 5", "Vendor_Name = \"Quellnet\"", "Model_Name = \"GX40327\"",
                     "Revision = \"1.00\"", "Ident_Number = 0x5C3D", "Protocol_Ident = 0", "Station_Type = 0",
                     "FMS_supp = 0", "Hardware_Release = \"V1.00\"", "Software_Release = \"V1.00\"", "Redundancy = 0",
                     "Repeater_Ctrl_Sig = 2", "24V_Pins = 0", "", ""});
}

void baudRates(QStringList &out) {
    header(out, QStringLiteral("Supported baudrates"), 78);
    plainLines(out, {"9.6_supp = 1", "19.2_supp = 1", "45.45_supp = 1", "93.75_supp = 1", "187.5_supp = 1",
                     "500_supp = 1", "1.5M_supp = 1", "3M_supp = 1", "6M_supp = 1", "12M_supp = 1", ""});
    plainLines(out, {"MaxTsdr_9.6=15", "MaxTsdr_19.2=15", "MaxTsdr_45.45=15", "MaxTsdr_93.75=15", "MaxTsdr_187.5=15",
                     "MaxTsdr_500=15", "MaxTsdr_1.5M=20", "MaxTsdr_3M=35", "MaxTsdr_6M=50", "MaxTsdr_12M=95", "", ""});
}

// Rounds up: 1 and 64 bytes need 1 module, 65 need (65 + 63) / 64 = 2. A negative count gives 0
// like an empty one, so requireDescribable() has to test the sign itself.
qint64 moduleCount(qint64 bytes) {
    return bytes > 0 ? (bytes + kModuleBytes - 1) / kModuleBytes : 0;
}

void slaveValues(QStringList &out, const GsdCounts &c) {
    header(out, QStringLiteral("Slave specific values"), 78);
    plainLines(out, {"OrderNumber=\"GX40327\"", "Slave_Family = 9@Quellnet@GX40327", "Implementation_Type = \"VPC3+\"",
                     "Info_Text=\"Quellnet: EtherNet/IP / PROFIBUS Slave - Converter\"", "Bitmap_Device = \"DPV0_1N\"",
                     "Bitmap_SF=\"DPV0_1S\"", ""});
    plainLines(out, {"Freeze_Mode_supp=1", "Sync_Mode_supp=1", "Fail_Safe=1", "Auto_Baud_supp=1",
                     "Set_Slave_Add_supp=0", "", "Min_Slave_Intervall=6", "", "Modular_Station=1"});
    // Each direction is rounded up on its own: 100 input and 64 output bytes give 2 + 1 = 3
    // modules and a Max_Data_Len of 164.
    out << QStringLiteral("Max_Module=%1").arg(moduleCount(c.input) + moduleCount(c.output))
        << QStringLiteral("Modul_Offset=1") << QStringLiteral("Max_Input_Len=%1").arg(c.input)
        << QStringLiteral("Max_Output_Len=%1").arg(c.output)
        << QStringLiteral("Max_Data_Len=%1").arg(qint64(c.input) + c.output);
    plainLines(out, {"Max_Diag_Data_Len=15", "", "WD_Base_1ms_supp = 1", "Publisher_supp = 1", ""});
}

void userPrmAndStatus(QStringList &out) {
    header(out, QStringLiteral("User-Prm-Data"), 78);
    plainLines(out, {"Max_User_Prm_Data_Len = 12", "Ext_User_Prm_Data_Const(0)= 0x00,0x00,0x00", ""});
    header(out, QStringLiteral("Modulstatus"), 78);
    for (int slot = 1; slot <= 2; ++slot) {
        out << QStringLiteral("Unit_Diag_Area = %1 - %2").arg(22 + 2 * slot).arg(23 + 2 * slot)
            << QStringLiteral("Value(1)= \"Slot %1: Module error\"").arg(slot)
            << QStringLiteral("Value(2)= \"Slot %1: Wrong module\"").arg(slot)
            << QStringLiteral("Value(3)= \"Slot %1: No module\"").arg(slot) << QStringLiteral("Unit_Diag_Area_End");
    }
    blank(out, 2);
}

// Pads to two digits but does not cut, so values must stay below 256. A length less one is at most
// 63, and requireDescribable() keeps module numbers at 255 or below.
QString hexByte(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// The modules of one direction, numbered on from first.
void modules(QStringList &out, const char *kind, const char *identifier, qint64 bytes, qint64 first) {
    const qint64 count = moduleCount(bytes);
    for (qint64 m = 0; m < count; ++m) {
        const qint64 k = first + m;
        // Modules are full except that the last takes the rest: 100 bytes give 64 and 100 - 64 =
        // 36, while 128 give 64 and 64.
        const qint64 length = m + 1 < count ? kModuleBytes : bytes - kModuleBytes * m;
        // The length byte holds the length less one: the second module of 100 input bytes ends in
        // 0x42,0x23,0x00,0x02, where 0x23 is 36 - 1 and 0x02 the port. The slots refer to the
        // number on the line below.
        out << QStringLiteral("Module=\"%1  (PORT%2)    \" %3,0x%4,0x00,0x%5")
                   .arg(QLatin1String(kind))
                   .arg(k)
                   .arg(QLatin1String(identifier), hexByte(length - 1), hexByte(k))
            << QString::number(k) << QStringLiteral("EndModule");
    }
}

void moduleList(QStringList &out, const GsdCounts &c) {
    header(out, QStringLiteral("Module-Definition-List"), 78);
    const qint64 inputs = moduleCount(c.input);
    modules(out, "DI", "0x42", c.input, 1);
    // Outputs are numbered on from the inputs, so no port number occurs twice: after 2 input
    // modules the first output module is number 3.
    modules(out, "DO", "0x82", c.output, inputs + 1);
    blank(out, 3);
    out << QStringLiteral("SlotDefinition");
    // One slot per module, with slot s naming module s. arg() replaces every %1, so the third line
    // reads Slot(3) = "Slot 3" 3 3.
    for (qint64 s = 1; s <= inputs + moduleCount(c.output); ++s)
        out << QStringLiteral("Slot(%1) = \"Slot %1\" %1 %1").arg(s);
    out << QStringLiteral("EndSlotDefinition");
    blank(out, 4);
}

// The limit applies to the sum of the rounded module counts, not to the bytes: 16320 input bytes
// alone fit in 255 modules, but 1 input and 16257 output bytes need 1 + 255 = 256 and are refused.
void requireDescribable(const GsdCounts &c) {
    if (c.input < 0 || c.output < 0 || moduleCount(c.input) + moduleCount(c.output) > kMaxModules)
        throw CqError(QStringLiteral("A GSD file cannot describe %1 input and %2 output bytes: the counts must not be "
                                     "negative and need at most %3 modules of %4 bytes.")
                          .arg(c.input)
                          .arg(c.output)
                          .arg(kMaxModules)
                          .arg(kModuleBytes));
}

} // namespace

GsdCounts gsdCounts(const ParGenDocument &document) {
    const auto count = [&](const QString &element) {
        return integerTextOr(document.key(element).value_or(QString()), 0);
    };
    return {count(DataAreaElements::NbInput), count(DataAreaElements::NbOutput)};
}

// An empty result means there is no file, which a caller can tell from a file whose counts are
// both 0.
std::optional<GsdCounts> readGsdCounts(const QString &parGenPath) {
    if (const std::optional<ParGenDocument> document = ParGenDocument::load(parGenPath))
        return gsdCounts(*document);
    return std::nullopt;
}

QStringList gsdLines(const GsdCounts &counts) {
    // Comes first because the helpers do not check: a negative count would go into Max_Input_Len
    // as it stands.
    requireDescribable(counts);
    QStringList out;
    banner(out);
    blank(out, 2);
    out << QStringLiteral("#Profibus_DP");
    blank(out, 2);
    prmTexts(out);
    extUserPrmData(out);
    generalKeywords(out);
    baudRates(out);
    slaveValues(out, counts);
    userPrmAndStatus(out);
    moduleList(out, counts);
    return out;
}

QByteArray gsdBytes(const GsdCounts &counts) {
    return windows1252Lines(gsdLines(counts));
}

void writeGsd(const QString &path, const GsdCounts &counts) {
    writeFileAtomically(path, gsdBytes(counts));
}
