/*
 * Decodes a configuration image into named fields plus its stored and computed checksums.
 * CQ_DEVICE_RECORD is expanded into a run of reader calls, each advancing one shared position, so
 * the order of the record list alone decides which bytes belong to which field.
 */
#include "image/ImageReadout.h"

#include "image/USaveBincc.h"

#include <QJsonArray>
#include <QStringList>
#include <QtEndian>

namespace {

// Reads the record from the start of an image of the full size.
class ImageReader {
public:
    // Keeps a bare pointer into the image, which must outlive the reader and stay unmodified.
    explicit ImageReader(const QByteArray &image) : m_data(reinterpret_cast<const uchar *>(image.constData())) {}

    void u32(const char *name) { number(name, qFromLittleEndian<quint32>(take(4))); }
    void u16(const char *name) { number(name, qFromLittleEndian<quint16>(take(2))); }
    void bytes(const char *name, int n) {
        QList<quint32> values;
        for (int i = 0; i < n; ++i)
            values.append(*take(1));
        const QString field = QLatin1String(name);
        // Addresses are stored as plain byte entries, so only the field name tells them apart from
        // other byte lists.
        if (isAddress(field))
            address(field, values);
        else
            list(field, values);
    }
    void u32s(const char *name, int n) {
        QList<quint32> values;
        for (int i = 0; i < n; ++i)
            values.append(qFromLittleEndian<quint32>(take(4)));
        list(QLatin1String(name), values);
    }
    void skip(int n) { m_at += n; }

    int at() const { return m_at; }
    QList<ImageField> fields;

private:
    static bool isAddress(const QString &name) {
        return name == QLatin1String("EIP_IP") || name == QLatin1String("EIP_Subnet_Mask") ||
               name == QLatin1String("EIP_Gateway");
    }
    // Returns the current position and moves past n bytes without a bounds check; the size test in
    // readOutImage and the fixed record length keep it inside the image.
    const uchar *take(int n) {
        const uchar *p = m_data + m_at;
        m_at += n;
        return p;
    }
    void number(const char *name, quint32 value) {
        // qint64 holds the full quint32 range, so values above 2147483647 stay positive in the
        // JSON value.
        fields.append({QLatin1String(name), QString::number(value), QJsonValue(qint64(value))});
    }
    void address(const QString &name, const QList<quint32> &octets) {
        QStringList parts;
        for (quint32 o : octets)
            parts.append(QString::number(o));
        const QString text = parts.join(QLatin1Char('.'));
        fields.append({name, text, QJsonValue(text)});
    }
    // Values 1 and 2 become the text "1 2" and a JSON array of two numbers.
    void list(const QString &name, const QList<quint32> &values) {
        QStringList parts;
        QJsonArray array;
        for (quint32 v : values) {
            parts.append(QString::number(v));
            array.append(qint64(v));
        }
        fields.append({name, parts.join(QLatin1Char(' ')), array});
    }

    const uchar *m_data;
    int m_at = 0;
};

} // namespace

std::optional<ImageReadout> readOutImage(const QByteArray &image) {
    if (image.size() != USaveBincc::Image_Size)
        return std::nullopt;
    ImageReader reader(image);
// Each macro turns a record entry into one reader call, using the field's identifier as its name
// and ignoring the reset value.
#define CQ_READ_U32(name, reset) reader.u32(#name);
#define CQ_READ_U16(name, reset) reader.u16(#name);
#define CQ_READ_BYTES(name, n, ...) reader.bytes(#name, n);
#define CQ_READ_U32S(name, n, ...) reader.u32s(#name, n);
#define CQ_READ_FILL(n) reader.skip(n);
    CQ_DEVICE_RECORD(CQ_READ_U32, CQ_READ_U16, CQ_READ_BYTES, CQ_READ_U32S, CQ_READ_FILL)
#undef CQ_READ_U32
#undef CQ_READ_U16
#undef CQ_READ_BYTES
#undef CQ_READ_U32S
#undef CQ_READ_FILL
    Q_ASSERT(reader.at() == USaveBincc::Checksum_Offset);
    ImageReadout result;
    result.fields = std::move(reader.fields);
    // The checksum is not part of the record list, so it is read directly at its offset, 2044.
    result.storedChecksum =
        qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(image.constData()) + USaveBincc::Checksum_Offset);
    result.computedChecksum = USaveBincc::imageChecksum(image);
    return result;
}
