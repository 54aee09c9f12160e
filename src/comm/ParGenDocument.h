#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <optional>

// A parsed communication parameter file, read key by key.
class ParGenDocument {
public:
    // Throws CqError with the parser's own message when the bytes are not well-formed
    // XML, or with the reason when they lie beyond the bounds of XmlLimits.
    static ParGenDocument parse(const QByteArray &bytes);
    // Nothing when no file exists at path; throws CqError when it exists but
    // cannot be read or is not well-formed.
    static std::optional<ParGenDocument> load(const QString &path);

    // The text of the first child element of the root with exactly this name;
    // nothing when it is missing or holds anything but a single text. The root
    // is the document's first top-level node, whatever it is.
    std::optional<QString> key(const QString &name) const;

    // Whether the first top-level node is the Par_Gen element. When it is not,
    // every key reads as missing: a file an editor saved with a declaration or a
    // comment first gives the defaults, which a check must not pass unseen.
    bool rootIsParGen() const;
    // The verdict on a file whose first node is not its Par_Gen element, the
    // same for the check and for every writer that refuses it.
    static QString notParGenRoot();

private:
    QDomDocument m_doc;
};
