// The Advanced Functions window against a converter on loopback (see
// LoopbackConverter.h for who binds which address).
#include "LoopbackConverter.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "editors/EditorGrid.h"
#include "editors/EditorTable.h"
#include "options/UAdvanceFunctions.h"
#include "options/USoftOptions.h"
#include "widgets/LbButton.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QTabWidget>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

using namespace LoopbackConverter;

// Requests and replies are written as hex digits, two for each byte: "B005" is the byte B0
// followed by 05.
QByteArray hex(const char *h) {
    return QByteArray::fromHex(h);
}

// Starts the program with project X, whose ParGen.xml gives the window a loopback address and
// whose Modbus_Access.xml has one read and one write command for the descriptions. The converter
// socket is left unbound, since one test needs the port taken by another socket instead.
class AdvanceFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        // The files are written before p.start(), so that the last project is complete when the
        // program starts.
        p.writeFile("Velmoran.xml", "<Conf_Settings><lastproj><projectname>X</projectname></lastproj></Conf_Settings>");
        p.writeFile("PROJECTS/X/ParGen.xml", "<Par_Gen><PROFINET_IP1>127</PROFINET_IP1><PROFINET_IP2>0</PROFINET_IP2>"
                                             "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>1</PROFINET_IP4></Par_Gen>");
        p.writeFile("PROJECTS/X/Modbus_Access.xml",
                    "<EtherNetIP_to_Modbus><Modbus_Read><row Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" "
                    "NPoint=\"8\" Mnemonic=\"in\"/></Modbus_Read><Modbus_Write><row Slave_ID=\"2\" "
                    "Type=\"Holding Register\" Address=\"4\" NPoint=\"1\" Mnemonic=\"out\"/></Modbus_Write>"
                    "</EtherNetIP_to_Modbus>");
        p.start();
    }
    TFAdvanceFunctions &window() { return *p.program().windows().FAdvanceFunctions; }
    // An ASSERT cannot be used in a function that returns a value, so a missing widget is reported
    // by name and null is returned.
    template <typename T> T *child(const char *name) {
        T *w = window().findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    EditorTable &grid(const char *name) { return child<EditorGrid>(name)->table(); }
    void click(const char *name) { QTest::mouseClick(child<LbButton>(name), Qt::LeftButton); }
    // Shows the window modally, as the Options dialog's button does, and runs steps while it is open.
    void whileOpen(const std::function<void()> &steps) {
        // The Options dialog builds its button when first shown.
        TFSoftOptions &options = *p.program().windows().FSoftOptions;
        whileModal(
            window(), steps,
            [&] {
                // The click opens the window modally and returns once it is closed, so hide() runs
                // after the steps.
                options.show();
                options.findChild<LbButton *>("Btn_Advance_Functions")->click();
                options.hide();
            },
            true);
    }
    // The next request the converter receives; it must come from the window's port 10000.
    QByteArray request() {
        // After three seconds the text "nothing" is returned. It equals none of the requests, so
        // the caller's comparison fails instead of the test hanging.
        if (!waitFor([&] { return converter.hasPendingDatagrams(); }, 3000))
            return "nothing";
        const QNetworkDatagram d = converter.receiveDatagram();
        EXPECT_EQ(d.senderPort(), kPort);
        return d.data();
    }
    void reply(const QByteArray &bytes) { converter.writeDatagram(bytes, kWindow, kPort); }

    TestProgram p;
    QUdpSocket converter;
};

