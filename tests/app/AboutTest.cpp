/*
 * Opens the About window of a started program and checks its size, its fixed texts, its two links
 * and its closing button. Opened addresses are recorded by the test program and read back from
 * there.
 */
#include "TestProgram.h"
#include "app/UAbout.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

TEST(About, ShowsFixedTextsAndLinks) {
    TestProgram p;
    p.start();
    TFAbout &about = *p.program().windows().FAbout;
    about.show();
    EXPECT_EQ(about.size(), QSize(406, 148));
    // Compared exactly, so the trailing blanks in some of the texts count.
    const std::pair<const char *, const char *> texts[] = {
        {"Label1", "Software Velmoran "}, {"Label2", "EtherNet/IP / DeviceNet Slave - Converter"},
        {"Label6", "Software Code : "},   {"Label9", "CQ40311"},
        {"Label3", "Version :"},          {"Label10", "1.001"},
        {"Label8", "Document Code :"},    {"Label12", "DK40311"}};
    for (const auto &[name, text] : texts)
        EXPECT_EQ(about.findChild<QLabel *>(name)->text(), text) << name;
    QTest::mouseClick(about.findChild<QWidget *>("Label4"), Qt::LeftButton);
    QTest::mouseClick(about.findChild<QWidget *>("Image2"), Qt::LeftButton);
    // One address per click, in click order, so opened[1] belongs to Image2.
    EXPECT_EQ(p.urls.opened.size(), 2);
    EXPECT_TRUE(p.urls.opened[1].endsWith("/HOME/default.asp?frompg=CQ40311"));
    QTest::mouseClick(about.findChild<QWidget *>("LbButton1"), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
}
