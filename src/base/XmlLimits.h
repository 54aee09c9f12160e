#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

class QDomDocument;
class QIODevice;
class QXmlStreamReader;

// Bounds on the XML files the program reads. Every file it writes is small and
// at most three elements deep, so a file far beyond that is damaged or not one
// of ours. Qt's DOM needs time that grows with the square of the nesting depth
// (100,000 levels take minutes, some 150,000 overflow the stack) and about a
// second per megabyte of dense markup, so such files are refused before parsing.
namespace XmlLimits {

constexpr int MaxDepth = 32;
// The widest row of any format carries 16 attributes. Qt's XML reader checks
// each attribute against all before it, so 20,000 on one element take seconds
// and 200,000 minutes; a plain byte scan refuses such an element first.
constexpr int MaxAttributes = 64;
// Settings file and parameter file: under 1 KB as the program writes them.
constexpr qint64 MaxSmallFileBytes = 64 * 1024;
// Editor files: 1024 rows of a dozen attributes come to some 200 KB.
constexpr qint64 MaxEditorFileBytes = 2 * 1024 * 1024;

// True when bytes declare a document type before their root element. None of
// the program's formats has one, and a declaration gets past every other bound:
// an internal entity of a few KB referenced a million times expands to
// gigabytes, and attribute-list declarations cost the reader time that grows
// with their square. Decoded as Qt's reader decodes them (byte-order mark, the
// encoding of the first "<", the XML declaration's encoding through the same
// decoder the reader takes), so neither UTF-16 nor any encoding the reader
// knows hides it; one linear pass over the decoded text.
bool declaresDocumentType(const QByteArray &bytes);
// "<file> contains a document type declaration, which this file never has".
QString documentTypeRefusal(const QString &file);
// Throws CqError with documentTypeRefusal(file) when bytes declare a document
// type: every reader calls this before parsing, with the name it shows.
void refuseDocumentType(const QByteArray &bytes, const QString &file);

// Why bytes must not reach an XML reader (larger than maxBytes, an XML
// declaration naming an encoding outside the few the program reads or one that
// cannot be read, a document type declaration, an element with more than
// MaxAttributes attributes, or elements nested deeper than MaxDepth), or
// nothing. Says nothing about well-formedness. The encodings read are those Qt
// decodes itself, UTF-8, UTF-16, UTF-32 and ISO-8859-1: the reader would also
// take EBCDIC, UTF-7 and hundreds more where Qt links ICU, and none of them on
// Windows, where it does not.
std::optional<QString> refusal(const QByteArray &bytes, qint64 maxBytes);

// The same without the nesting depth, for a streaming reader that counts the
// depth itself with tooDeep(): it then parses the bytes once, not twice.
std::optional<QString> refusalBeforeStreaming(const QByteArray &bytes, qint64 maxBytes);
// Why a reader standing on a start element at depth (the root is 1) must stop, or nothing.
std::optional<QString> tooDeep(const QXmlStreamReader &xml, int depth);

// Reads at most maxBytes + 1 bytes: enough for refusal() to see that a file is
// too large without ever holding a huge one in memory.
QByteArray readBounded(QIODevice &device, qint64 maxBytes);

// True when every character of text can stand in an XML 1.0 document; control
// characters other than tab, line feed and carriage return cannot, not even
// as character references.
bool isXmlText(QStringView text);

// Fills doc from bytes as QDomDocument::setContent does (no namespace
// processing), except that element text made only of blanks, plain or as a
// CDATA section, is kept: Qt's own parser drops it, so a value saved as two
// blanks would read back empty. On failure doc is left empty and the reader's
// message and position are given.
bool setContentKeepingBlanks(QDomDocument &doc, const QByteArray &bytes, QString *message = nullptr,
                             int *line = nullptr, int *column = nullptr);

} // namespace XmlLimits
