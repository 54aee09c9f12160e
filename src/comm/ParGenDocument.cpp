#include "comm/ParGenDocument.h"

#include "base/CqError.h"
#include "base/ParGenNames.h"
#include "base/XmlLimits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ParGenDocument ParGenDocument::parse(const QByteArray &bytes) {
    if (const auto why = XmlLimits::refusal(bytes, XmlLimits::MaxSmallFileBytes))
        throw CqError(*why);
    ParGenDocument result;
    QString message;
    int line = 0;
    int column = 0;
    if (!XmlLimits::setContentKeepingBlanks(result.m_doc, bytes, &message, &line, &column))
        throw CqError(QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column));
    return result;
}

std::optional<ParGenDocument> ParGenDocument::load(const QString &path) {
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CqError(
            QStringLiteral("Cannot read the file \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = XmlLimits::readBounded(file, XmlLimits::MaxSmallFileBytes);
    // Stays outside the try block because it is handed the path itself; the catch below would add
    // the path again.
    XmlLimits::refuseDocumentType(bytes, QDir::toNativeSeparators(path));
    try {
        return parse(bytes);
    } catch (const CqError &e) {
        throw CqError(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), e.message()));
    }
}

std::optional<QString> ParGenDocument::key(const QString &name) const {
    // A comment ahead of the root element would be the first node, and every key would then count
    // as missing.
    const QDomNode root = m_doc.firstChild();
    if (!root.isElement())
        return std::nullopt;
    const QDomElement element = root.firstChildElement(name);
    if (element.isNull())
        return std::nullopt;
    const QDomNodeList children = element.childNodes();
    // An empty element is present with an empty text, so a caller's value_or keeps it empty
    // instead of using the default.
    if (children.isEmpty())
        return QString();
    if (children.size() == 1 && children.at(0).isText())
        return children.at(0).nodeValue();
    return std::nullopt;
}

QString ParGenDocument::notParGenRoot() {
    return QStringLiteral("the file does not begin with its Par_Gen element (a declaration or a comment stands "
                          "first), so every value would be read as its default");
}

bool ParGenDocument::rootIsParGen() const {
    const QDomNode root = m_doc.firstChild();
    return root.isElement() && root.nodeName() == QLatin1String(ParGenNames::Root);
}
