/*
 * Checks how settings become the bytes of ParGen.xml and how they are read back. Writing goes
 * through ParGenFile, reading through ParGenDocument, which parses, and
 * ParGenSettings::fromDocument, which picks the values and fills gaps with defaults. The
 * ParGenFile tests cover exact bytes, escaping and refused writes; the ParGenReader tests cover
 * what the reader makes of odd, missing or broken input. Files are created only in temporary
 * folders, and most reader tests work from bytes in memory.
 */
#include "comm/ParGenFile.h"
#include "base/CqError.h"
#include "comm/ParGenDocument.h"
#include "comm/ParGenSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The exact output for the defaults: elements in fixed order without line breaks, then the version
// comment after the root and one newline.
const QByteArray kDefaultsBytes =
    "<Par_Gen>"
    "<EtherNetIP_IP1>192</EtherNetIP_IP1><EtherNetIP_IP2>168</EtherNetIP_IP2>"
    "<EtherNetIP_IP3>0</EtherNetIP_IP3><EtherNetIP_IP4>5</EtherNetIP_IP4>"
    "<EtherNetIP_SM1>255</EtherNetIP_SM1><EtherNetIP_SM2>255</EtherNetIP_SM2>"
    "<EtherNetIP_SM3>255</EtherNetIP_SM3><EtherNetIP_SM4>0</EtherNetIP_SM4>"
    "<EtherNetIP_GAT1>192</EtherNetIP_GAT1><EtherNetIP_GAT2>168</EtherNetIP_GAT2>"
    "<EtherNetIP_GAT3>0</EtherNetIP_GAT3><EtherNetIP_GAT4>1</EtherNetIP_GAT4>"
    "<EtherNetIP_EN_GAT>0</EtherNetIP_EN_GAT><EtherNetIP_PORT>44818</EtherNetIP_PORT>"
    "<EtherNetIP_NB_Input>455</EtherNetIP_NB_Input><EtherNetIP_NB_Output>455</EtherNetIP_NB_Output>"
    "<DNETS_ID_DEV>10</DNETS_ID_DEV><DNETS_BAUDRATE>2</DNETS_BAUDRATE>"
    "</Par_Gen><!--SW_VERSION = 1.001-->\n";

// Defaults with three fields changed, matching the three replacements made in the round trip test.
ParGenSettings typicalRun() {
    ParGenSettings s = ParGenSettings::dialogDefaults();
    s.IP[3] = "20";
    s.ID_DEV = "12";
    s.BAUDRATE = 1;
    return s;
}

// Takes the same steps as loading a file but without the disk; parse errors come out as
// exceptions.
ParGenSettings read(const QByteArray &bytes) {
    return ParGenSettings::fromDocument(ParGenDocument::parse(bytes));
}

// A document holding only the given elements inside a Par_Gen root.
QByteArray withElements(const QByteArray &elements) {
    return "<Par_Gen>" + elements + "</Par_Gen>";
}

TEST(ParGenFile, DefaultsAreWrittenByteExact) {
    EXPECT_EQ(ParGenFile::toBytes(ParGenSettings::dialogDefaults()), kDefaultsBytes);
}

TEST(ParGenFile, TypicalRunRoundTrips) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("ParGen.xml");
    ParGenFile::write(path, typicalRun());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray expected = kDefaultsBytes;
    expected.replace("<EtherNetIP_IP4>5<", "<EtherNetIP_IP4>20<")
        .replace("<DNETS_ID_DEV>10<", "<DNETS_ID_DEV>12<")
        .replace("<DNETS_BAUDRATE>2<", "<DNETS_BAUDRATE>1<");
    EXPECT_EQ(file.readAll(), expected);
    const auto document = ParGenDocument::load(path);
    // An empty optional means there was no file, and the next line dereferences it.
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(ParGenSettings::fromDocument(*document), typicalRun());
}

