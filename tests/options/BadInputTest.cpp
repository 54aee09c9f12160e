// Online services against bad input, on loopback only: version replies from a
// server inside the test, UDP replies to the Advanced Functions window from a
// converter on loopback (LoopbackConverter.h), and the files that window reads.
// For each: what the user sees, and nothing else.
#include "BadInput.h"
#include "LoopbackConverter.h"
#include "LoopbackHttpServer.h"
#include "ModalHelper.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "base/XmlLimits.h"
#include "editors/EditorGrid.h"
#include "editors/EditorTable.h"
#include "options/UAdvanceFunctions.h"
#include "options/USoftOptions.h"
#include "platform/HttpClient.h"
#include "widgets/LbButton.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

using namespace BadInput;

// ---------------------------------------------------------------- version reply

// Sends the program's version request, meant for the maker's site, to a
// server on 127.0.0.1 instead, through the real client with short time limits.
class LoopbackHttp : public IHttpClient {
public:
    explicit LoopbackHttp(QString site) : m_site(std::move(site)) {}
    // Every address is recorded before anything else, so tick() can tell that a request was made
    // even if it gets no answer. An address outside Maker_Site is answered with nothing and
    // reaches no network; for the others the site is replaced by the test server's and the rest of
    // the address is kept.
    std::optional<QByteArray> get(const QString &url) override {
        urls.append(url);
        if (!url.startsWith(UComon::Maker_Site))
            return std::nullopt;
        return m_client.get(m_site + url.mid(UComon::Maker_Site.size()));
    }
    QStringList urls;

private:
    QString m_site;
    // The replies of 1 MB used below are sixteen times the last figure, 64 KiB, or more.
    HttpClient m_client{HttpClient::Limits{1000, 500, 64 * 1024}};
};

struct Reply {
    const char *what;
    QByteArray bytes; // what the server sends
    // Answer is the default, so a row names a mode only when the server should behave differently.
    LoopbackHttpServer::Mode mode = LoopbackHttpServer::Mode::Answer;
};

