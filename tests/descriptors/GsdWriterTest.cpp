/*
 * Pins down the PROFIBUS station description that is generated from a pair of input and output
 * byte counts. One complete file is compared byte by byte with a hand-written text, and a table of
 * edge cases then compares just the lines that depend on the counts. Further tests cover port
 * numbering past 9 and the limits on the counts. The GsdExport tests follow the path around the
 * generator: counts are read from the parameter file, turned into text and written to disk, with
 * failures reported as CqError.
 */
#include "descriptors/GsdWriter.h"
#include "base/CqError.h"
#include "comm/ParGenDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The whole file for 100 input and 10 output bytes, written out by hand.
const char *const kWorkedExample = R"GSD(;
;******************** EtherNet/IP / PROFIBUS Slave - Converter **********************
;* ================================================================================ *
;*                                                                                  *
;* Quellnet Automazione S.r.l.                                                      *
;* Via dei Cardatori, 14                                                            *
;* 27099 Borgoventoso (PV)                                                          *
;* Pavia - Italy                                                                    *
;* Tel. +39 000 555 0140                                                            *
;* Fax  +39 000 555 0141                                                            *
;* E-mail: info@quellnet.example                                                    *
;*                                                                                  *
;* ================================================================================ *
;*                                                                                  *
;* Function:       EtherNet/IP / PROFIBUS Slave - Converter                         *
;*                                                                                  *
;*                                                                                  *
;* Order Number : GX40327-A1                                                        *
;*                                                                                  *
;*                                                                                  *
;************************************************************************************


#Profibus_DP


;====================================================================================
;==== Prm-Text-Def-List =============================================================
;====================================================================================

PrmText=1
Text(0)="disable"
Text(1)="enable"
EndPrmText

PrmText  = 2
Text(0)  = "clock up"
Text(1)  = "clock down"
EndPrmText

PrmText  = 3
Text(1)  = "10"
Text(2)  = "20"
Text(3)  = "30"
Text(4)  = "40"
Text(5)  = "50"
EndPrmText


;=====================================================================================
;==== Ext-User-Prm-Data-Def-List =====================================================
;=====================================================================================

ExtUserPrmData=1 "[SlotNumber]"
Unsigned8 0 0-32
EndExtUserPrmData

ExtUserPrmData=2 "Diagnostic Alarm"
Bit(0) 0 0-1
Prm_Text_Ref=1
EndExtUserPrmData

ExtUserPrmData=3 "Process Alarm"
Bit(1) 0 0-1
Prm_Text_Ref=1
EndExtUserPrmData

ExtUserPrmData=4 "Counter mode"
Unsigned8 0 0-1
Prm_Text_Ref=2
EndExtUserPrmData

ExtUserPrmData=5 "Counter timebase (ms)"
Unsigned8 1 1-5
Prm_Text_Ref=3
EndExtUserPrmData

ExtUserPrmData=6 "Counter high-limit"
Unsigned16 65535 0-65535
EndExtUserPrmData

ExtUserPrmData=7 "Counter low-limit"
Unsigned16 0 0-65535
EndExtUserPrmData


;=====================================================================================
;==== General DP Keywords ============================================================
;=====================================================================================

GSD_Revision = 5
Vendor_Name = "Quellnet"
Model_Name = "GX40327"
Revision = "1.00"
Ident_Number = 0x5C3D
Protocol_Ident = 0
Station_Type = 0
FMS_supp = 0
Hardware_Release = "V1.00"
Software_Release = "V1.00"
Redundancy = 0
Repeater_Ctrl_Sig = 2
24V_Pins = 0


;==============================================================================
;==== Supported baudrates =====================================================
;==============================================================================

9.6_supp = 1
19.2_supp = 1
45.45_supp = 1
93.75_supp = 1
187.5_supp = 1
500_supp = 1
1.5M_supp = 1
3M_supp = 1
6M_supp = 1
12M_supp = 1

