#pragma once

// What the bad-input tests feed to the readers and writers: hostile files, a
// device that fails part-way, a file-size limit that makes every file write
// fail past a byte, and a snapshot of a folder to prove nothing else changed.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QList>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>
#include <csignal>
#include <ostream>
#ifndef _WIN32
#include <sys/resource.h>
#endif

// Failures show texts as text, cut short.
inline void PrintTo(const QString &text, std::ostream *os) {
    *os << '"' << text.left(200).toStdString() << (text.size() > 200 ? "\"..." : "\"");
}

namespace BadInput {

struct Case {
    const char *what;
    QByteArray bytes;
};

constexpr qsizetype kHugeBytes = 50 * 1024 * 1024;
constexpr int kDeepLevels = 100000;

// A well-formed document of 50 MB: inner and then dense empty markup.
inline QByteArray hugeDocument(const QByteArray &root, const QByteArray &inner) {
    // Built in one buffer: every copy of 50 MB costs a noticeable share of the test.
    const QByteArray filler = QByteArray("<x>1</x>").repeated(1024);
    QByteArray document;
    document.reserve(kHugeBytes + inner.size() + 2 * root.size() + 5);
    document.append('<').append(root).append('>').append(inner);
    while (document.size() + filler.size() <= kHugeBytes)
        document.append(filler);
    return document.append("</").append(root).append('>');
}

// Files that no XML reader may take. Each holds inner, content the reader
// would accept in a sound file, so that a reader taking anything from a bad
// one shows in the result.
inline QList<Case> xmlCases(const QByteArray &root, const QByteArray &inner) {
    const QByteArray open = "<" + root + ">";
    const QByteArray close = "</" + root + ">";
    QByteArray binary(4096, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>((i * 151 + 7) & 0xFF);
    // A UTF-16 file cut off in the middle of its last character.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    QByteArray cut = "\xFF\xFE" + QByteArray(utf16(QString::fromUtf8(open + inner + close)));
    cut.chop(1);
    return {
        {"not well-formed", open + inner + "</" + root + "x>"},
        {"binary", binary},
        {"empty", QByteArray()},
        {"50 MB", hugeDocument(root, inner)},
        {"UTF-16 with a byte-order mark and an odd length", cut},
        {"invalid UTF-8", open + inner + "<x>\xC3\x28</x>" + close},
        {"100,000 levels deep",
         open + inner + QByteArray("<a>").repeated(kDeepLevels) + QByteArray("</a>").repeated(kDeepLevels) + close},
        // Small enough for every size bound, so the depth bound alone must refuse it.
        {"40 levels deep", open + inner + QByteArray("<a>").repeated(40) + QByteArray("</a>").repeated(40) + close},
    };
}

// Files that declare a document type, each within maxBytes so that only the
// declaration can refuse it: an internal entity of 4,000 characters referenced
// until the byte limit (gigabytes once expanded), tens of thousands of
// attribute-list declarations, and a plain declaration in UTF-16. Each holds
// inner like xmlCases. Generated here, never stored.
inline QList<Case> documentTypeCases(const QByteArray &root, const QByteArray &inner, qsizetype maxBytes) {
    const QByteArray open = "<" + root + ">";
    const QByteArray close = "</" + root + ">";
    QByteArray expansion = "<!DOCTYPE " + root + " [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>" + open + inner;
    expansion += "<x>" + QByteArray("&e;").repeated((maxBytes - expansion.size() - close.size() - 16) / 3) + "</x>";
    const QByteArray attribute = "<!ATTLIST x a00000 CDATA \"\">";
    const QByteArray lists = "<!DOCTYPE " + root + " [" +
                             attribute.repeated((maxBytes - 2 * root.size() - inner.size() - 64) / attribute.size()) +
                             "]>" + open + inner + close;
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QByteArray wide =
        "\xFF\xFE" + QByteArray(utf16(QString::fromUtf8("<!DOCTYPE " + root + ">" + open + inner + close)));
    return {
        {"an internal entity expanded to gigabytes", expansion + close},
        {"attribute-list declarations", lists},
        {"a document type declaration in UTF-16", wide},
    };
}

// The refusal of a document type declaration, which names the file first.
inline QString documentTypeRefusal(const QString &file) {
    return file + QStringLiteral(" contains a document type declaration, which this file never has");
}

// Whether a reader's error names the file first, as the system writes paths:
// "<file>: why", or the refusal of a document type declaration.
inline bool namesFile(const QString &error, const QString &file) {
    const QString shown = QDir::toNativeSeparators(file);
    // A window adds what OK will keep of a file it could not read after the refusal.
    return error.startsWith(shown + QStringLiteral(": ")) || error.startsWith(documentTypeRefusal(shown));
}

// Takes the first capacity bytes, then refuses every write, like a full disk.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 capacity) : m_capacity(capacity) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override {
        const qint64 room = m_capacity - written.size();
        if (room <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = std::min(room, length);
        written.append(data, n);
        return n;
    }

private:
    qint64 m_capacity;
};

// The capacities at which a writer of size bytes is cut: nothing, one byte,
// half, and all but the last byte.
inline QList<qint64> cutPoints(qint64 size) {
    return {0, 1, size / 2, size - 1};
}

// While alive, no file of this process can grow past limit bytes: the write
// that would fails (EFBIG), as on a full disk. The tests run as root, for whom
// permission bits stop nothing; this stops every writer, and ends with the scope.
// Windows has no such limit: there available is false, and a test that needs
// it skips (the Windows save's failures are tested by holding the file open).
#ifndef _WIN32
class FileSizeLimit {
public:
    static constexpr bool available = true;
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = m_old;
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};
#else
class FileSizeLimit {
public:
    static constexpr bool available = false;
    explicit FileSizeLimit(qint64) {}
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
};
#endif
#define CQ_SKIP_WITHOUT_FILE_SIZE_LIMIT()                                                                              \
    do {                                                                                                               \
        if (!BadInput::FileSizeLimit::available)                                                                       \
            GTEST_SKIP() << "this system has no file-size limit to make a save fail";                                  \
    } while (false)

// Every entry below folder with its content's digest: two equal snapshots mean
// that nothing was added, removed or changed.
inline QStringList snapshot(const QString &folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        it.next();
        QString entry = base.relativeFilePath(it.filePath());
        const QFileInfo info = it.fileInfo();
        if (info.isFile() && info.size() > 1024 * 1024) {
            // The huge inputs: size and time of the last write tell a rewrite, faster than a digest.
            entry += QStringLiteral(" %1 bytes, written %2")
                         .arg(info.size())
                         .arg(info.lastModified().toString(Qt::ISODateWithMs));
        } else if (info.isFile()) {
            QFile f(it.filePath());
            QCryptographicHash hash(QCryptographicHash::Sha1);
            if (f.open(QIODevice::ReadOnly))
                hash.addData(&f);
            entry += QLatin1Char(' ') + QString::fromLatin1(hash.result().toHex());
        } else {
            entry += QLatin1Char('/');
        }
        entries.append(entry);
    }
    entries.sort();
    return entries;
}

inline QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace BadInput
