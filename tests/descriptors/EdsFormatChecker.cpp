/*
 * Reads an EDS into sections, entries and fields and reports where it breaks the format's rules.
 * parseEds runs the Parser alone; edsProblems adds a check of the raw bytes and then the Checker,
 * which works on the parsed file. Faults are gathered as text lines instead of being thrown, and
 * both stages carry on after one, so a single run can report several. The Checker first collects
 * the parameters and assemblies and only then checks the sections, because an entry may refer to
 * one that stands later in the file.
 */
#include "EdsFormatChecker.h"

#include <QDate>
#include <QMap>
#include <QRegularExpression>
#include <QTime>
#include <optional>

// Returns the first entry of that name, even when the parser has reported and kept a second one.
// The pointer leads into this section's list, so it is good only while the section lives
// unchanged.
const EdsEntry *EdsSection::entry(const QString &keyword) const {
    for (const EdsEntry &e : entries)
        if (e.keyword == keyword)
            return &e;
    return nullptr;
}

const EdsSection *EdsFile::section(const QString &name) const {
    for (const EdsSection &s : sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

// A missing section and a missing keyword both give null, so a caller that must tell them apart
// has to ask for the section first.
const EdsEntry *EdsFile::entry(const QString &sectionName, const QString &keyword) const {
    const EdsSection *s = section(sectionName);
    return s ? s->entry(keyword) : nullptr;
}

namespace {

// Reads the file character by character: "$" comments to the end of the line
// (outside strings), "[name]" sections, "keyword = field, field;" entries
// over as many lines as they need.
class Parser {
public:
    // Latin-1 turns each byte into one character, so decoding can't fail on bytes outside ASCII;
    // byteProblems reports those separately.
    explicit Parser(const QByteArray &bytes) : m_text(QString::fromLatin1(bytes)) {}

    EdsFile run() {
        // The handlers may move m_at themselves. They leave it on the last character they used up,
        // because the loop adds one before the next step.
        for (m_at = 0; m_at < m_text.size(); ++m_at)
            step(m_text[m_at]);
        // An entry still open at the end was never added to its section, so this line is the only
        // trace of it.
        if (m_inEntry)
            problem(QStringLiteral("the last entry \"%1\" is not ended by ';'").arg(m_entry.keyword));
        return m_file;
    }

private:
    // The number is the line where the fault was noticed, which for a missing ';' can be well
    // below the line where the entry began.
    void problem(const QString &what) { m_file.problems << QStringLiteral("line %1: %2").arg(m_line).arg(what); }

    // The order of the tests matters. Strings come first, so that '$', ',', ';' and '[' inside
    // quotes are plain text; comments come next, so that they can stand anywhere else, even
    // between two fields.
    void step(QChar c) {
        if (m_inString) {
            // The string is given up at the line end, but the character falls through to the code
            // below, so that a line feed is still counted.
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                problem(QStringLiteral("a string runs past the end of its line"));
                m_inString = false;
            } else {
                // The closing quote ends the string yet is kept in the field, as the opening one
                // is; isString relies on finding both.
                m_inString = c != QLatin1Char('"');
                m_field += c;
                return;
            }
        }
        if (c == QLatin1Char('\n'))
            ++m_line;
        if (c == QLatin1Char('$')) {
            // Stops on the last character before the line end, so the next step sees the line end
            // itself and the line count stays right.
            while (m_at + 1 < m_text.size() && m_text[m_at + 1] != QLatin1Char('\r') &&
                   m_text[m_at + 1] != QLatin1Char('\n'))
                ++m_at;
            return;
        }
        if (!m_inEntry) {
            startStatement(c);
            return;
        }
        if (!m_afterEquals) {
            keywordChar(c);
            return;
        }
        fieldChar(c);
    }

    void startStatement(QChar c) {
        if (c.isSpace())
            return;
        if (c == QLatin1Char('[')) {
            // The search for ']' runs over the rest of the file, so a hit beyond the end of this
            // line belongs to something else and counts as missing.
            const qsizetype end = m_text.indexOf(QLatin1Char(']'), m_at);
            const qsizetype eol = m_text.indexOf(QLatin1Char('\r'), m_at);
            if (end < 0 || (eol >= 0 && eol < end)) {
                problem(QStringLiteral("a section name without ']'"));
                // One before the carriage return, because the loop adds one; reading then resumes
                // at the line end.
                m_at = eol < 0 ? m_text.size() : eol - 1;
                return;
            }
            const QString name = m_text.mid(m_at + 1, end - m_at - 1);
            if (m_file.section(name))
                problem(QStringLiteral("section [%1] given twice").arg(name));
            // A repeated section is appended all the same, and the entries that follow go into the
            // new one.
            m_file.sections.append({name, {}});
            m_at = end;
            return;
        }
        m_inEntry = true;
        m_afterEquals = false;
        // Keeps the line where the keyword begins; the Checker reports the faults of the entry
        // under this number.
        m_entry = {QString(c), {}, m_line};
    }

    void keywordChar(QChar c) {
        if (c != QLatin1Char('=')) {
            // One of these before any '=' shows that the '=' is missing. Reading still goes on to
            // the next '=', so the faulty keyword takes in the text up to there and is reported
            // again as no keyword.
            if (c == QLatin1Char(';') || c == QLatin1Char(',') || c == QLatin1Char('"'))
                problem(QStringLiteral("\"%1\" is not followed by '='").arg(m_entry.keyword.trimmed()));
            m_entry.keyword += c;
            return;
        }
        m_entry.keyword = m_entry.keyword.trimmed();
        static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
        if (!name.match(m_entry.keyword).hasMatch())
            problem(QStringLiteral("\"%1\" is not a keyword").arg(m_entry.keyword));
        m_afterEquals = true;
        m_field.clear();
    }

    void fieldChar(QChar c) {
        if (c == QLatin1Char('"')) {
            m_inString = true;
            m_field += c;
        } else if (c == QLatin1Char(',') || c == QLatin1Char(';')) {
            // Trimming removes the line breaks and indents between fields. An empty field counts
            // too: "0,,;" gives three fields, "0" and two empty ones, which keeps the later ones
            // at their positions.
            m_entry.fields << m_field.trimmed();
            m_field.clear();
            if (c == QLatin1Char(';'))
                finishEntry();
        } else if (c == QLatin1Char('[')) {
            // A '[' outside quotes means that the next section has begun. The unfinished entry is
            // dropped, and the step back lets startStatement read the '[' again.
            problem(QStringLiteral("entry \"%1\" is not ended by ';'").arg(m_entry.keyword));
            m_inEntry = false;
            --m_at; // the section starts here
        } else {
            m_field += c;
        }
    }

    void finishEntry() {
        m_inEntry = false;
        if (m_file.sections.isEmpty()) {
            problem(QStringLiteral("entry \"%1\" stands before any section").arg(m_entry.keyword));
            return;
        }
        // Entries go to the section opened last. A repeated keyword is reported but kept, so its
        // fields are checked as well.
        EdsSection &s = m_file.sections.last();
        if (s.entry(m_entry.keyword))
            problem(QStringLiteral("\"%1\" given twice in [%2]").arg(m_entry.keyword, s.name));
        s.entries.append(m_entry);
    }

    QString m_text;
    qsizetype m_at = 0;
    int m_line = 1;
    EdsFile m_file;
    EdsEntry m_entry;
    QString m_field;
    bool m_inEntry = false;
    bool m_afterEquals = false;
    bool m_inString = false;
};

// Takes decimal, or hexadecimal after 0x, so "0xC7" is 199. Empty or other text gives no value,
// and a plus sign, which toLongLong would accept, is refused.
std::optional<qint64> number(const QString &field) {
    bool ok = false;
    const qint64 value = field.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? field.mid(2).toLongLong(&ok, 16)
                                                                                     : field.toLongLong(&ok, 10);
    return ok && !field.contains(QLatin1Char('+')) ? std::optional<qint64>(value) : std::nullopt;
}

// Both bounds are included. Text that is no number counts as out of range, so after a true result
// the value of number(field) can be used without another test.
bool inRange(const QString &field, qint64 low, qint64 high) {
    const auto value = number(field);
    return value && *value >= low && *value <= high;
}

// The length test keeps a lone quote from serving as both ends. Counting exactly two quotes
// refuses a field made of two strings, such as "a" "b".
bool isString(const QString &field) {
    return field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')) &&
           field.count(QLatin1Char('"')) == 2;
}

// A reference such as "Param3": its number.
std::optional<int> reference(const QString &field, const char *prefix) {
    // The number can't begin with 0, so "Param12" gives 12 while "Param0" and "Param01" give
    // nothing. Lookups below can therefore use 0 for a field that is no reference.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z]+)([1-9][0-9]*)$"));
    const QRegularExpressionMatch m = form.match(field);
    if (!m.hasMatch() || m.captured(1) != QLatin1String(prefix))
        return std::nullopt;
    return m.captured(2).toInt();
}

// The bytes of a quoted path of hexadecimal pairs.
std::optional<QList<int>> pathBytes(const QString &field) {
    if (!isString(field))
        return std::nullopt;
    // Pairs are parted by exactly one space, and an empty string doesn't match, so a path that is
    // returned has at least one byte.
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]{2}( [0-9A-Fa-f]{2})*$"));
    const QString inner = field.mid(1, field.size() - 2);
    if (!form.match(inner).hasMatch())
        return std::nullopt;
    QList<int> bytes;
    for (const QString &pair : inner.split(QLatin1Char(' ')))
        bytes << pair.toInt(nullptr, 16);
    return bytes;
}

// A logical path of 8-bit segments: class (0x20), instance (0x24), connection points (0x2C), attribute (0x30).
struct LogicalPath {
    // -1 marks a segment the path lacks; a real value comes from one byte and lies between 0 and
    // 255.
    int classId = -1;
    int instance = -1;
    QList<int> points;
    int attribute = -1;
};

std::optional<LogicalPath> logicalPath(const QString &field) {
    const auto bytes = pathBytes(field);
    if (!bytes || bytes->size() % 2 != 0)
        return std::nullopt;
    LogicalPath p;
    // Each step takes a segment byte and its value. "20 04 24 64 30 03" gives class 4, instance
    // 100 and attribute 3. Connection points are gathered in order, while a repeated class,
    // instance or attribute replaces the earlier one. Any other segment byte rejects the whole
    // path.
    for (qsizetype i = 0; i < bytes->size(); i += 2) {
        const int value = bytes->at(i + 1);
        switch (bytes->at(i)) {
        case 0x20:
            p.classId = value;
            break;
        case 0x24:
            p.instance = value;
            break;
        case 0x2C:
            p.points << value;
            break;
        case 0x30:
            p.attribute = value;
            break;
        default:
            return std::nullopt;
        }
    }
    return p;
}

// A type code as it stands in a parameter's fifth field, with the bytes its values take; limits
// derives the allowed range from size and sign.
struct DataType {
    quint32 code;
    int size;
    bool isSigned;
};
const DataType kDataTypes[] = {{0xC1, 1, false}, {0xC2, 1, true},  {0xC3, 2, true},  {0xC4, 4, true},
                               {0xC6, 1, false}, {0xC7, 2, false}, {0xC8, 4, false}, {0xD1, 1, false},
                               {0xD2, 2, false}, {0xD3, 4, false}};

// ShortString: the identity's product name, at most 32 characters between its quotes.
enum class Kind { String, ShortString, Date, Time, Revision, Uint8, Uint16, MajorRevision };

// One keyword of a section whose entries hold a single value. When it isn't required its absence
// is fine, but a value that is given must still fit the kind.
struct KeywordRule {
    const char *keyword;
    bool required;
    Kind kind;
};

// The sections of one value per keyword.
const KeywordRule kFileRules[] = {{"DescText", true, Kind::String}, {"CreateDate", true, Kind::Date},
                                  {"CreateTime", true, Kind::Time}, {"ModDate", false, Kind::Date},
                                  {"ModTime", false, Kind::Time},   {"Revision", true, Kind::Revision},
                                  {"HomeURL", false, Kind::String}};
const KeywordRule kDeviceRules[] = {{"VendCode", true, Kind::Uint16}, {"VendName", true, Kind::String},
                                    {"ProdType", true, Kind::Uint16}, {"ProdTypeStr", true, Kind::String},
                                    {"ProdCode", true, Kind::Uint16}, {"MajRev", true, Kind::MajorRevision},
                                    {"MinRev", true, Kind::Uint8},    {"ProdName", true, Kind::ShortString},
                                    {"Catalog", false, Kind::String}, {"Icon", false, Kind::String}};

bool valueFits(Kind kind, const QString &v) {
    switch (kind) {
    case Kind::String:
        return isString(v);
    case Kind::ShortString:
        // The two quotes are part of the field, so they are taken off before the length is
        // compared.
        return isString(v) && v.size() - 2 <= 32;
    case Kind::Date:
        // The digits must follow the pattern and also name a real day: "02-30-2026" is refused.
        return QDate::fromString(v, QStringLiteral("MM-dd-yyyy")).isValid();
    case Kind::Time:
        return QTime::fromString(v, QStringLiteral("HH:mm:ss")).isValid();
    case Kind::Revision:
        // Checks the form alone, one to three digits on each side of the dot, with no upper limit
        // on the numbers.
        return QRegularExpression(QStringLiteral("^[0-9]{1,3}\\.[0-9]{1,3}$")).match(v).hasMatch();
    case Kind::Uint8:
        return inRange(v, 0, 0xFF);
    case Kind::Uint16:
        return inRange(v, 0, 0xFFFF);
    case Kind::MajorRevision:
        return inRange(v, 1, 0x7F);
    }
    return false;
}

const QStringList kNetworks = {QStringLiteral("EtherNetIP"), QStringLiteral("DeviceNet"), QStringLiteral("ControlNet"),
                               QStringLiteral("CompoNet"),   QStringLiteral("ModbusTCP"), QStringLiteral("ModbusSL")};

// The largest class 1 connection a standard forward open carries: data, its
// header and the 2-byte sequence count.
constexpr qint64 kMaxConnectionSize = 511;

// Real-time formats of the connection parameters: modeless, zero length, heartbeat, 32-bit header.
qint64 headerBytes(qint64 format) {
    // These 4 bytes count against the connection size. With the 2-byte sequence count, 505 bytes
    // of data remain of 511; the other formats leave 509.
    return format == 4 ? 4 : 0;
}

class Checker {
public:
    // Keeps a reference, not a copy, so the parsed file must live until run has returned.
    explicit Checker(const EdsFile &file) : m_file(file) {}

    QStringList run() {
        // Starts from the parser's findings, so they come ahead of those made here. collect must
        // run before the sections are checked, or each reference to a parameter or assembly would
        // look unknown.
        m_problems = m_file.problems;
        collect();
        order();
        for (const EdsSection &s : m_file.sections)
            section(s);
        for (const char *required : {"File", "Device", "Device Classification"})
            if (!m_file.section(QLatin1String(required)))
                m_problems << QStringLiteral("no [%1] section").arg(QLatin1String(required));
        networkAgrees();
        return m_problems;
    }

private:
    void fail(const EdsEntry &e, const QString &what) {
        m_problems << QStringLiteral("line %1, %2: %3").arg(e.line).arg(e.keyword, what);
    }

    // The parameters and assemblies that entries of any section may name.
    void collect() {
        for (const EdsSection &s : m_file.sections)
            for (const EdsEntry &e : s.entries) {
                const auto param = reference(e.keyword, "Param");
                const auto assem = reference(e.keyword, "Assem");
                // The field count is tested before the fields are read. A shorter parameter stays
                // out of the map, so entries that refer to it are reported as well as the
                // parameter itself.
                if (s.name == QLatin1String("Params") && param && e.fields.size() >= 21)
                    m_params.insert(*param, {number(e.fields[9]), number(e.fields[10]), number(e.fields[11]),
                                             dataType(e.fields[4])});
                // An assembly with an empty size is still entered, without a value, so that it
                // counts as known but has no fixed size to compare with.
                if (s.name == QLatin1String("Assembly") && assem && e.fields.size() >= 3)
                    m_assemblies.insert(*assem, number(e.fields[2]));
            }
    }

    void order() {
        const QStringList first = {QStringLiteral("File"), QStringLiteral("Device")};
        // Only the places that exist are compared; a file with fewer than two sections gets its
        // report from the list of required sections in run.
        for (qsizetype i = 0; i < first.size() && i < m_file.sections.size(); ++i)
            if (m_file.sections[i].name != first[i])
                m_problems
                    << QStringLiteral("section %1 is [%2], not [%3]").arg(i + 1).arg(m_file.sections[i].name, first[i]);
    }

    void section(const EdsSection &s) {
        if (s.name == QLatin1String("File"))
            keywords(s, kFileRules);
        else if (s.name == QLatin1String("Device"))
            keywords(s, kDeviceRules);
        else if (s.name == QLatin1String("Device Classification"))
            classification(s);
        else if (s.name == QLatin1String("Params"))
            params(s);
        else if (s.name == QLatin1String("Assembly"))
            assemblies(s);
        else if (s.name == QLatin1String("Connection Manager"))
            connections(s);
        else if (s.name == QLatin1String("Port"))
            ports(s);
        else if (s.name == QLatin1String("IO_Info"))
            ioInfo(s);
        else
            m_problems << QStringLiteral("unknown section [%1]").arg(s.name);
    }

    // Taking the table by reference to an array lets the compiler supply its length, so a rule can
    // be added without a count to keep up.
    template <std::size_t N> void keywords(const EdsSection &s, const KeywordRule (&rules)[N]) {
        for (const EdsEntry &e : s.entries) {
            const KeywordRule *rule = nullptr;
            for (const KeywordRule &r : rules)
                if (e.keyword == QLatin1String(r.keyword))
                    rule = &r;
            if (!rule)
                fail(e, QStringLiteral("not a keyword of [%1]").arg(s.name));
            else if (e.fields.size() != 1 || !valueFits(rule->kind, e.fields[0]))
                fail(e, QStringLiteral("value \"%1\" does not fit").arg(e.fields.join(QLatin1Char(','))));
        }
        // Runs over the rules rather than the entries, since a keyword that is absent has no
        // entry, and so no line, to report.
        for (const KeywordRule &r : rules)
            if (r.required && !s.entry(QLatin1String(r.keyword)))
                m_problems << QStringLiteral("[%1] lacks %2").arg(s.name, QLatin1String(r.keyword));
    }

    // Entries named prefix1, prefix2, ... without a gap.
    void numbered(const EdsSection &s, const char *prefix) {
        int expected = 1;
        for (const EdsEntry &e : s.entries)
            if (const auto n = reference(e.keyword, prefix)) {
                if (*n != expected)
                    fail(e, QStringLiteral("numbered %1 where %2 follows").arg(*n).arg(expected));
                // Counting goes on from the number found, so one gap gives one report: in 1, 3, 4
                // only the 3 is named. As references start at 1, expected is still 1 afterwards
                // only if there was no such entry.
                expected = *n + 1;
            }
        if (expected == 1)
            m_problems << QStringLiteral("[%1] has no %2 entry").arg(s.name, QLatin1String(prefix));
    }

    void classification(const EdsSection &s) {
        numbered(s, "Class");
        for (const EdsEntry &e : s.entries) {
            if (!reference(e.keyword, "Class"))
                fail(e, QStringLiteral("not a keyword of [Device Classification]"));
            else if (e.fields.size() != 1 || !kNetworks.contains(e.fields[0]))
                fail(e, QStringLiteral("\"%1\" is not a network").arg(e.fields.join(QLatin1Char(','))));
        }
    }

    void networkAgrees() {
        // The whole list of fields is compared, so an entry with a second field doesn't count,
        // even if the first one names the network.
        const auto classifiedAs = [&](const char *network) {
            const EdsSection *s = m_file.section(QStringLiteral("Device Classification"));
            if (s)
                for (const EdsEntry &e : s->entries)
                    if (e.fields == QStringList{QLatin1String(network)})
                        return true;
            return false;
        };
        if (m_file.section(QStringLiteral("Connection Manager")) && !classifiedAs("EtherNetIP"))
            m_problems << QStringLiteral("connections without the EtherNetIP classification");
        if (m_file.section(QStringLiteral("IO_Info")) && !classifiedAs("DeviceNet"))
            m_problems << QStringLiteral("I/O information without the DeviceNet classification");
    }

    // ---- [Params]

    struct Limits {
        // A limit has no value when its field is empty or no number, and type is null for an
        // unknown code; direction tests for both before it uses them.
        std::optional<qint64> min, max, value;
        const DataType *type = nullptr;
    };

    const DataType *dataType(const QString &field) const {
        const auto code = number(field);
        for (const DataType &t : kDataTypes)
            if (code && quint32(*code) == t.code)
                return &t;
        return nullptr;
    }

    void params(const EdsSection &s) {
        for (const EdsEntry &e : s.entries) {
            if (reference(e.keyword, "Param"))
                param(e);
            else if (!reference(e.keyword, "Enum"))
                fail(e, QStringLiteral("not a keyword of [Params]"));
        }
        // A second pass, so the faults of the parameters come before those of the enumerations,
        // wherever the Enum entries stand.
        for (const EdsEntry &e : s.entries)
            if (const auto n = reference(e.keyword, "Enum"))
                enumeration(e, *n);
    }

    void param(const EdsEntry &e) {
        const QStringList &f = e.fields;
        // The first 21 fields must be present, even if some are empty, and up to three strings may
        // follow. The early return guards the fixed indexes below, which go up to 20.
        if (f.size() < 21 || f.size() > 24) {
            fail(e, QStringLiteral("%1 fields, not 21 to 24").arg(f.size()));
            return;
        }
        if (f[0] != QLatin1String("0"))
            fail(e, QStringLiteral("the first field is reserved and 0"));
        // Size and path may both be empty, but not one alone. The size counts bytes, so "20 04 24
        // 64 30 03" needs 6.
        if (!(f[1].isEmpty() && f[2].isEmpty())) {
            const auto bytes = pathBytes(f[2]);
            if (!bytes || !inRange(f[1], 1, 0xFF) || *number(f[1]) != bytes->size())
                fail(e, QStringLiteral("link path size %1 does not match the path %2").arg(f[1], f[2]));
        }
        if (!inRange(f[3], 0, 0xFFFF))
            fail(e, QStringLiteral("descriptor %1 is not a WORD").arg(f[3]));
        const DataType *type = dataType(f[4]);
        if (!type)
            fail(e, QStringLiteral("data type %1 is not one a tool knows").arg(f[4]));
        else if (!inRange(f[5], type->size, type->size))
            fail(e, QStringLiteral("data size %1 for a type of %2 bytes").arg(f[5]).arg(type->size));
        // Indexes start at 0 and the messages count from 1, so f[6] is reported as field 7.
        for (int i : {6, 7, 8})
            if (!isString(f[i]))
                fail(e, QStringLiteral("field %1 is not a string").arg(i + 1));
        if (type)
            limits(e, *type);
        for (int i = 12; i < 16; ++i)
            if (!f[i].isEmpty() && !number(f[i]))
                fail(e, QStringLiteral("scaling field %1 is not a number").arg(i + 1));
        // Text that is no Param reference becomes 0, which no parameter can have, so it is
        // reported like a link to a missing one.
        for (int i = 16; i < 20; ++i)
            if (!f[i].isEmpty() && !m_params.contains(reference(f[i], "Param").value_or(0)))
                fail(e, QStringLiteral("scaling link %1 is no parameter of this file").arg(f[i]));
        if (!f[20].isEmpty() && !inRange(f[20], 0, 0xFF))
            fail(e, QStringLiteral("decimal places %1 is not a USINT").arg(f[20]));
        for (qsizetype i = 21; i < f.size(); ++i)
            if (!f[i].isEmpty() && !isString(f[i]))
                fail(e, QStringLiteral("field %1 is not a string").arg(i + 1));
    }

    void limits(const EdsEntry &e, const DataType &type) {
        const qint64 bits = 8 * type.size;
        // A signed type of 1 byte gives -128 to 127, an unsigned one of 2 bytes 0 to 65535. The
        // shifts are done in 64 bits because 1 << 32, needed for a 4-byte type, doesn't fit in 32.
        const qint64 low = type.isSigned ? -(qint64(1) << (bits - 1)) : 0;
        const qint64 high = type.isSigned ? (qint64(1) << (bits - 1)) - 1 : (qint64(1) << bits) - 1;
        const QStringList names = {QStringLiteral("minimum"), QStringLiteral("maximum"), QStringLiteral("default")};
        for (int i = 0; i < 3; ++i)
            if (!e.fields[9 + i].isEmpty() && !inRange(e.fields[9 + i], low, high))
                fail(e, QStringLiteral("%1 %2 outside the data type").arg(names[i], e.fields[9 + i]));
        // Read as optional values, so an empty or unreadable limit simply drops out of the
        // comparisons; the loop above has already reported an unreadable one.
        const auto min = number(e.fields[9]), max = number(e.fields[10]), value = number(e.fields[11]);
        if (min && max && *min > *max)
            fail(e, QStringLiteral("minimum above maximum"));
        if (value && ((min && *value < *min) || (max && *value > *max)))
            fail(e, QStringLiteral("default %1 outside %2 to %3").arg(*value).arg(e.fields[9], e.fields[10]));
    }

    void enumeration(const EdsEntry &e, int n) {
        // The tie is by number: Enum4 lists the values of Param4.
        if (!m_params.contains(n))
            fail(e, QStringLiteral("enumerates Param%1, which does not exist").arg(n));
        if (e.fields.size() < 2 || e.fields.size() % 2 != 0) {
            fail(e, QStringLiteral("not pairs of a value and its text"));
            return;
        }
        for (qsizetype i = 0; i < e.fields.size(); i += 2)
            if (!number(e.fields[i]) || !isString(e.fields[i + 1]))
                fail(e, QStringLiteral("pair %1 is not a value and its text").arg(i / 2 + 1));
    }

    // ---- [Assembly]

    void objectKeywords(const EdsSection &s, const EdsEntry &e, qint64 classCode) {
        if (e.keyword == QLatin1String("Object_Name")) {
            if (e.fields.size() != 1 || !isString(e.fields[0]))
                fail(e, QStringLiteral("not a string"));
        } else if (e.keyword == QLatin1String("Object_Class_Code")) {
            // An optional without a value equals no number, so a field that can't be read fails
            // this test as a wrong code does.
            if (e.fields.size() != 1 || number(e.fields[0]) != classCode)
                fail(e, QStringLiteral("not the class code 0x%1 of [%2]")
                            .arg(classCode, 2, 16, QLatin1Char('0'))
                            .arg(s.name));
        } else {
            fail(e, QStringLiteral("not a keyword of [%1]").arg(s.name));
        }
    }

    void assemblies(const EdsSection &s) {
        for (const EdsEntry &e : s.entries)
            if (!reference(e.keyword, "Assem"))
                objectKeywords(s, e, 0x04);
            else
                assembly(e, *reference(e.keyword, "Assem"));
    }

    void assembly(const EdsEntry &e, int n) {
        const QStringList &f = e.fields;
        // Six fixed fields, then two for each member, so the count is always even and f[i + 1] in
        // the loop below exists.
        if (f.size() < 6 || f.size() % 2 != 0) {
            fail(e, QStringLiteral("%1 fields: six, then pairs of member size and member").arg(f.size()));
            return;
        }
        if (!isString(f[0]))
            fail(e, QStringLiteral("the name is not a string"));
        const auto path = logicalPath(f[1]);
        // Entry number and instance must agree: Assem100 needs "20 04 24 64 30 03", as 0x64 is
        // 100. Connection points belong in the path of a connection, not here.
        if (!path || path->classId != 0x04 || path->instance != n || path->attribute != 3 || !path->points.isEmpty())
            fail(e, QStringLiteral("path %1 is not the data of assembly instance %2").arg(f[1]).arg(n));
        if (!f[2].isEmpty() && !inRange(f[2], 0, 0xFFFF))
            fail(e, QStringLiteral("size %1 is not a UINT").arg(f[2]));
        if (!inRange(f[3], 0, 0xFFFF))
            fail(e, QStringLiteral("descriptor %1 is not a WORD").arg(f[3]));
        if (!f[4].isEmpty() || !f[5].isEmpty())
            fail(e, QStringLiteral("fields 5 and 6 are reserved and empty"));
        qint64 bits = 0;
        for (qsizetype i = 6; i < f.size(); i += 2) {
            // A size that can't be read adds 0 bits and gets its own report in the next test.
            bits += number(f[i]).value_or(0);
            if (!inRange(f[i], 1, 0xFFFF))
                fail(e, QStringLiteral("member size %1 is not a number of bits").arg(f[i]));
            if (!f[i + 1].isEmpty() && !m_params.contains(reference(f[i + 1], "Param").value_or(0)))
                fail(e, QStringLiteral("member %1 is no parameter of this file").arg(f[i + 1]));
        }
        // Members are measured in bits and the assembly in bytes: 10 bytes need members of 80 bits
        // in total. An assembly that lists no members or gives no size is left out.
        if (f.size() > 6 && number(f[2]) && bits != 8 * *number(f[2]))
            fail(e, QStringLiteral("members of %1 bits in an assembly of %2 bytes").arg(bits).arg(f[2]));
    }

    // ---- [Connection Manager]

    void connections(const EdsSection &s) {
        numbered(s, "Connection");
        for (const EdsEntry &e : s.entries)
            if (!reference(e.keyword, "Connection"))
                objectKeywords(s, e, 0x06);
            else
                connection(e);
    }

    // One direction's RPI, size and format; the assembly its format names, if any.
    std::optional<int> direction(const EdsEntry &e, const QStringList &f, int at, const QString &name, qint64 header,
                                 bool heartbeat) {
        const QString &rpi = f[at], &size = f[at + 1], &format = f[at + 2];
        // The interval is given either directly, where 0 is refused, or through a parameter of
        // this file.
        const auto rpiParam = reference(rpi, "Param");
        if (!(rpiParam ? m_params.contains(*rpiParam) : inRange(rpi, 1, 0xFFFFFFFF)))
            fail(e, QStringLiteral("%1 RPI %2 is neither an interval nor a parameter").arg(name, rpi));
        const auto assem = reference(format, "Assem");
        // The format may be empty, or name an assembly or a parameter of this file; an Assem
        // reference yields no Param number, so it can't pass by the second test.
        if (!format.isEmpty() && !(assem && m_assemblies.contains(*assem)) &&
            !m_params.contains(reference(format, "Param").value_or(0)))
            fail(e, QStringLiteral("%1 format %2 is no entry of this file").arg(name, format));
        // The size of the format's assembly; -1 when it has none or a variable one.
        const qint64 fixed = assem ? m_assemblies.value(*assem).value_or(-1) : -1;
        if (heartbeat && (size != QLatin1String("0") || !format.isEmpty()))
            fail(e, QStringLiteral("%1 is a heartbeat: size 0, no format").arg(name));
        if (const auto sizeParam = reference(size, "Param")) {
            // An unknown parameter gives an empty Limits here, so its presence is tested before
            // the bounds are.
            const Limits l = m_params.value(*sizeParam);
            if (!m_params.contains(*sizeParam))
                fail(e, QStringLiteral("%1 size %2 is no parameter of this file").arg(name, size));
            else if (!l.type || l.type->isSigned || !l.min || !l.max || *l.min < 0 ||
                     *l.max + header + 2 > kMaxConnectionSize || (fixed >= 0 && *l.max > fixed))
                fail(e, QStringLiteral("%1 size %2 is not bounded by what the connection carries").arg(name, size));
        } else if (size.isEmpty()) {
            // With the size left out it has to come from the format, which therefore must be an
            // assembly of known size.
            if (fixed < 0)
                fail(e, QStringLiteral("%1 has neither a size nor a format of fixed size").arg(name));
        } else if (!inRange(size, 0, kMaxConnectionSize - header - 2) || (fixed >= 0 && *number(size) != fixed)) {
            fail(e, QStringLiteral("%1 size %2 does not fit the connection or its format").arg(name, size));
        }
        return assem;
    }

    void connection(const EdsEntry &e) {
        const QStringList &f = e.fields;
        // The later code uses fixed positions: two words of flags, three fields for each
        // direction, two pairs of configuration size and format, then name, help and path.
        if (f.size() != 15) {
            fail(e, QStringLiteral("%1 fields, not 15").arg(f.size()));
            return;
        }
        const auto transport = number(f[0]), parameters = number(f[1]);
        if (!transport || !inRange(f[0], 0, 0xFFFFFFFF) || !parameters || !inRange(f[1], 0, 0xFFFFFFFF)) {
            fail(e, QStringLiteral("trigger and transport, and connection parameters, are DWORDs"));
            return;
        }
        // Of these four bits exactly one may be set: 1, 2, 4 and 8 pass, while 3 would claim two
        // types at once and 0 none.
        const qint64 application = (*transport >> 24) & 0xF;
        if ((*transport & 0xFFFF) == 0 || ((*transport >> 16) & 0x7) == 0 ||
            !(application == 1 || application == 2 || application == 4 || application == 8))
            fail(e, QStringLiteral("trigger and transport %1 name no class, trigger or single type").arg(f[0]));
        // The format of each direction sits in its own four bits. In 0x44640405 they are 4 for
        // O->T, which costs a 4-byte header, and 0 for T->O.
        const qint64 outFormat = (*parameters >> 8) & 0xF, inFormat = (*parameters >> 12) & 0xF;
        if ((*parameters & 0x3) == 0 || (*parameters & 0xC) == 0 || ((*parameters >> 16) & 0xF) == 0 ||
            ((*parameters >> 20) & 0xF) == 0 || outFormat == 2 || outFormat > 4 || inFormat == 2 || inFormat > 4)
            fail(e, QStringLiteral("connection parameters %1 name no size, format or type").arg(f[1]));
        const bool outHeartbeat = outFormat == 1 || outFormat == 3;
        if ((application == 1 || application == 2) && !outHeartbeat)
            fail(e, QStringLiteral("a listen or input only connection sends a heartbeat"));
        const auto consumed = direction(e, f, 2, QStringLiteral("O->T"), headerBytes(outFormat), outHeartbeat);
        const auto produced =
            direction(e, f, 5, QStringLiteral("T->O"), headerBytes(inFormat), inFormat == 1 || inFormat == 3);
        // The first pair is only checked; the assembly compared with the path below comes from the
        // second pair.
        configuration(e, f[8], f[9]);
        const auto config = configuration(e, f[10], f[11]);
        // The quotes count towards the length, so fewer than 3 characters means an empty name. The
        // help may be empty.
        if (!isString(f[12]) || f[12].size() < 3 || !isString(f[13]))
            fail(e, QStringLiteral("the name and the help are strings, the name not empty"));
        // The first connection point must be the O->T assembly and the second the T->O one. "20 04
        // 24 97 2C 96 2C 64" names 150 and 100, with instance 151 for the configuration. Without a
        // configuration format, an instance in the path still has to be an assembly of this file.
        const auto path = logicalPath(f[14]);
        if (!path || path->classId != 0x04 || path->points.size() != 2 || path->attribute >= 0)
            fail(e, QStringLiteral("path %1 is not an assembly's two connection points").arg(f[14]));
        else if ((consumed && path->points[0] != *consumed) || (produced && path->points[1] != *produced) ||
                 (config && path->instance != *config) ||
                 (!config && path->instance >= 0 && !m_assemblies.contains(path->instance)))
            fail(e, QStringLiteral("path %1 names other assemblies than the formats").arg(f[14]));
    }

    std::optional<int> configuration(const EdsEntry &e, const QString &size, const QString &format) {
        const auto assem = reference(format, "Assem");
        if (!format.isEmpty() && !(assem && m_assemblies.contains(*assem)))
            fail(e, QStringLiteral("configuration format %1 is no assembly of this file").arg(format));
        // Empty, a number or a known parameter will do; the size isn't compared with that of the
        // assembly.
        if (!size.isEmpty() && !inRange(size, 0, 0xFFFF) && !m_params.contains(reference(size, "Param").value_or(0)))
            fail(e, QStringLiteral("configuration size %1 is neither a number nor a parameter").arg(size));
        return assem;
    }

    // ---- [Port], [IO_Info]

    void ports(const EdsSection &s) {
        for (const EdsEntry &e : s.entries) {
            const QStringList &f = e.fields;
            if (!reference(e.keyword, "Port"))
                fail(e, QStringLiteral("not a keyword of [Port]"));
            else if (f.size() < 4 || !QStringList{QStringLiteral("TCP"), QStringLiteral("DeviceNet")}.contains(f[0]) ||
                     !isString(f[1]) || !pathBytes(f[2]) || !inRange(f[3], 1, 0xFFFF))
                fail(e, QStringLiteral("not a port type, name, path and number"));
        }
    }

    void ioInfo(const EdsSection &s) {
        for (const EdsEntry &e : s.entries) {
            if (reference(e.keyword, "Input") || reference(e.keyword, "Output"))
                ioEntry(e);
            else if (e.keyword == QLatin1String("Default")) {
                if (e.fields.size() != 1 || !inRange(e.fields[0], 1, 0xFFFF))
                    fail(e, QStringLiteral("not a WORD of connection types"));
            } else if (e.keyword == QLatin1String("PollInfo"))
                pollInfo(s, e);
            else
                fail(e, QStringLiteral("not a keyword of [IO_Info]"));
        }
    }

    void pollInfo(const EdsSection &s, const EdsEntry &e) {
        if (e.fields.size() != 3 || !inRange(e.fields[0], 1, 0xFFFF)) {
            fail(e, QStringLiteral("not a type mask and the default input and output"));
            return;
        }
        // The fields hold bare numbers that are joined to the keyword: a second field of 1 asks
        // for Input1 and a third of 1 for Output1 in this same section.
        if (!s.entry(QStringLiteral("Input") + e.fields[1]) || !s.entry(QStringLiteral("Output") + e.fields[2]))
            fail(e, QStringLiteral("names an input or output this file lacks"));
    }

    void ioEntry(const EdsEntry &e) {
        const QStringList &f = e.fields;
        if (f.size() != 7) {
            fail(e, QStringLiteral("%1 fields, not 7").arg(f.size()));
            return;
        }
        if (!inRange(f[0], 0, 0xFFFF) || !inRange(f[1], 0, 7) || !inRange(f[2], 1, 0xF) || !isString(f[3]) ||
            !isString(f[6]))
            fail(e, QStringLiteral("not a size, bits used, type mask, name and help"));
        // Read twice: as plain bytes to compare with the length in the field before it, and as
        // segments to see that it leads to attribute 3 of an assembly instance.
        const auto bytes = pathBytes(f[5]);
        const auto path = logicalPath(f[5]);
        if (!bytes || number(f[4]) != bytes->size())
            fail(e, QStringLiteral("path size %1 does not match the path %2").arg(f[4], f[5]));
        else if (!path || path->classId != 0x04 || path->instance < 1 || path->attribute != 3)
            fail(e, QStringLiteral("path %1 names no assembly's data").arg(f[5]));
    }

    const EdsFile &m_file;
    QStringList m_problems;
    // Both maps are filled by collect alone and only read afterwards. A key that is present means
    // the entry exists, even if its values are missing.
    QMap<int, Limits> m_params;
    QMap<int, std::optional<qint64>> m_assemblies;
};

QStringList byteProblems(const QByteArray &bytes) {
    QStringList problems;
    // Empty input is caught here too, since it doesn't end in CR LF.
    if (!bytes.endsWith("\r\n"))
        problems << QStringLiteral("the last line is not ended by CR LF");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // The cast makes bytes from 0x80 up compare as large numbers even where char is signed.
        // Tab, carriage return and line feed are the control characters let through.
        if (quint8(c) >= 0x80 || (quint8(c) < 0x20 && c != '\r' && c != '\n' && c != '\t'))
            problems << QStringLiteral("byte %1 is not printable ASCII").arg(i);
        else if ((c == '\n' && (i == 0 || bytes[i - 1] != '\r')) ||
                 (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            problems << QStringLiteral("byte %1: a line end other than CR LF").arg(i);
    }
    return problems;
}

} // namespace

// Returns whatever could be read, even from a broken file; the faults met on the way are in its
// problems list.
EdsFile parseEds(const QByteArray &bytes) {
    return Parser(bytes).run();
}

// The parsed file is held in a local variable that outlives the Checker, which refers to it. Byte
// faults come first in the result, then those of the parser, then those of the rules.
QStringList edsProblems(const QByteArray &bytes) {
    const EdsFile file = parseEds(bytes);
    return byteProblems(bytes) + Checker(file).run();
}