MaxTsdr_9.6=15
MaxTsdr_19.2=15
MaxTsdr_45.45=15
MaxTsdr_93.75=15
MaxTsdr_187.5=15
MaxTsdr_500=15
MaxTsdr_1.5M=20
MaxTsdr_3M=35
MaxTsdr_6M=50
MaxTsdr_12M=95


;==============================================================================
;==== Slave specific values ===================================================
;==============================================================================

OrderNumber="GX40327"
Slave_Family = 9@Quellnet@GX40327
Implementation_Type = "VPC3+"
Info_Text="Quellnet: EtherNet/IP / PROFIBUS Slave - Converter"
Bitmap_Device = "DPV0_1N"
Bitmap_SF="DPV0_1S"

Freeze_Mode_supp=1
Sync_Mode_supp=1
Fail_Safe=1
Auto_Baud_supp=1
Set_Slave_Add_supp=0

Min_Slave_Intervall=6

Modular_Station=1
Max_Module=3
Modul_Offset=1
Max_Input_Len=100
Max_Output_Len=10
Max_Data_Len=110
Max_Diag_Data_Len=15

WD_Base_1ms_supp = 1
Publisher_supp = 1

;==============================================================================
;==== User-Prm-Data ===========================================================
;==============================================================================

Max_User_Prm_Data_Len = 12
Ext_User_Prm_Data_Const(0)= 0x00,0x00,0x00

;==============================================================================
;==== Modulstatus =============================================================
;==============================================================================

Unit_Diag_Area = 24 - 25
Value(1)= "Slot 1: Module error"
Value(2)= "Slot 1: Wrong module"
Value(3)= "Slot 1: No module"
Unit_Diag_Area_End
Unit_Diag_Area = 26 - 27
Value(1)= "Slot 2: Module error"
Value(2)= "Slot 2: Wrong module"
Value(3)= "Slot 2: No module"
Unit_Diag_Area_End


;==============================================================================
;==== Module-Definition-List ==================================================
;==============================================================================

Module="DI  (PORT1)    " 0x42,0x3F,0x00,0x01
1
EndModule
Module="DI  (PORT2)    " 0x42,0x23,0x00,0x02
2
EndModule
Module="DO  (PORT3)    " 0x82,0x09,0x00,0x03
3
EndModule



SlotDefinition
Slot(1) = "Slot 1" 1 1
Slot(2) = "Slot 2" 2 2
Slot(3) = "Slot 3" 3 3
EndSlotDefinition




)GSD";

// The expected text is kept with plain line feeds in the raw string, while the generated file ends
// its lines with CR LF. The input must not contain CR already, or it would be doubled: "a\n"
// becomes "a\r\n".
QByteArray withCrLf(const char *text) {
    QByteArray bytes(text);
    bytes.replace("\n", "\r\n");
    return bytes;
}

// The lines from "Modular_Station=1" through the end, where the counts show.
QList<QByteArray> countedLines(const QByteArray &file) {
    // The file ends with a line break, so the last piece of the split is empty; chop leaves an
    // empty array as it is.
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray &l : lines)
        l.chop(1); // the CR
    // Should either marker line be missing, indexOf gives -1 and unrelated lines are picked, so
    // the comparison in the test fails rather than passing by accident.
    const qsizetype from = lines.indexOf("Modular_Station=1");
    const qsizetype moduleList =
        lines.indexOf(";==== Module-Definition-List ==================================================");
    // The five lines after Modular_Station=1: Max_Module, Modul_Offset, Max_Input_Len,
    // Max_Output_Len and Max_Data_Len. The fixed text between them and the module list is left
    // out.
    QList<QByteArray> picked = lines.mid(from + 1, 5);
    // Three lines past the heading skips the heading itself, the rule under it and one blank line.
    // Blank lines further down are dropped, so spacing is checked by the byte-exact test alone.
    for (QByteArray &l : lines.mid(moduleList + 3))
        if (!l.isEmpty())
            picked.append(l);
    return picked;
}

