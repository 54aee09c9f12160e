#include "FlagBitmaps.h"

#include <QImage>
#include <gtest/gtest.h>

#ifndef CQ_LANGUAGE_SOURCE_DIR
#error "CQ_LANGUAGE_SOURCE_DIR must name the shipped language folder"
#endif

namespace {

// The shipped bitmaps are the drawn ones; after changing a flag, run
// make_flag_bitmaps src/resources/LANGUAGE.
TEST(FlagBitmaps, ShippedFilesAreTheDrawnFlags) {
    for (const QString &name : flagNames()) {
        const QImage shipped(QStringLiteral(CQ_LANGUAGE_SOURCE_DIR "/") + name + QStringLiteral(".bmp"), "BMP");
        ASSERT_FALSE(shipped.isNull()) << name.toStdString();
        EXPECT_EQ(shipped.size(), QSize(48, 48)) << name.toStdString();
        EXPECT_EQ(shipped.convertToFormat(QImage::Format_RGB32), drawFlag(name)) << name.toStdString();
        // The bottom-left pixel is the see-through key, and the flag itself never uses it.
        const QRgb key = shipped.pixel(0, 47);
        EXPECT_NE(shipped.pixel(24, 24), key) << name.toStdString();
    }
    EXPECT_NE(drawFlag(QStringLiteral("Italiano")), drawFlag(QStringLiteral("Deutsch")));
}

} // namespace
