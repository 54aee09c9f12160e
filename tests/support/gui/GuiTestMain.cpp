#include <QApplication>
#include <gtest/gtest.h>

// Window tests need one application object for the whole run. Without a
// platform named they run offscreen; on Windows (under Wine, where offscreen
// spins and never exits) as real windows.
int main(int argc, char **argv) {
#ifdef Q_OS_WIN
    const QByteArray fallback("windows");
#else
    const QByteArray fallback("offscreen");
#endif
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? fallback : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
