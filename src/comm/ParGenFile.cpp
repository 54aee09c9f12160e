#include "comm/ParGenFile.h"

#include "base/CqError.h"
#include "base/ParGenNames.h"
#include "base/ReadBack.h"
#include "base/SaveFile.h"
#include "base/UComon.h"
#include "base/XmlLimits.h"
#include "comm/ParGenSettings.h"

#include <QDomDocument>

QByteArray ParGenFile::toBytes(const ParGenSettings &settings) {
    QDomDocument doc;
    QDomElement root = doc.createElement(QLatin1String(ParGenNames::Root));
    doc.appendChild(root);
    doc.appendChild(doc.createComment(QStringLiteral("SW_VERSION = ") + UComon::SW_Version));
    const QStringList texts = settings.texts();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // Gateway octets are stored as typed while the gateway is unused, so anything may arrive here.
        if (!XmlLimits::isXmlText(texts.at(i)))
            throw CqError(QStringLiteral("The value of %1 holds a control character that the file cannot hold")
                              .arg(QLatin1String(ParGenElements[i])));
        QDomElement element = doc.createElement(QLatin1String(ParGenElements[i]));
        element.appendChild(doc.createTextNode(texts.at(i)));
        root.appendChild(element);
    }
    const QByteArray bytes = doc.toByteArray(-1);
    return readableOrThrow(bytes, XmlLimits::MaxSmallFileBytes, QStringLiteral("ParGen.xml"));
}

void ParGenFile::write(const QString &path, const ParGenSettings &settings) {
    writeFileAtomically(path, toBytes(settings));
}

void ParGenFile::write(QIODevice &device, const ParGenSettings &settings, const QString &nameForMessage) {
    writeAll(device, toBytes(settings), nameForMessage);
}
