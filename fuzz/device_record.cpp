// The device parameter record written into a configuration image and read back
// as the command-line tool reads an image: the input's bytes are the record's
// values in record order. Every field reads back as the value written, under
// its own name, with a checksum that holds; and the comparison of two images
// names exactly the field the input says to change.
#include "FuzzCheck.h"
#include "base/UComon.h"
#include "image/ImageCompare.h"
#include "image/ImageReadout.h"
#include "image/USaveBincc.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// The input's bytes in order, zeros once it runs out.
class Values {
public:
    Values(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    template <typename T> T next() {
        T value{};
        unsigned char raw[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T) && m_at < m_size; ++i)
            raw[i] = m_data[m_at++];
        std::memcpy(&value, raw, sizeof(T));
        return value;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// One field as the writer was given it: its name, its numbers and where its bytes lie.
struct Written {
    const char *name;
    QList<quint32> numbers;
    int offset = 0;
    int bytes = 0;
};

QList<quint32> numbersOf(const ImageField &field) {
    QList<quint32> numbers;
    static const QRegularExpression separator(QStringLiteral("[ .]"));
    for (const QString &part : field.text.split(separator)) {
        bool ok = false;
        numbers.append(part.toUInt(&ok));
        FUZZ_CHECK(ok);
    }
    return numbers;
}

// The read-out's value says the same as its text.
void checkValue(const ImageField &field, const QList<quint32> &numbers) {
    if (field.value.isDouble()) {
        FUZZ_CHECK(numbers.size() == 1 && field.value.toInteger() == qint64(numbers.first()));
    } else if (field.value.isArray()) {
        const QJsonArray array = field.value.toArray();
        FUZZ_CHECK(array.size() == numbers.size());
        for (qsizetype i = 0; i < array.size(); ++i)
            FUZZ_CHECK(array.at(i).toInteger() == qint64(numbers.at(i)));
    } else {
        FUZZ_CHECK(field.value.isString() && field.value.toString() == field.text && numbers.size() == 4);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const UComon state{QString()};
    Values values(data, size);
    USaveBincc bincc(state);
    QList<Written> written;
    int offset = 0;
#define CQ_FILL_ONE(name, ...)                                                                                         \
    bincc.Par.name = values.next<decltype(bincc.Par.name)>();                                                          \
    written.append({#name, {bincc.Par.name}, offset, int(sizeof(bincc.Par.name))});                                    \
    offset += int(sizeof(bincc.Par.name));
#define CQ_FILL_LIST(name, n, ...)                                                                                     \
    {                                                                                                                  \
        Written w{#name, {}, offset, int(sizeof(bincc.Par.name))};                                                     \
        for (auto &v : bincc.Par.name) {                                                                               \
            v = values.next<std::remove_reference_t<decltype(v)>>();                                                   \
            w.numbers.append(v);                                                                                       \
        }                                                                                                              \
        written.append(w);                                                                                             \
        offset += w.bytes;                                                                                             \
    }
#define CQ_FILL_NONE(n) offset += n;
    CQ_DEVICE_RECORD(CQ_FILL_ONE, CQ_FILL_ONE, CQ_FILL_LIST, CQ_FILL_LIST, CQ_FILL_NONE)
#undef CQ_FILL_ONE
#undef CQ_FILL_LIST
#undef CQ_FILL_NONE
    bincc.Build_Configuration_Image();
    const QByteArray image = bincc.image();
    FUZZ_CHECK(image.size() == USaveBincc::Image_Size);

    const std::optional<ImageReadout> readout = readOutImage(image);
    FUZZ_CHECK(readout && readout->checksumOk());
    FUZZ_CHECK(readout->fields.size() == written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        const ImageField &field = readout->fields.at(i);
        FUZZ_CHECK(field.name == QLatin1String(written.at(i).name));
        const QList<quint32> numbers = numbersOf(field);
        FUZZ_CHECK(numbers == written.at(i).numbers);
        checkValue(field, numbers);
    }

    // One byte of the image changed, the checksum mended: the comparison names
    // the field holding that byte, or the offset when no field holds it.
    FUZZ_CHECK(offset == USaveBincc::Checksum_Offset);
    const int changed = values.next<quint16>() % USaveBincc::Checksum_Offset;
    QByteArray other = image;
    other[changed] = char(other[changed] ^ (1 + values.next<quint8>() % 255));
    qToLittleEndian(USaveBincc::imageChecksum(other),
                    reinterpret_cast<uchar *>(other.data()) + USaveBincc::Checksum_Offset);
    const ImageComparison c = compareImages(image, other);
    FUZZ_CHECK(!c.leftFault && !c.rightFault && !c.equal());
    const auto holder = std::find_if(written.cbegin(), written.cend(), [&](const Written &w) {
        return changed >= w.offset && changed < w.offset + w.bytes;
    });
    if (holder == written.cend()) {
        FUZZ_CHECK(c.fields.isEmpty() && c.otherDifference == changed);
    } else {
        FUZZ_CHECK(c.fields.size() == 1 && c.otherDifference < 0);
        FUZZ_CHECK(c.fields.first().name == QLatin1String(holder->name));
        FUZZ_CHECK(c.fields.first().left == readout->fields.at(holder - written.cbegin()).text);
    }
    return 0;
}