TEST_F(AdvanceFunctions, ExchangesTheReadCommandsWithTheConverter) {
    ASSERT_TRUE(converter.bind(kConverter, kPort, kShared));
    whileOpen([&] {
        EXPECT_EQ(child<QLineEdit>("E_IP_Address")->text(), "127.0.0.1");
        EditorTable &status = grid("ACG");
        EditorTable &errors = grid("ACG2");
        // Cells are addressed by column, then row. The descriptions list the read commands first
        // and the write commands after them, so the single write command stands in row 2.
        EXPECT_EQ(status.cell(3, 1),
                  "Read; Slave ID = 1; Type = Coil Status; Address = 0; NPoint = 8; Mnemonic = in; ");
        EXPECT_EQ(errors.cell(2, 2), "Write; Slave ID = 2; Type = Holding Register; Address = 4; NPoint = 1; "
                                     "Mnemonic = out; ");
        EXPECT_EQ(status.cell(2, 1024), "Enable");
        EXPECT_EQ(window().Last_CMD, -1);

        click("Btn_Read_Status");
        EXPECT_EQ(request(), hex("B0"));
        // Each data byte covers eight rows, lowest bit first, and a set bit means Disable. 05 is
        // binary 00000101, so rows 1 and 3 become Disable and the other rows up to 8 Enable. There
        // is no second data byte, so row 9 stays empty.
        reply(hex("B005"));
        EXPECT_TRUE(waitFor([&] { return status.cell(1, 8) == "Enable"; }));
        EXPECT_EQ(QStringList({status.cell(1, 1), status.cell(1, 2), status.cell(1, 3)}),
                  QStringList({"Disable", "Enable", "Disable"}));
        EXPECT_EQ(status.cell(1, 9), "");

        // The converter's next reply replaces the first.
        reply(hex("B000"));
        EXPECT_TRUE(waitFor([&] { return status.cell(1, 1) == "Enable"; }));
        EXPECT_EQ(status.cell(1, 9), "");

        click("Btn_Read_Errors");
        EXPECT_EQ(request(), hex("B2"));
        // Editing the address after sending does not drop the reply to that request.
        child<QLineEdit>("E_IP_Address")->setText("127.0.0.9");
        reply(hex("B0FF")); // a status reply while errors are awaited
        // After the code come counters of four bytes, lowest byte first: 01 00 00 00 is 1 and FF
        // FF FF FF is 4294967295, which must not turn into -1. The last 02 is an incomplete
        // counter.
        reply(hex("B201000000FFFFFFFF02"));
        EXPECT_TRUE(waitFor([&] { return errors.cell(1, 2) == "4294967295"; }));
        EXPECT_EQ(errors.cell(1, 1), "1");
        // The status reply B0 FF would have made this row Disable, so the old value shows that it
        // was dropped while errors were awaited.
        EXPECT_EQ(status.cell(1, 1), "Enable");
        // The next request goes to the address in this field, so the converter's address has to be
        // back before the click.
        child<QLineEdit>("E_IP_Address")->setText("127.0.0.1");

        click("Btn_Read_Status_Transparent_Mode");
        EXPECT_EQ(request(), hex("B4"));
        auto *mode = child<QLabel>("L_Status_TransparenMode");
        EXPECT_EQ(mode->text(), "--");
        reply(hex("B401"));
        EXPECT_TRUE(waitFor([&] { return mode->text() == "Transparent Mode Enable"; }));
    });
    // The port is released on close.
    converter.close();
    // An exclusive bind succeeds only when no other socket holds the port. The test's own
    // converter is therefore closed first, which leaves the window as the one possible holder.
    QUdpSocket exclusive;
    EXPECT_TRUE(exclusive.bind(QHostAddress::AnyIPv4, kPort, QUdpSocket::DontShareAddress));
}

TEST_F(AdvanceFunctions, ADatagramFromAnotherSenderIsNotDecoded) {
    ASSERT_TRUE(converter.bind(kConverter, kPort, kShared));
    QUdpSocket stranger;
    // Port 0 lets the system pick a free port, so the stranger differs from the converter in its
    // address and normally in its port too.
    ASSERT_TRUE(stranger.bind(kStranger, 0));
    // If datagrams do not leave with the stranger's address, the test would prove nothing, so it
    // is skipped.
    if (!sendsFrom(stranger, kStranger))
        GTEST_SKIP() << kNoOtherSender;
    whileOpen([&] {
        EditorTable &status = grid("ACG");
        click("Btn_Read_Status");
        EXPECT_EQ(request(), hex("B0"));
        // Sent first, so that the converter's reply arrives after it.
        stranger.writeDatagram(hex("B000FF"), kWindow, kPort);
        reply(hex("B000"));
        EXPECT_TRUE(waitFor([&] { return status.cell(1, 1) == "Enable"; }));
        // The converter's B0 00 fills rows 1 to 8 only. The stranger's extra FF would have set
        // rows 9 to 16 to Disable, so the empty rows 9 and 16 show that its datagram was not
        // decoded.
        EXPECT_EQ(status.cell(1, 9), "");
        EXPECT_EQ(status.cell(1, 16), "");
    });
}