// Two of the large replies carry version 9.999, so a reader that made do with the first part would
// announce an update and fail the test. The markup repeats 17 bytes 65536 times, about 1.1 million
// bytes. The reply without a length header ends where the connection closes, so its size shows
// only while it is read.
QList<Reply> badReplies() {
    return {
        {"a newer version followed by 1 MB", LoopbackHttpServer::reply(200, "VER. 9.999" + QByteArray(1 << 20, ' '))},
        {"1 MB of markup", LoopbackHttpServer::reply(200, QByteArray("<p>VER. 9.999</p>").repeated(1 << 16))},
        {"1 MB without a length header", "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(1 << 20, 'V')},
        {"a server that closes after the request", QByteArray()},
        {"a server that never answers", QByteArray(), LoopbackHttpServer::Mode::NeverAnswer},
    };
}

// A test calls startWith() first, which gives the program the loopback client and starts it. After
// that tick() drives the main window's check and checkButton() the one in the Options dialog; both
// go through the same client.
class VersionBadInput : public ::testing::Test {
protected:
    void startWith(const QString &site) {
        http = std::make_unique<LoopbackHttp>(site);
        // Set before p.start(), so the program already has the loopback client when it starts. The
        // fixture keeps ownership, and the program gets a plain pointer.
        p.services.http = http.get();
        // Both switches are on, as the automatic check is to run.
        p.writeFile("Velmoran.xml", "<C><lastinternet><enable_internet>1</enable_internet>"
                                    "<enable_update>1</enable_update></lastinternet></C>");
        p.start();
    }
    TFVelmoraneFirmWare &main() { return p.program().mainWindow(); }
    QLabel *announcement() { return main().findChild<QLabel *>(QStringLiteral("LL_Update")); }
    // The timer's tick at once instead of after a minute; false when it did not run.
    bool tick() {
        const qsizetype before = http->urls.size();
        // start(1) also sets the interval to 1 ms. Finding 7200000 ms, two hours, afterwards means
        // the program's own handler has run and set the timer again; the longer list of addresses
        // shows that it made a request.
        main().updateTimer()->start(1);
        return waitFor([&] { return http->urls.size() > before && main().updateTimer()->interval() == 7200000; }, 5000);
    }
    // The Options dialog's check button: the text of LL_Check_Update afterwards.
    QString checkButton() {
        QString shown;
        // Registered before the click on Btn_Opz, because that click opens the dialog modally and
        // does not return until reject() closes it.
        whenModal([&](QWidget *) {
            auto *dialog = p.program().windows().FSoftOptions;
            dialog->findChild<QCheckBox *>(QStringLiteral("CB_En_Con"))->setChecked(true);
            dialog->findChild<QCheckBox *>(QStringLiteral("CB_Update"))->setChecked(true);
            dialog->findChild<LbButton *>(QStringLiteral("Btn_Check_Update"))->click();
            auto *result = dialog->findChild<QLabel *>(QStringLiteral("LL_Check_Update"));
            // isHidden() tells whether the label itself was hidden, whatever the state of its
            // parents. The text "(hidden)" matches no expected result, so a label that was not
            // shown fails the comparison.
            shown = result->isHidden() ? QStringLiteral("(hidden)") : result->text();
            dialog->reject();
        });
        main().findChild<LbButton *>(QStringLiteral("Btn_Opz"))->click();
        return shown;
    }
    TestProgram p;
    std::unique_ptr<LoopbackHttp> http;
};

// Each bad reply counts as "no newer version": the main window hides an
// announcement it showed, the Options dialog says "No Update Available", no
// error is shown, and the wait is bounded by the client's limits.
TEST_F(VersionBadInput, BadRepliesMeanNoNewerVersion) {
    // A good reply comes first. Every bad reply has to end in "no newer version", which a broken
    // connection would also give, so the chain must be seen working once.
    LoopbackHttpServer newer(LoopbackHttpServer::reply(200, "VER. 1.002"));
    ASSERT_TRUE(newer.isListening());
    startWith(newer.site());
    ASSERT_TRUE(tick());
    ASSERT_FALSE(announcement()->isHidden()) << "the chain to the loopback server works";

    // Each round has its own server. The new client is assigned into the existing object, so the
    // pointer in p.services.http stays valid, and the list of addresses starts empty again.
    for (const Reply &r : badReplies()) {
        LoopbackHttpServer server(r.bytes, r.mode);
        ASSERT_TRUE(server.isListening());
        *http = LoopbackHttp(server.site());
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(tick()) << r.what;
        EXPECT_TRUE(announcement()->isHidden()) << r.what;
        EXPECT_EQ(checkButton(), "No Update Available") << r.what;
        // Covers both checks of the round, the timer's and the button's.
        EXPECT_LT(clock.elapsed(), 4000) << r.what;
        // One connection for the tick and one for the button: a bad reply is not followed by
        // another try.
        EXPECT_EQ(server.connections(), 2) << r.what;
        EXPECT_TRUE(p.messages.errors.isEmpty()) << r.what;
        // The tick has hidden the label. It is shown again so that the next round can see it being
        // hidden.
        main().findChild<QLabel *>(QStringLiteral("LL_Update"))->show();
    }
}

TEST_F(VersionBadInput, AServerThatClosesAtOnceMeansNoNewerVersion) {
    // The server is given a reply with a newer version but closes before it reads the request, as
    // the empty request() below confirms.
    LoopbackHttpServer server(LoopbackHttpServer::reply(200, "VER. 1.002"), LoopbackHttpServer::Mode::CloseAtOnce);
    ASSERT_TRUE(server.isListening());
    startWith(server.site());
    // No good reply came before in this test, so the label is shown by hand to give the tick
    // something to hide.
    announcement()->show();
    ASSERT_TRUE(tick());
    EXPECT_TRUE(announcement()->isHidden());
    EXPECT_EQ(checkButton(), "No Update Available");
    EXPECT_EQ(server.connections(), 2);
    EXPECT_TRUE(server.request().isEmpty());
    EXPECT_TRUE(p.messages.errors.isEmpty());
}

// ---------------------------------------------------------------- UDP replies

using namespace LoopbackConverter;

// 65535 bytes for the whole packet, less 20 for the IPv4 header and 8 for the UDP header.
constexpr int kLargestDatagram = 65507; // the most an IPv4 UDP datagram carries

const QByteArray kPollRow = "<row Slave_ID=\"1\" Type=\"Coil Status\" Address=\"0\" NPoint=\"8\" Mnemonic=\"in\"/>";
const QByteArray kSetAccess =
    "<EtherNetIP_to_Modbus><Modbus_Read>" + kPollRow + "</Modbus_Read></EtherNetIP_to_Modbus>";
// The four parts form the loopback address, so the window sends its requests to the test's
// converter.
const QByteArray kParGen = "<Par_Gen><PROFINET_IP1>127</PROFINET_IP1><PROFINET_IP2>0</PROFINET_IP2>"
                           "<PROFINET_IP3>0</PROFINET_IP3><PROFINET_IP4>1</PROFINET_IP4></Par_Gen>";

class AdvanceBadInput : public ::testing::Test {
protected:
    // Takes the contents of both project files, then starts the program. The converter is bound by
    // the test itself, before the window sends a request.
    void prepare(const QByteArray &parGen, const QByteArray &setAccess) {
        p.makeFolder("MASTER");
        p.makeFolder("LANGUAGE");
        p.writeFile("Velmoran.xml", "<C><lastproj><projectname>X</projectname></lastproj></C>");
        p.writeFile("PROJECTS/X/ParGen.xml", parGen);
        p.writeFile("PROJECTS/X/Modbus_Access.xml", setAccess);
        p.start();
    }
    TFAdvanceFunctions &window() { return *p.program().windows().FAdvanceFunctions; }
    EditorTable &grid(const char *name) { return window().findChild<EditorGrid *>(QLatin1String(name))->table(); }
    void click(const char *name) { window().findChild<LbButton *>(QLatin1String(name))->click(); }
    void whileOpen(const std::function<void()> &steps) { whileModal(window(), steps, {}, true); }
    // The converter receives the window's next request.
    bool requested(const QByteArray &expected) {
        if (!waitFor([&] { return converter.hasPendingDatagrams(); }, 3000))
            return false;
        return converter.receiveDatagram().data() == expected;
    }
    // Reads column 1, with both first and last included.
    QStringList readStatus(int first, int last) {
        QStringList cells;
        for (int r = first; r <= last; ++r)
            cells.append(grid("ACG").cell(1, r));
        return cells;
    }
    struct Datagram {
        const char *what;
        // Not owned; the socket has to live until expectReadStatusAfter() returns.
        QUdpSocket *from;
        QByteArray bytes;
        QString rows9to1024; // what rows 9..1024 of Read Status show afterwards
    };
    // After Read Status, each datagram is followed by the converter's reply
    // B0 01, whose arrival proves the one before was handled first.
    void expectReadStatusAfter(const QList<Datagram> &cases) {
        // Read Status is clicked once for all cases. Last_CMD has to stay 0, or the later
        // datagrams would no longer be taken as status replies.
        whileOpen([&] {
            click("Btn_Read_Status");
            ASSERT_TRUE(requested(QByteArray("\xB0", 1)));
            for (const Datagram &d : cases) {
                // Cleared before each case, so that rows filled by the case before cannot pass as
                // the result of this one.
                for (int r = 1; r <= 1024; ++r)
                    grid("ACG").setCell(1, r, QString());
                // Compares the size sent, since a system may refuse a very large datagram and the
                // case would then test nothing. For the empty datagram the expected size is 0.
                ASSERT_EQ(d.from->writeDatagram(d.bytes, kWindow, kPort), d.bytes.size()) << d.what;
                converter.writeDatagram(QByteArray("\xB0\x01", 2), kWindow, kPort);
                ASSERT_TRUE(waitFor([&] { return grid("ACG").cell(1, 1) == "Disable"; }, 3000)) << d.what;
                // The closing reply B0 01 has one data byte with bit 0 set, so row 1 is Disable
                // and the seven rows 2 to 8 are Enable.
                EXPECT_EQ(readStatus(2, 8), QStringList(7, "Enable")) << d.what;
                // The closing reply does not reach these 1016 rows, so they still show what the
                // datagram under test did.
                EXPECT_EQ(readStatus(9, 1024), QStringList(1016, d.rows9to1024)) << d.what;
                EXPECT_EQ(window().Last_CMD, 0) << d.what;
            }
        });
        EXPECT_TRUE(p.messages.errors.isEmpty());
    }
    TestProgram p;
    QUdpSocket converter;
};

// Bad status replies change nothing or are cut to the table.
TEST_F(AdvanceBadInput, BadStatusRepliesAreIgnoredOrCapped) {
    prepare(kParGen, kSetAccess);
    ASSERT_TRUE(converter.bind(kConverter, kPort, kShared));
    // The largest reply has 65506 data bytes, enough for 524048 rows; the first 128 fill the 1024
    // rows of the table and the rest must be dropped. The one with code B2 would turn rows 9 to 16
    // to Disable if it were read as a status reply.
    expectReadStatusAfter({
        {"0 bytes", &converter, QByteArray(), QString()},
        {"1 byte", &converter, QByteArray("\xB0", 1), QString()},
        {"an unexpected code", &converter, QByteArray("\xB2\xFF\xFF", 3), QString()},
        {"65,507 bytes", &converter, "\xB0" + QByteArray(kLargestDatagram - 1, '\xFF'), QStringLiteral("Disable")},
    });
}

TEST_F(AdvanceBadInput, AStatusReplyFromAStrangerIsIgnored) {
    prepare(kParGen, kSetAccess);
    ASSERT_TRUE(converter.bind(kConverter, kPort, kShared));
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(kStranger, 0));
    if (!sendsFrom(stranger, kStranger))
        GTEST_SKIP() << kNoOtherSender;
    // The second FF stands for rows 9 to 16, which the converter's closing reply leaves alone, so
    // a decoded datagram of the stranger could not be covered up.
    expectReadStatusAfter({{"a stranger's address", &stranger, QByteArray("\xB0\xFF\xFF", 3), QString()}});
}