TEST(ParGenFile, TextsAreKeptAsTypedAndEscaped) {
    ParGenSettings s = ParGenSettings::dialogDefaults();
    s.IP[0] = " +0xC0";
    // An empty text, letters, markup characters and a trailing blank; all must come back as typed,
    // the empty one not replaced by its default.
    s.GAT = {"", "abc", "<&>", "1 "};
    s.EN_GAT = true;
    s.BAUDRATE = ParGenSettings::NoBaudRate;
    const QByteArray bytes = ParGenFile::toBytes(s);
    // Only < and & are escaped, while > is written as it is.
    EXPECT_TRUE(bytes.contains("<EtherNetIP_GAT3>&lt;&amp;></EtherNetIP_GAT3>"));
    EXPECT_TRUE(bytes.contains("<EtherNetIP_EN_GAT>1</EtherNetIP_EN_GAT>"));
    EXPECT_TRUE(bytes.contains("<DNETS_BAUDRATE>-1</DNETS_BAUDRATE>"));
    EXPECT_EQ(read(bytes), s);
}

// The writer does not create folders; a missing one is reported as CqError.
TEST(ParGenFile, SaveIntoAMissingFolderThrows) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("gone/ParGen.xml");
    EXPECT_THROW(ParGenFile::write(path, ParGenSettings::dialogDefaults()), CqError);
    EXPECT_FALSE(QFile::exists(path));
}

// What the writer would put beyond the reader's bounds it refuses, leaving the
// file on disk as it was; everything it does write reads back the same.
TEST(ParGenFile, WhatCouldNotBeReadBackIsRefusedAndTheFileKept) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("ParGen.xml");
    ParGenFile::write(path, typicalRun());
    // Reads the file afresh on each call, so every refused write can be compared with the bytes
    // from before.
    const auto onDisk = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = onDisk();

    // The four unused gateway fields full to the line edit's limit.
    ParGenSettings full = typicalRun();
    // Four times 32767 gives 131068 characters in these fields alone.
    full.GAT = {QString(32767, '7'), QString(32767, '7'), QString(32767, '7'), QString(32767, '7')};
    // A value of "&" read from a CDATA section grows fivefold on save.
    const QByteArray cdata =
        withElements("<EtherNetIP_GAT1><![CDATA[" + QByteArray(13000, '&') + "]]></EtherNetIP_GAT1>");
    // Shows that settings which were read without trouble may still be too large to write: each &
    // becomes &amp;, so 13000 characters turn into 65000.
    const ParGenSettings ampersands = read(cdata);
    ASSERT_EQ(ampersands.GAT[0], QString(13000, '&'));
    for (const ParGenSettings &s : {full, ampersands}) {
        EXPECT_THROW(ParGenFile::write(path, s), CqError);
        // A refused write must not truncate or replace the file already there.
        EXPECT_EQ(onDisk(), before);
    }

    // Just inside the bounds: written, and read back unchanged.
    ParGenSettings large = typicalRun();
    // Escaped, this is 12000 * 5 = 60000 characters, which is still accepted.
    large.GAT[0] = QString(12000, '&');
    ParGenFile::write(path, large);
    EXPECT_EQ(ParGenSettings::fromDocument(*ParGenDocument::load(path)), large);
}

