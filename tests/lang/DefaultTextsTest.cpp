#include "lang/DefaultTexts.h"
#include "lang/QtLanguage.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace {

// What an unused index holds. It is one blank and not an empty string, so an entry that was
// emptied by mistake can be told from one that was never used. It also means that a real text must
// not consist of a single blank, as it would be counted as unused.
const QString kPlaceholder = QStringLiteral(" ");

// The index ranges that windows read; everything else in each block of 100 is unused.
const std::vector<std::pair<int, int>> kUsedRanges = {
    {0, 75},      {98, 99},     {100, 113},   {200, 207},   {300, 323},   {400, 549},   {600, 650},
    {700, 723},   {800, 825},   {900, 958},   {1000, 1050}, {1100, 1141}, {1200, 1250}, {1300, 1360},
    {1400, 1408}, {1500, 1542}, {1600, 1643}, {1700, 1717}, {1750, 1762}, {1800, 1802}, {1900, 1918},
    {2000, 2029}, {2100, 2119}, {2200, 2224}, {2300, 2315}, {2400, 2408},
};

// Both ends of a range belong to it: with the range 0 to 63, index 63 is used and index 64 is not.
// An index that lies between two ranges, or behind the last one at 2408, runs through the whole
// list and is reported as unused.
bool isUsedIndex(int index) {
    for (const auto &[first, last] : kUsedRanges) {
        if (index >= first && index <= last)
            return true;
    }
    return false;
}

// One index with the wording expected there. The comparison is exact, so a blank at either end of
// the text counts.
struct Sample {
    // Used to index the table without a further check, so it has to stay below the table's size of
    // 2500.
    int index;
    const char *text; // UTF-8
};

