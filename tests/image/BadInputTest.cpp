// Update Device against a bad ParGen.xml and a bank.bin that cannot be
// written: what the user sees (the error, no wizard), and that the earlier
// bank.bin and every other file stay as they were.
#include "BadInput.h"
#include "TestProgram.h"
#include "app/UVelmoraneFirmWare.h"
#include "base/CqError.h"
#include "base/XmlLimits.h"
#include "comm/ParGenFile.h"
#include "comm/ParGenSettings.h"
#include "image/USaveBincc.h"
#include "updatewizard/UBootTCP.h"
#include "widgets/LbButton.h"

#include <QDir>
#include <QEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace BadInput;

const char *const kParGen = "PROJECTS/Line3/ParGen.xml";
const char *const kBank = "PROJECTS/Line3/bin/bank.bin";
const QByteArray kEarlierBank(USaveBincc::Image_Size, '\x5A');
const QByteArray kElements = "<EtherNetIP_IP1>10</EtherNetIP_IP1><DNETS_ID_DEV>33</DNETS_ID_DEV>";

// Counts the showings of a window and closes it again at once.
class ShowCounter : public QObject {
public:
    explicit ShowCounter(QDialog *dialog) : m_dialog(dialog) { dialog->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_dialog && event->type() == QEvent::Show) {
            ++shown;
            QTimer::singleShot(0, m_dialog, &QDialog::reject);
        }
        return false;
    }

private:
    QDialog *m_dialog;
};

class Session {
public:
    Session() {
        p.makeFolder("MASTER");
        p.makeFolder("LANGUAGE");
        p.makeFolder("PROJECTS/Line3/bin");
        p.writeFile("Velmoran.xml", "<C><lastproj><projectname>Line3</projectname></lastproj></C>");
        p.writeFile(kBank, kEarlierBank);
    }
    void start() {
        p.start();
        wizard = std::make_unique<ShowCounter>(p.program().windows().FBootTCP);
    }
    void updateDevice() { p.program().mainWindow().findChild<LbButton *>(QStringLiteral("Btn_CreateBin"))->click(); }
    TestProgram p;
    std::unique_ptr<ShowCounter> wizard;
};

TEST(UpdateDeviceBadInput, ASoundFileWritesTheImageAndOpensTheWizard) {
    Session s;
    ParGenFile::write(s.p.path(kParGen), ParGenSettings::dialogDefaults());
    s.start();
    s.updateDevice();
    EXPECT_TRUE(s.p.messages.errors.isEmpty());
    EXPECT_EQ(s.wizard->shown, 1);
    EXPECT_EQ(s.p.readFile(kBank).size(), USaveBincc::Image_Size);
    EXPECT_NE(s.p.readFile(kBank), kEarlierBank);
}

// A bad parameter file stops Update Device before the image: the error names
// the file with the reader's reason, the wizard does not open, and the earlier
// bank.bin and every other file stay as they were.
TEST(UpdateDeviceBadInput, BadParameterFileStopsBeforeTheImage) {
    for (const Case &c :
         xmlCases("Par_Gen", kElements) + documentTypeCases("Par_Gen", kElements, XmlLimits::MaxSmallFileBytes)) {
        Session s;
        s.p.writeFile(kParGen, c.bytes);
        s.start();
        const QStringList before = snapshot(s.p.folder());
        s.updateDevice();
        ASSERT_EQ(s.p.messages.errors.size(), 1) << c.what;
        EXPECT_TRUE(namesFile(s.p.messages.errors[0], s.p.path(kParGen)))
            << c.what << ": " << s.p.messages.errors[0].toStdString();
        EXPECT_EQ(s.wizard->shown, 0) << c.what;
        EXPECT_EQ(snapshot(s.p.folder()), before) << c.what;
    }
}

// bank.bin that cannot be written: the error names it, the wizard does not
// offer a stale image, and nothing on disk changes.
TEST(UpdateDeviceBadInput, ImageThatCannotBeWrittenIsShown) {
    struct Obstacle {
        const char *what;
        std::function<void(TestProgram &)> place;
        const char *reason; // nothing: any reason
    };
    const Obstacle obstacles[] = {
        {"the disk fills after 1000 bytes", [](TestProgram &) {}, "File too large"},
        {"a folder named bank.bin",
         [](TestProgram &p) {
             QFile::remove(p.path(kBank));
             p.makeFolder(kBank);
         },
         nullptr},
        {"a regular file named bin",
         [](TestProgram &p) {
             QDir(p.path("PROJECTS/Line3/bin")).removeRecursively();
             p.writeFile("PROJECTS/Line3/bin", "not a folder");
         },
         nullptr},
    };
    for (const Obstacle &o : obstacles) {
        if (o.reason && !FileSizeLimit::available)
            continue; // no file-size limit on this system
        Session s;
        ParGenFile::write(s.p.path(kParGen), ParGenSettings::dialogDefaults());
        o.place(s.p);
        s.start();
        const QStringList before = snapshot(s.p.folder());
        {
            std::optional<FileSizeLimit> full;
            if (o.reason)
                full.emplace(1000);
            s.updateDevice();
        }
        ASSERT_EQ(s.p.messages.errors.size(), 1) << o.what;
        const QString prefix = "Cannot save the file \"" + s.p.shownPath(kBank) + "\": ";
        EXPECT_TRUE(s.p.messages.errors[0].startsWith(prefix))
            << o.what << ": " << s.p.messages.errors[0].toStdString();
        if (o.reason) {
            EXPECT_EQ(s.p.messages.errors[0], prefix + o.reason);
        }
        EXPECT_EQ(s.wizard->shown, 0) << o.what;
        EXPECT_EQ(snapshot(s.p.folder()), before) << o.what;
    }
}

TEST(ImageWriter, DeviceFailingPartWayIsReported) {
    Session s;
    ParGenFile::write(s.p.path(kParGen), ParGenSettings::dialogDefaults());
    s.p.start();
    USaveBincc bin(s.p.state());
    bin.Compile_Configuration();
    const QString name = QDir::toNativeSeparators(USaveBincc::imagePath(s.p.state()));
    for (qint64 capacity : cutPoints(USaveBincc::Image_Size)) {
        FailingDevice device(capacity);
        try {
            bin.Write_Configuration_Image(device);
            ADD_FAILURE() << "no error at " << capacity;
        } catch (const CqError &e) {
            EXPECT_EQ(e.message(), "Cannot save the file \"" + name + "\": No space left on device");
        }
        EXPECT_EQ(device.written, bin.image().left(capacity));
    }
    FailingDevice roomy(USaveBincc::Image_Size);
    bin.Write_Configuration_Image(roomy);
    EXPECT_EQ(roomy.written, bin.image());
}

} // namespace
