// Two saves of one file at the same time (two converters of one configuration
// updated in parallel compile the same bank.bin): each must succeed and leave
// one whole version, never a failure from the other's staging name.
#include "base/CqError.h"
#include "base/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

QByteArray version(int writer, int g) {
    // Sizes differ, so a torn file equals no version.
    return QByteArray(1000 + writer * 300 + g % 7, char('a' + writer)) + QByteArray::number(g);
}

TEST(SaveConcurrent, TwoSaversOfOneFileBothSucceedAndLeaveAWholeVersion) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bank.bin"));
    constexpr int kWriters = 3;
    constexpr int kSaves = 300;
    std::atomic<int> failures{0};
    std::vector<QString> firstFailure(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int g = 0; g < kSaves; ++g) {
                try {
                    writeFileAtomically(path, version(w, g));
                } catch (const CqError &e) {
                    if (failures++ == 0)
                        firstFailure[size_t(w)] = e.message();
                }
            }
        });
    }
    for (std::thread &t : writers)
        t.join();
    EXPECT_EQ(failures.load(), 0) << firstFailure[0].toStdString() << firstFailure[1].toStdString()
                                  << firstFailure[2].toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray last = file.readAll();
    bool whole = false;
    for (int w = 0; w < kWriters; ++w)
        whole = whole || last == version(w, kSaves - 1);
    EXPECT_TRUE(whole) << "the file holds no writer's last version";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("bank.bin")});
}

} // namespace