TEST_F(AdvanceBadInput, LargestErrorAndModeRepliesAreCapped) {
    prepare(kParGen, kSetAccess);
    ASSERT_TRUE(converter.bind(kConverter, kPort, kShared));
    whileOpen([&] {
        click("Btn_Read_Errors");
        ASSERT_TRUE(requested(QByteArray("\xB2", 1)));
        converter.writeDatagram("\xB2" + QByteArray(kLargestDatagram - 1, '\x01'), kWindow, kPort);
        // Four bytes of 01 make 0x01010101, which is 16843009. The 1024 rows use up 4096 of the
        // 65506 data bytes. Waiting for the last row means the table has been filled to its end.
        ASSERT_TRUE(waitFor([&] { return grid("ACG2").cell(1, 1024) == "16843009"; }, 3000));
        EXPECT_EQ(grid("ACG2").cell(1, 1), "16843009");

        click("Btn_Read_Status_Transparent_Mode");
        ASSERT_TRUE(requested(QByteArray("\xB4", 1)));
        auto *mode = window().findChild<QLabel *>(QStringLiteral("L_Status_TransparenMode"));
        converter.writeDatagram(QByteArray(1, '\xB4'), kWindow, kPort); // too short
        converter.writeDatagram(QByteArray(), kWindow, kPort);          // empty
        // Only the byte after the code, 01, decides the text; the 02 bytes behind it must not
        // matter. The two short datagrams went out before this one and must leave neither a
        // message nor a window that stops listening.
        converter.writeDatagram("\xB4\x01" + QByteArray(kLargestDatagram - 2, '\x02'), kWindow, kPort);
        EXPECT_TRUE(waitFor([&] { return mode->text() == "Transparent Mode Enable"; }, 3000));
    });
    EXPECT_TRUE(p.messages.errors.isEmpty());
}

