#include "descriptors/ConfigurationCheck.h"

#include "base/CqError.h"
#include "comm/ParGenCheck.h"
#include "comm/ParGenDocument.h"
#include "comm/ParGenSettings.h"
#include "editors/ByteMap.h"
#include "editors/DataAreas.h"
#include "editors/EditorFile.h"
#include "editors/EditorRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {

using Verdict = std::optional<QString>;

Verdict checkParGenFile(const QString &path, const QStringList &texts) {
    const std::optional<ParGenDocument> document = ParGenDocument::load(path);
    const auto fault = checkParGen(ParGenSettings::fromDocument(*document));
    if (!fault)
        return std::nullopt;
    return texts.value(fault->message) + fault->suffix;
}

Verdict checkEditorFile(const EditorDeclaration &declaration, const QDir &folder, const QStringList &texts) {
    // A byte map is checked with its frame file, as its window's OK does.
    if (declaration.body == EditorBodyKind::ByteMap)
        return checkByteMapFolder(RawCan::byteMapDirection(declaration), folder.path(), texts);
    const QList<qint32> sizes = readDataAreaSizes(folder.filePath(QStringLiteral("ParGen.xml")), declaration.dataAreas);
    EditorFile file(declaration.format);
    resetEditor(declaration, file, sizes);
    file.load(folder.filePath(declaration.fileName));
    if (const auto failure = validateEditor(declaration, file, sizes))
        return failureText(texts, *failure);
    return std::nullopt;
}

FileCheck judged(const QString &fileName, const std::function<Verdict()> &check) {
    try {
        return {fileName, check()};
    } catch (const CqError &e) {
        return {fileName, e.message()};
    }
}

bool isFile(const QString &path) {
    return QFileInfo(path).isFile();
}

} // namespace

QList<FileCheck> checkConfigurationFiles(const QString &folder, const QStringList &texts) {
    const QDir dir(folder);
    QList<FileCheck> checks;
    const QString parGen = dir.filePath(QStringLiteral("ParGen.xml"));
    if (isFile(parGen))
        checks << judged(QStringLiteral("ParGen.xml"), [&] { return checkParGenFile(parGen, texts); });
    // Every built editor, so an editor the registry gains is checked without a change here.
    for (const EditorDeclaration *declaration : EditorRegistry::built()) {
        const QString path = dir.filePath(declaration->fileName);
        if (declaration->fileName.isEmpty() || !isFile(path))
            continue;
        checks << judged(declaration->fileName, [&] { return checkEditorFile(*declaration, dir, texts); });
    }
    return checks;
}