TEST(GsdWriter, WorkedExampleIsByteExact) {
    // 100 input bytes are split into modules of 64 and 36, whose length bytes are 0x3F and 0x23,
    // each one less than the size. The 10 output bytes make a third module with 0x09. That gives
    // Max_Module=3 and Max_Data_Len=110.
    const QByteArray bytes = gsdBytes({100, 10});
    EXPECT_EQ(bytes, withCrLf(kWorkedExample));
}

TEST(GsdWriter, BannerLinesButTheFirstAre85Wide) {
    const QStringList lines = gsdLines({});
    EXPECT_EQ(lines.at(0), QStringLiteral(";"));
    for (int i = 1; i < 21; ++i)
        EXPECT_EQ(lines.at(i).size(), 85) << i;
    EXPECT_TRUE(lines.at(21).isEmpty());
}

// One row of the table: the counts and the lines countedLines must pick for them, in file order.
struct CountCase {
    GsdCounts counts;
    std::vector<QByteArray> expected;
};

class GsdCountsTable : public testing::TestWithParam<CountCase> {};

TEST_P(GsdCountsTable, ModulesKeywordsAndSlots) {
    const CountCase &c = GetParam();
    const QList<QByteArray> got = countedLines(gsdBytes(c.counts));
    // Copied into a std::vector to match the type of the expected list. The whole list is
    // compared, so an extra module or slot fails as well as a missing one.
    EXPECT_EQ(std::vector<QByteArray>(got.begin(), got.end()), c.expected);
}

// The rows sit on the edges of the 64-byte module size. No bytes at all give no modules but keep
// the empty slot section; 1 byte gives length byte 0x00; 64 still fit one module with 0x3F; 65
// need a second one holding a single byte, 0x00 again. With outputs alone, the output module takes
// port 1, so ports are numbered by modules present and not by direction.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, GsdCountsTable,
    testing::Values(CountCase{{0, 0},
                              {"Max_Module=0", "Modul_Offset=1", "Max_Input_Len=0", "Max_Output_Len=0",
                               "Max_Data_Len=0", "SlotDefinition", "EndSlotDefinition"}},
                    CountCase{{1, 0},
                              {"Max_Module=1", "Modul_Offset=1", "Max_Input_Len=1", "Max_Output_Len=0",
                               "Max_Data_Len=1", "Module=\"DI  (PORT1)    \" 0x42,0x00,0x00,0x01", "1", "EndModule",
                               "SlotDefinition", "Slot(1) = \"Slot 1\" 1 1", "EndSlotDefinition"}},
                    CountCase{{64, 0},
                              {"Max_Module=1", "Modul_Offset=1", "Max_Input_Len=64", "Max_Output_Len=0",
                               "Max_Data_Len=64", "Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01", "1", "EndModule",
                               "SlotDefinition", "Slot(1) = \"Slot 1\" 1 1", "EndSlotDefinition"}},
                    CountCase{{65, 0},
                              {"Max_Module=2", "Modul_Offset=1", "Max_Input_Len=65", "Max_Output_Len=0",
                               "Max_Data_Len=65", "Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01", "1", "EndModule",
                               "Module=\"DI  (PORT2)    \" 0x42,0x00,0x00,0x02", "2", "EndModule", "SlotDefinition",
                               "Slot(1) = \"Slot 1\" 1 1", "Slot(2) = \"Slot 2\" 2 2", "EndSlotDefinition"}},
                    CountCase{{0, 10},
                              {"Max_Module=1", "Modul_Offset=1", "Max_Input_Len=0", "Max_Output_Len=10",
                               "Max_Data_Len=10", "Module=\"DO  (PORT1)    \" 0x82,0x09,0x00,0x01", "1", "EndModule",
                               "SlotDefinition", "Slot(1) = \"Slot 1\" 1 1", "EndSlotDefinition"}}));