TEST_F(AdvanceFunctions, WriteCommandsAndTheirChecks) {
    ASSERT_TRUE(converter.bind(kConverter, kPort, kShared));
    whileOpen([&] {
        EditorTable &status = grid("ACG");
        status.setCell(2, 1, "Disable");
        status.setCell(2, 10, "Disable");
        click("Btn_Write_Status");
        // Row 1 is bit 0 of the first data byte, which gives 01; row 10 is bit 1 of the second,
        // which gives 02. With the code and the 127 zero bytes the request is 130 bytes long.
        EXPECT_EQ(request(), hex("B10102") + QByteArray(127, '\0'));

        child<QComboBox>("CB_WS_TransparentMode")->setCurrentIndex(1);
        click("Btn_Write_Status_Transparent_Mode");
        // The second entry of this box sends 00, whereas the second entry of the B6 box below
        // sends 01.
        EXPECT_EQ(request(), hex("B300"));

        // 0 and 248 lie just outside the range 1 to 247, and "abc" is no number. Each gives the
        // same message and sends nothing.
        for (const char *bad : {"0", "248", "abc"}) {
            child<QLineEdit>("E_B5_IDSlave")->setText(bad);
            click("Btn_B5_Write");
        }
        child<QLineEdit>("E_B6_NumPoll")->setText("256");
        click("Btn_B6_Write");
        EXPECT_EQ(p.messages.errors, QStringList({"Error !! Command B5 - Slave ID must be between 1 and 247",
                                                  "Error !! Command B5 - Slave ID must be between 1 and 247",
                                                  "Error !! Command B5 - Slave ID must be between 1 and 247",
                                                  "Error !! Command B6 - Number Poll must be between 0 and 255"}));
        // Two writes went out before, yet after the refused commands Last_CMD holds -1.
        EXPECT_EQ(window().Last_CMD, -1);
        child<QLineEdit>("E_B6_NumPoll")->setText("0");
        child<QComboBox>("CB_B6_EnableDisable")->setCurrentIndex(1);
        click("Btn_B6_Write");
        // Zero is the lowest poll number allowed. It is the middle byte, and the last byte comes
        // from the box. Had a refused command been sent, its datagram would be received here
        // first.
        EXPECT_EQ(request(), hex("B60001"));
        EXPECT_EQ(window().Last_CMD, 6);

        status.setCell(1, 3, "Disable");
        // Btn_Copy takes column 1 over into column 2, but a cell with other text is skipped.
        // Column 2 of row 4 is set to Disable first, so either copying "junk" or falling back to
        // Enable would show.
        status.setCell(1, 4, "junk");
        status.setCell(2, 4, "Disable");
        click("Btn_Copy");
        EXPECT_EQ(status.cell(2, 3), "Disable");
        EXPECT_EQ(status.cell(2, 4), "Disable");

        // An address that is not one sends nothing and says why.
        child<QLineEdit>("E_IP_Address")->setText("converter one");
        click("Btn_Read_Status");
        // Last_CMD changes from 6 to 0 although no datagram leaves, so it does not prove that a
        // request was sent.
        EXPECT_EQ(window().Last_CMD, 0);
        EXPECT_EQ(p.messages.errors.last(), "Cannot resolve the address \"converter one\"");
        // Waits 200 ms, because a datagram sent by mistake would need a moment to arrive.
        EXPECT_FALSE(waitFor([&] { return converter.hasPendingDatagrams(); }, 200));
    });
}

TEST_F(AdvanceFunctions, StillOpensWhenThePortIsTaken) {
    QUdpSocket blocker;
    // Binding every IPv4 address without sharing makes the window's own bind to the port fail.
    ASSERT_TRUE(blocker.bind(QHostAddress::AnyIPv4, kPort, QUdpSocket::DontShareAddress));
    whileOpen([&] {
        ASSERT_EQ(p.messages.errors.size(), 1);
        EXPECT_TRUE(p.messages.errors.first().startsWith("Cannot open the UDP port 10000"));
        EXPECT_EQ(child<QLineEdit>("E_IP_Address")->text(), "127.0.0.1");
        click("Btn_Read_Status");
        // The read command reports a second error, as the window has no open port to send from.
        EXPECT_EQ(p.messages.errors.size(), 2);
    });
}

// Does without the fixture, because its SetUp would configure project X.
TEST(AdvanceFunctionsAlone, WithoutAConfigurationOnlyDefaultsAreShown) {
    TestProgram p;
    p.start();
    // Files in the working folder belong to no configuration and must not be read.
    const QString before = QDir::currentPath();
    // The working folder belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    QDir::setCurrent(p.folder());
    p.writeFile("ParGen.xml", "<Par_Gen><PROFINET_IP1>127</PROFINET_IP1></Par_Gen>");
    p.writeFile("Modbus_Access.xml", "<a><Modbus_Read><row Slave_ID=\"1\"/></Modbus_Read></a>");
    TFAdvanceFunctions &window = *p.program().windows().FAdvanceFunctions;
    // Registered before exec(), which blocks. The steps run while the window is open, and accept()
    // lets exec() return.
    whenModal([&](QWidget *) {
        EXPECT_EQ(window.findChild<QLineEdit *>("E_IP_Address")->text(), "192.168.0.5");
        EXPECT_EQ(window.findChild<EditorGrid *>("ACG")->table().cell(3, 1), "");
        window.accept();
    });
    window.exec();
    QDir::setCurrent(before);
    EXPECT_TRUE(p.messages.errors.isEmpty());
}

} // namespace