// An XML declaration or a comment in front is itself taken as the root. It has no child elements,
// so every value falls back to its default. The writer puts its version comment after the root, so
// its own files read normally.
TEST(ParGenReader, FirstTopLevelNodeIsTheRootWhateverItIs) {
    const QByteArray body = "<Par_Gen><EtherNetIP_IP1>7</EtherNetIP_IP1><DNETS_ID_DEV>3</DNETS_ID_DEV></Par_Gen>";
    EXPECT_EQ(read("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body), ParGenSettings::dialogDefaults());
    EXPECT_EQ(read("<!--SW_VERSION = 1.001-->" + body), ParGenSettings::dialogDefaults());
    // Any root name serves.
    const ParGenSettings other = read("<Other><EtherNetIP_IP1>7</EtherNetIP_IP1></Other>");
    EXPECT_EQ(other.IP[0], "7");
    EXPECT_EQ(read(body).ID_DEV, "3");
}

TEST(ParGenReader, EachKeyFallsBackOnItsOwn) {
    // One document with a different oddity for each key, to show that a key that cannot be used
    // does not disturb the others. Of two equal elements the first counts, names are case
    // sensitive, and only direct children of the root are found.
    const ParGenSettings s = read(withElements("<EtherNetIP_IP1>10<x/></EtherNetIP_IP1>" // nested: missing
                                               "<EtherNetIP_IP2>1</EtherNetIP_IP2><EtherNetIP_IP2>2</EtherNetIP_IP2>"
                                               "<etherNetIP_IP3>9</etherNetIP_IP3>"                // other case
                                               "<EtherNetIP_SM4></EtherNetIP_SM4>"                 // empty text
                                               "<Group><EtherNetIP_SM1>1</EtherNetIP_SM1></Group>" // not a child
                                               "<EtherNetIP_NB_Input> 12</EtherNetIP_NB_Input>"
                                               "<EtherNetIP_NB_Output>12 </EtherNetIP_NB_Output>"
                                               "<EtherNetIP_GAT1>  </EtherNetIP_GAT1>" // blanks only
                                               "<EtherNetIP_GAT2><![CDATA[ ]]></EtherNetIP_GAT2>"));
    const ParGenSettings d = ParGenSettings::dialogDefaults();
    EXPECT_EQ(s.IP[0], d.IP[0]);
    EXPECT_EQ(s.IP[1], "1");
    EXPECT_EQ(s.IP[2], d.IP[2]);
    // An element that is present but empty gives an empty text; the default is only for a missing
    // one.
    EXPECT_EQ(s.SM[3], "");
    EXPECT_EQ(s.SM[0], d.SM[0]);
    EXPECT_EQ(s.NB_Input, " 12");
    EXPECT_EQ(s.NB_Output, "12 ");
    // Blanks are kept even when they are the whole text, plain or in a CDATA section.
    EXPECT_EQ(s.GAT[0], "  ");
    EXPECT_EQ(s.GAT[1], " ");
    EXPECT_EQ(s.ID_DEV, d.ID_DEV);
}

// The flag is compared as text and not as a number, so 01, $1 and a 1 after a blank all leave the
// gateway off.
TEST(ParGenReader, GatewayOnlyForExactlyOne) {
    const std::pair<const char *, bool> cases[] = {
        {"<EtherNetIP_EN_GAT>1</EtherNetIP_EN_GAT>", true},   {"<EtherNetIP_EN_GAT>true</EtherNetIP_EN_GAT>", false},
        {"<EtherNetIP_EN_GAT> 1</EtherNetIP_EN_GAT>", false}, {"<EtherNetIP_EN_GAT>01</EtherNetIP_EN_GAT>", false},
        {"<EtherNetIP_EN_GAT>$1</EtherNetIP_EN_GAT>", false}, {"", false},
    };
    for (const auto &[element, used] : cases)
        EXPECT_EQ(read(withElements(element)).EN_GAT, used) << element;
}

// The value in the file is ignored, so a saved 502 cannot bring a wrong port into the settings.
TEST(ParGenReader, PortIsAlwaysTheFixedOne) {
    EXPECT_EQ(read(withElements("<EtherNetIP_PORT>502</EtherNetIP_PORT>")).PORT, "44818");
}

// Three outcomes: a number from 0 to 2 is used, also as hex or after a blank; another number gives
// -1, no selection; a text that is no number, or an empty one, gives the default 2.
TEST(ParGenReader, BaudRateIndex) {
    const std::pair<const char *, int> cases[] = {
        {"0", 0}, {"1", 1}, {"2", 2}, {"$1", 1}, {" 0", 0}, {"7", -1}, {"-1", -1}, {"3", -1}, {"fast", 2}, {"", 2},
    };
    for (const auto &[text, index] : cases)
        EXPECT_EQ(read(withElements(QByteArray("<DNETS_BAUDRATE>") + text + "</DNETS_BAUDRATE>")).BAUDRATE, index)
            << text;
    EXPECT_EQ(read(withElements("")).BAUDRATE, 2);
}

// A missing file is no error: load returns an empty optional, where a malformed one makes it
// throw.
TEST(ParGenReader, MissingFileReadsNothing) {
    QTemporaryDir dir;
    EXPECT_FALSE(ParGenDocument::load(QDir(dir.path()).filePath("ParGen.xml")).has_value());
}

TEST(ParGenReader, MalformedFileThrowsTheParsersMessage) {
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("ParGen.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<Par_Gen><EtherNetIP_IP1>1</Par_Gen>");
    // Closing flushes the text to disk before load opens the file.
    file.close();
    try {
        ParGenDocument::load(path);
        // Reached only if load does not throw, which would otherwise let the test pass without
        // checking anything.
        FAIL() << "no error";
    } catch (const CqError &e) {
        // The message must carry both the file name and the parser's own reason.
        EXPECT_TRUE(e.message().contains("ParGen.xml")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("tag mismatch")) << e.message().toStdString();
    }
}

} // namespace
