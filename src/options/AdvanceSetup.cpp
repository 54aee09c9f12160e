#include "options/AdvanceSetup.h"

#include "base/CqError.h"
#include "base/UComon.h"
#include "base/XmlLimits.h"
#include "comm/ParGenDocument.h"
#include "options/AdvanceCommands.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace AdvanceSetup {

namespace {

const char *const kAttributes[] = {"Slave_ID", "Type", "Address", "NPoint", "Mnemonic"};

// "Read; Slave ID = 1; Type = ...; " with the labels of the entry's kind.
QString describe(const QDomElement &entry, int kindText, int firstLabel, const UComon &texts) {
    QString d = texts.T(kindText) + QStringLiteral("; ");
    for (int i = 0; i < 5; ++i)
        d += texts.T(firstLabel + i) + QStringLiteral(" = ") + entry.attribute(QLatin1String(kAttributes[i])) +
             QStringLiteral("; ");
    return d;
}

void addEntries(const QDomNode &list, int kindText, int firstLabel, const UComon &texts, QStringList &out) {
    for (QDomElement e = list.firstChildElement(); !e.isNull() && out.size() < AdvanceCommands::Polls;
         e = e.nextSiblingElement())
        out.append(describe(e, kindText, firstLabel, texts));
}

} // namespace

QString converterAddress(const QString &parGenPath) {
    const char *const keys[] = {"PROFINET_IP1", "PROFINET_IP2", "PROFINET_IP3", "PROFINET_IP4"};
    const char *const defaults[] = {"192", "168", "0", "5"};
    const std::optional<ParGenDocument> doc = ParGenDocument::load(parGenPath);
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        const std::optional<QString> part = doc ? doc->key(QLatin1String(keys[i])) : std::nullopt;
        parts.append(part.value_or(QLatin1String(defaults[i])));
    }
    return parts.join(QLatin1Char('.'));
}

QStringList pollDescriptions(const QString &setAccessPath, const UComon &texts) {
    if (!QFileInfo::exists(setAccessPath))
        return {};
    QFile file(setAccessPath);
    if (!file.open(QIODevice::ReadOnly))
        throw CqError(QStringLiteral("Cannot read the file \"%1\": %2")
                          .arg(QDir::toNativeSeparators(setAccessPath), file.errorString()));
    return pollDescriptions(XmlLimits::readBounded(file, XmlLimits::MaxEditorFileBytes), setAccessPath, texts);
}

QStringList pollDescriptions(const QByteArray &bytes, const QString &nameForMessages, const UComon &texts) {
    // The same bound as the editor that writes this file.
    if (const auto why = XmlLimits::refusal(bytes, XmlLimits::MaxEditorFileBytes))
        throw CqError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(nameForMessages), *why));
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(bytes, &message, &line, &column))
        throw CqError(QStringLiteral("%1: %2 (line %3, column %4)")
                          .arg(QDir::toNativeSeparators(nameForMessages), message)
                          .arg(line)
                          .arg(column));
    const QDomNode root = doc.firstChild();
    QStringList out;
    addEntries(root.firstChildElement(QStringLiteral("Modbus_Read")), 1235, 1241, texts, out);
    addEntries(root.firstChildElement(QStringLiteral("Modbus_Write")), 1236, 1246, texts, out);
    return out;
}

} // namespace AdvanceSetup