// ---------------------------------------------------------------- files of the window

// A bad Set Access file: the error names it, the window opens with its address
// from ParGen.xml and no descriptions, and no file changes.
TEST(AdvanceFilesBadInput, BadSetAccessFileShowsTheErrorAndNoDescriptions) {
    // The content holds a valid command, so a description in the grids would show that part of a
    // bad file had been used.
    const QByteArray inner = "<Modbus_Read>" + kPollRow + "</Modbus_Read>";
    for (const Case &c : xmlCases("EtherNetIP_to_Modbus", inner) +
                             documentTypeCases("EtherNetIP_to_Modbus", inner, XmlLimits::MaxEditorFileBytes)) {
        // A new program and folder for each case, so the single error counted below belongs to
        // this file.
        TestProgram p;
        p.makeFolder("MASTER");
        p.makeFolder("LANGUAGE");
        p.writeFile("Velmoran.xml", "<C><lastproj><projectname>X</projectname></lastproj></C>");
        p.writeFile("PROJECTS/X/ParGen.xml", kParGen);
        p.writeFile("PROJECTS/X/Modbus_Access.xml", c.bytes);
        p.start();
        // Taken after p.start(), so files written at the start do not count as changes made by the
        // window.
        const QStringList before = snapshot(p.folder());
        TFAdvanceFunctions &w = *p.program().windows().FAdvanceFunctions;
        // Has to be set up before exec(), which blocks until accept() closes the window.
        whenModal([&](QWidget *) {
            EXPECT_EQ(w.findChild<QLineEdit *>(QStringLiteral("E_IP_Address"))->text(), "127.0.0.1") << c.what;
            EXPECT_EQ(w.findChild<EditorGrid *>(QStringLiteral("ACG"))->table().cell(3, 1), "") << c.what;
            EXPECT_EQ(w.findChild<EditorGrid *>(QStringLiteral("ACG2"))->table().cell(2, 1), "") << c.what;
            w.accept();
        });
        w.exec();
        // An ASSERT, because the next check reads the first message and needs it to exist.
        ASSERT_EQ(p.messages.errors.size(), 1) << c.what;
        EXPECT_TRUE(namesFile(p.messages.errors[0], p.path("PROJECTS/X/Modbus_Access.xml")))
            << c.what << ": " << p.messages.errors[0].toStdString();
        EXPECT_EQ(snapshot(p.folder()), before) << c.what;
    }
}

} // namespace
