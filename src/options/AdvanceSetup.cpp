/*
 * Reads two configuration files to prepare a window: the parameter file gives the converter's
 * address, the access file gives one line of text per poll. Missing data falls back to defaults or
 * an empty list, while unreadable files end in an exception. The poll number of a description is
 * just its position in the result, so the order in which entries are added matters.
 */
#include "options/AdvanceSetup.h"

#include "base/CqError.h"
#include "base/UComon.h"
#include "base/XmlLimits.h"
#include "comm/ParGenDocument.h"
#include "editors/EditorReader.h"
#include "editors/ModbusAccess.h"
#include "options/AdvanceCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AdvanceSetup {

namespace {

// The five attributes a description names, in its order, as the Set Access editor declares them.
const char *const kAttributes[] = {ModbusAccess::Attribute::SlaveId, ModbusAccess::Attribute::Type,
                                   ModbusAccess::Attribute::Address, ModbusAccess::Attribute::NPoint,
                                   ModbusAccess::Attribute::Mnemonic};

// "Read; Slave ID = 1; Type = ...; " with the labels of the entry's kind.
QString describe(const AttributeRow &entry, int kindText, int firstLabel, const UComon &texts) {
    // The five labels have consecutive text numbers in the order of kAttributes: from 1241 for
    // read entries, that is 1241 to 1245, and from 1246 for write entries.
    QString d = texts.T(kindText) + QStringLiteral("; ");
    for (int i = 0; i < 5; ++i)
        d += texts.T(firstLabel + i) + QStringLiteral(" = ") + entry.value(QLatin1String(kAttributes[i])) +
             QStringLiteral("; ");
    return d;
}

void addEntries(const LenientSection &list, int kindText, int firstLabel, const UComon &texts, QStringList &out) {
    for (const AttributeRow &row : list.rows) {
        // The limit counts the shared output list, not this section: after 1000 read entries, 24
        // write entries still fit.
        if (out.size() >= AdvanceCommands::Polls)
            return;
        out.append(describe(row, kindText, firstLabel, texts));
    }
}

} // namespace

QString converterAddress(const QString &parGenPath) {
    const char *const keys[] = {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4"};
    const QStringList defaults = DefaultAddress.split(QLatin1Char('.'));
    const std::optional<ParGenDocument> doc = ParGenDocument::load(parGenPath);
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        // Each part falls back on its own. If the file gives just PROFINET_IP4 as 20, the result
        // is 192.168.0.20.
        const std::optional<QString> part = doc ? doc->key(QLatin1String(keys[i])) : std::nullopt;
        parts.append(part.value_or(defaults.at(i)));
    }
    return parts.join(QLatin1Char('.'));
}

QStringList pollDescriptions(const QString &setAccessPath, const UComon &texts) {
    // A missing file is a normal case with no descriptions; one that exists but cannot be opened
    // is an error.
    if (!QFileInfo::exists(setAccessPath))
        return {};
    QFile file(setAccessPath);
    if (!file.open(QIODevice::ReadOnly))
        throw CqError(QStringLiteral("Cannot read the file \"%1\": %2")
                          .arg(QDir::toNativeSeparators(setAccessPath), file.errorString()));
    return pollDescriptions(XmlLimits::readBounded(file, XmlLimits::MaxEditorFileBytes), setAccessPath, texts);
}

QStringList pollDescriptions(const QByteArray &bytes, const QString &nameForMessages, const UComon &texts) {
    // Read through the Set Access editor's own format, so its names exist once.
    const QList<LenientSection> tables =
        readLenient(ModbusAccess::format(ModbusAccess::Variant::SetAccess), bytes, nameForMessages);
    QStringList out;
    // Read entries must go in before write entries, since they take the lower poll numbers. The
    // table positions 0 and 1 depend on the section order of the Set Access format.
    addEntries(tables.at(0), 1235, 1241, texts, out);
    addEntries(tables.at(1), 1236, 1246, texts, out);
    return out;
}

} // namespace AdvanceSetup