// Exact texts, a few from every block, with the ones whose leading or trailing blanks matter (they are glued to
// other text at run time) and the misspellings that windows show as they are.
const Sample kSamples[] = {
    // main window
    {0, "Begin"},
    {9, "None Configuration Opened "},
    {10, "Use Step1 to open or create new configuration"},
    {11, "Opened Configuration of the Converter : "},
    {13, "Options"},
    {18, "Error! Project not Valid"},
    {19, "New Version Available. Click Here for more Details"},
    {57, "Set Rules for Node Gaurding and check the state of CANopen devices"},
    {60, "Step 9"},
    {63, "Commissioning sheet\u2026"},
    {64, "Step 4 \u2014 files for the PLC and the DeviceNet master"},
    {74, "no communication parameters yet: open Set Communication?"},
    // New and Open configuration
    {100, "Create New Configuration"},
    {105, "Error! Name project is not valid"},
    {106, "Error! Name project is not valid because directory already exists"},
    {107, "Error! Name Project is not valid"},
    {110, "Cancel the New Configuration"},
    {113, "Error! The folder %1 cannot be created: a file of that name exists"},
    {200, "Open Configuration"},
    {202, "List of Avaliable Configurations"},
    {207, "Cancel open of Configuration"},
    // Software Options
    {304, "Selected Language : "},
    {305, "Page "},
    {306, " / "},
    {315, "No Update Available"},
    {316, "Do you want to change the Language from "},
    {317, " to "},
    {318, "?"},
    {323, "Enable Auto Size of Table Columns by Double Click"},
    // Set Communication
    {400, "Set Communication"},
    {401, "Set Communication Setting"},
    {404, " EtherNet/IP "},
    {410, "Number Byte Output"},
    {440, " DeviceNet Slave "},
    {443, "Collapse"},
    {444, "Expand"},
    {445, "Error EtherNet/IP!! IP Address 1 must be between 0 and 255"},
    {456, "Error EtherNet/IP!! GATEWAY IP 4 must be between 0 and 255"},
    {457, "Error EtherNet/IP!! PORT must be equal to 44818"},
    {458, "Error EtherNet/IP!! Number Byte Input must be between 0 and "},
    {459, "Error EtherNet/IP!! Number Byte Output must be between 0 and "},
    {469, "Error DeviceNet Slave!! ID Device must be between 0 and 63"},
    {474, "Do you want to exit without saving changes?"},
    // Modbus access editor
    {600, "Set Modbus Access"},
    {609, "Slave ID"},
    {631, "Error row "},
    {632, "!! [Modbus Read] Slave ID must be between 1 and 247"},
    {640, "!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
    {642, "!! [Modbus Write] Type must be Coil Status or Holding Register"},
    {649, "!! [Modbus Write] Too many bytes to read starting from the Position indicate"},
    {650, "Are you sure to delete the Row number "},
    // NMEA 2000 editors
    {700, "Receive NMEA 2000 Frames"},
    {712, "N\xC2\xB0 Byte"},
    {715, "Error in row "},
    {722, "Error!! Too many bytes of data, the max number is "},
    {800, "Transmit NMEA 2000 Frames"},
    {813, "Transmition Type"},
    {820, "!! Num Byte must be between 0 and "},
    {823, "!! Transmition Type must be \"On Data Change\" or \"On Timer\""},
    {825, "Are you sure to delete the Row number "},
    // CANopen PDO editor
    {900, "Set PDO Access"},
    {907, "Transmit PDO"},
    {918, "Add B8"},
    {933, "On Change"},
    {935, "Error row "},
    {945, "!! [Receive PDO] Address Byte8 must be between 0 and "},
    {947, "!! [Transmit PDO] COB-ID must be between 0x000 and 0x7FF"},
    {957, "!! [Transmit PDO] Send Time must be between 0 and 100000000"},
    // CANopen SDO client and server editors
    {1000, "Set SDO Client Access"},
    {1008, "N\xC2\xB0"},
    {1025, "On Change"},
    {1031, "Error row "},
    {1036, "!! [SDO Read] Poll Time must be between 0 and 100000000"},
    {1049, "!! [SDO Write] Address Byte4 must be between 0 and "},
    {1100, "Set SDO Server Access"},
    {1107, "SDO in Write"},
    {1117, "N\xC2\xB0"},
    {1127, "!! [SDO in Read] Index must be between 0x2000 and 0x5FFF"},
    {1136, "!! [SDO in Write] N Byte must be 1 or 2 or 4"},
    {1141, "Are you sure to delete the Row number "},
    // Advanced Functions
    {1200, "Advance Functions"},
    {1213, "Description"},
    {1224, "Command B5 - Enable/Disable the Polls of a Modbus Slave"},
    {1237, "Transparent Mode Disable"},
    {1238, "Transparent Mode Enable"},
    {1239, "Error !! Command B5 - Slave ID must be between 1 and 247"},
    {1250, "Mnemonic"},
    // Modbus TCP master editor
    {1300, "Set Modbus TCP Master Access"},
    {1309, "Slave IP Address"},
    {1333, "Error row "},
    {1334, "!! [Modbus Read] Slave IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
    {1339, "!! [Modbus Read] NPoint must be between 1 and "},
    {1345, "!! [Modbus Write] Slave IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
    {1351, "!! [Modbus Write] Poll Time must be between 0 and 100000000"},
    {1356, "Are you sure to delete the Row number "},
    {1360, "Swap Word"},
    // DMX default values
    {1400, "DMX Default Value"},
    {1404, "Channel"},
    {1407, "Error row "},
    {1408, "!! Default Value must be between 0 and 255"},
    // J1939 editors
    {1500, "Receive J1939 Frames"},
    {1512, "N\xC2\xB0 Byte"},
    {1522, "Are you sure to delete the Row number "},
    {1526, "!! The Number Bytes plus Start Byte must be minor of 9"},
    {1542, "Insert a description of Receive J1939 frame"},
    {1601, "Transmit J1939 Frames"},
    {1611, "Data Change"},
    {1621, "!! Num Byte must be between 1 and"},
    {1625, "On Timer"},
    {1628, "Confirm and save the PDO List"},
    {1643, "Insert a description of Transmit J1939 frame"},
    // Update Device wizard
    {1700, "Update Firmware from Etherner (UDP)"},
    {1701, "Insert the IP Address of "},
    {1712, "Device Found!"},
    {1714, "Error!!! Check the Ip Address"},
    {1715, "Device not found in network"},
    // row copy and paste
    {1800, "Row Already used. Do you want to overwrite the values?"},
    {1801, "Error in the Copy values!!! Copy a valid row before Paste it"},
    {1802, "Error!!! Copy a valid row before Paste it"},
    // raw CAN frame lists and byte maps
    {1900, "Receive CAN Frames"},
    {1907, "Cob-ID"},
    {1912, "Error row "},
    {1915, "!! CAN Cob-Id must be between 0x000 and 0x1FFFFFFF"},
    {1918, "Are you sure to delete the Row number "},
    {2000, "Receive CAN Frames Info"},
    {2013, "Byte 8 of frame CAN go to byte"},
    {2016, "Error Byte 1!! Value have to be between 0 to "},
    {2024, " or none"},
    {2025, "Error!! The Byte "},
    {2026, " is used in COB ID "},
    {2029, " in Byte "},
    {2100, "Send CAN Frames"},
    {2110, "Send Frame Type"},
    {2118, "!! TimeOut must be between 0 and 10000000 ms"},
    {2201, "Send CAN Frames Info"},
    {2215, "Not in use"},
    {2223, "Error Byte 8!! Value have to be between 0 to "},
    {2224, " or none"},
    // CANopen node guarding and device restart
    {2300, "Node Guarding Access"},
    {2301, "Node Guarding Access Definition"},
    {2311, "Error row "},
    {2314, "!! Life Time Factor must be between 1 and 255 ms"},
    {2400, "ReStart CANopen Devices"},
    {2405, "Clear All"},
    {2407, "Enable ReStart"},
};

TEST(DefaultTexts, HoldsOneEntryPerIndexOfTheTable) {
    // The size is written out as a number here, so changing the constant alone makes this test
    // fail. The highest index a language file can set follows from it: 2499.
    EXPECT_EQ(kTextTableSize, 2500);
    EXPECT_EQ(defaultTexts().size(), kTextTableSize);
}

TEST(DefaultTexts, RealTextsFillExactlyTheUsedRanges) {
    const QStringList texts = defaultTexts();
    ASSERT_EQ(texts.size(), kTextTableSize);

    int realCount = 0;
    for (int i = 0; i < texts.size(); ++i) {
        const bool real = texts[i] != kPlaceholder;
        realCount += real ? 1 : 0;
        if (isUsedIndex(i)) {
            EXPECT_TRUE(real) << "index " << i << " is used by a window but holds the placeholder";
            EXPECT_FALSE(texts[i].isEmpty()) << "index " << i << " is empty";
        } else {
            EXPECT_FALSE(real) << "index " << i << " lies outside the used ranges but holds \""
                               << texts[i].toStdString() << '"';
        }
    }
    EXPECT_EQ(realCount, 888);
}

// The samples are compared as they stand, with their misspellings. Correcting a word in the table
// means correcting it here as well, and a trimmed blank fails just as a wrong letter does.
TEST(DefaultTexts, SampleTextsMatchCharacterForCharacter) {
    const QStringList texts = defaultTexts();
    // Has to be fatal: the samples reach up to index 2407, and reading past the end of a shorter
    // list would abort the test program.
    ASSERT_EQ(texts.size(), kTextTableSize);
    for (const Sample &sample : kSamples) {
        // The sample's bytes are decoded as UTF-8, which matters for the degree sign at 712 and
        // the ellipsis at 63. The text found is printed between quotes, so that a missing or
        // surplus blank at its end can be seen.
        EXPECT_EQ(texts[sample.index], QString::fromUtf8(sample.text))
            << "index " << sample.index << ": got \"" << texts[sample.index].toStdString() << '"';
    }
}

TEST(DefaultTexts, ChangingAReturnedListDoesNotLeakIntoTheNextCall) {
    // A language load overwrites entries of its copy; the next load must start from the English texts again.
    QStringList first = defaultTexts();
    first[13] = QStringLiteral("Opzioni");
    first[97] = QString();

    const QStringList second = defaultTexts();
    EXPECT_EQ(second[13], QStringLiteral("Options"));
    EXPECT_EQ(second[97], kPlaceholder);
}

} // namespace

// The language file's name finds Qt's translations whether it is the English or
// the native name, whatever its case and accents.
TEST(QtLanguage, CodeOfALanguageFilesName) {
    const std::pair<const char *, const char *> cases[] = {
        {"Deutsch", "de"},  {"German", "de"},   {"Italiano", "it"}, {"italiano", "it"}, {"English", "en"},
        {"Français", "fr"}, {"Francais", "fr"}, {"Español", "es"},  {"Klingon", ""},    {"", ""},
    };
    for (const auto &[name, code] : cases)
        EXPECT_EQ(qtLanguageCode(QString::fromUtf8(name)), QLatin1String(code)) << name;
}