// Sixteen modules: the port byte goes past 9 in capital hexadecimal.
TEST(GsdWriter, PortBytesCountOnInCapitalHex) {
    // 455 is 7 * 64 + 7, so each direction needs eight modules and the last one holds 7 bytes,
    // length byte 0x06. Inputs take ports 1 to 8 and outputs go on from 9 to 16.
    const QByteArray bytes = gsdBytes({455, 455});
    EXPECT_TRUE(bytes.contains("Module=\"DI  (PORT8)    \" 0x42,0x06,0x00,0x08\r\n"));
    // The name shows the port in decimal and the last byte shows it in hexadecimal: PORT10 goes
    // with 0x0A. This is the second output module and still a full one, hence 0x3F.
    EXPECT_TRUE(bytes.contains("Module=\"DO  (PORT10)    \" 0x82,0x3F,0x00,0x0A\r\n"));
    // Port 16 is 0x10 in the last byte, while the module number on the line below stays decimal.
    EXPECT_TRUE(bytes.contains("Module=\"DO  (PORT16)    \" 0x82,0x06,0x00,0x10\r\n16\r\nEndModule\r\n"));
    EXPECT_TRUE(bytes.contains("Slot(16) = \"Slot 16\" 16 16\r\nEndSlotDefinition\r\n"));
}

TEST(GsdWriter, CountsNoStationCanHaveAreRefused) {
    // Negative counts are refused in either direction. 255 * 64 + 1 is 16321 bytes and would need
    // a 256th module. The last pair is the largest 32-bit signed value twice, whose sum does not
    // fit an int, so the check must not rely on adding them first.
    for (const GsdCounts counts :
         {GsdCounts{-1, 0}, GsdCounts{0, -5}, GsdCounts{255 * 64 + 1, 0}, GsdCounts{0x7FFFFFFF, 0x7FFFFFFF}})
        EXPECT_THROW(gsdBytes(counts), CqError) << counts.input << " " << counts.output;
    // 128 input and 127 output modules make 255 together, the largest number accepted. The limit
    // therefore applies to both directions combined.
    EXPECT_NO_THROW(gsdBytes({128 * 64, 127 * 64}));
}

TEST(GsdExport, CountsFromTheParameterFile) {
    const auto counts = [](const char *xml) { return gsdCounts(ParGenDocument::parse(xml)); };
    // A leading $ marks a hexadecimal number, so $0A is read as 10.
    EXPECT_EQ(counts("<Par_Gen><EtherNetIP_NB_Input>100</EtherNetIP_NB_Input>"
                     "<EtherNetIP_NB_Output>$0A</EtherNetIP_NB_Output></Par_Gen>"),
              (GsdCounts{100, 10}));
    // A value with trailing letters counts as 0, not as the 12 it starts with, and the absent
    // output element gives 0 too. Neither is an error.
    EXPECT_EQ(counts("<Par_Gen><EtherNetIP_NB_Input>12x</EtherNetIP_NB_Input></Par_Gen>"), (GsdCounts{0, 0}));
}

TEST(GsdExport, ReadsFileMissingOrMalformed) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    // Has to run before the file is created below. A missing file is an ordinary result, an empty
    // optional, which lets the caller show its own message; only unreadable content throws.
    EXPECT_FALSE(readGsdCounts(path).has_value());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The input element is never closed, so the XML is not well-formed even though a 7 could be
    // found in it.
    file.write("<Par_Gen><EtherNetIP_NB_Input>7</Par_Gen>");
    file.close();
    // Written out instead of EXPECT_THROW because the message matters too: it is what the user
    // gets to see, so it must not be empty.
    try {
        readGsdCounts(path);
        FAIL() << "no error for a file that is not well-formed";
    } catch (const CqError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST(GsdExport, WriteReplacesTheFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.gsd"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Far longer than the generated file. If the writer overwrote in place without truncating, the
    // rest of the x bytes would remain after the new text and the comparison would fail.
    old.write(QByteArray(100000, 'x'));
    old.close();
    writeGsd(path, {100, 10});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), withCrLf(kWorkedExample));
    // The folder does not exist; the writer does not create it but reports the failure as CqError.
    EXPECT_THROW(writeGsd(dir.filePath(QStringLiteral("missing/out.gsd")), {1, 1}), CqError);
}

} // namespace
